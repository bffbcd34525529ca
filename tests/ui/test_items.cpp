// The configuration window starts with every item's default, limits and decimals from the item table,
// and the encoder's defaults agree with it.
#include "AppFixture.h"

#include "config/ConfigModel.h"
#include "config/Items.h"
#include "config/Payload.h"
#include "ui/TAbgleichForms.h"
#include "ui/TMainForm.h"

namespace {
// Searches MainForm, then AbgleichZKForm, then AbgleichTempForm for a child widget with the given
// object name and returns the first hit, so a name used in two windows always resolves to the
// earlier one; nullptr means no window has it.
QWidget* control(std::string_view name)
{
    const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // The casts give the braced list one element type, so it forms a
    // std::initializer_list<QWidget*> the loop can walk.
    for (QWidget* window : {static_cast<QWidget*>(MainForm), static_cast<QWidget*>(AbgleichZKForm),
                            static_cast<QWidget*>(AbgleichTempForm)})
        if (auto* w = window->findChild<QWidget*>(n))
            return w;
    return nullptr;
}

class Items : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The simulator is unplugged before the windows are created, so every control is seen as
        // built without a connected device.
        simulator().setPlugged(false);
        create();
    }
};
} // namespace

TEST_F(Items, EveryControlStartsAsTheTableSays)
{
    for (const config::ConfigItem& item : config::kItems) {
        SCOPED_TRACE(std::string(item.control));
        QWidget* w = control(item.control);
        ASSERT_NE(w, nullptr);
        // Kinds are tried in this order: a double spin box is checked for value, limits and
        // decimals, a line edit only for its text (a default of 10 gives "10", 2.5 gives "2.5"), a
        // combo box for index and size, and a button for its checked state.
        if (auto* e = qobject_cast<QDoubleSpinBox*>(w)) {
            EXPECT_EQ(e->value(), item.defaultValue);
            EXPECT_EQ(e->minimum(), item.minimum);
            EXPECT_EQ(e->maximum(), item.maximum);
            EXPECT_EQ(e->decimals(), item.decimals);
        } else if (auto* l = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(l->text(), QString::number(item.defaultValue));
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            EXPECT_EQ(c->currentIndex(), static_cast<int>(item.defaultValue));
            // The table's maximum is the last index, so a maximum of 3 needs exactly 4 entries.
            EXPECT_EQ(c->count() - 1, static_cast<int>(item.maximum));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Any nonzero default means checked.
            EXPECT_EQ(b->isChecked(), item.defaultValue != 0);
        } else {
            ADD_FAILURE() << "unexpected kind of control";
        }
    }
}

TEST(ItemTable, AFreshConfigurationHoldsEachRowsDefault)
{
    const std::vector<double> v = config::defaultItemValues();
    // The vector is sized by kModelItemCount, not by the table, because it also holds values
    // without a row, checked below.
    ASSERT_EQ(v.size(), config::kModelItemCount);
    for (std::size_t id = 0; id < config::kItems.size(); ++id)
        EXPECT_EQ(v[id], config::kItems[id].defaultValue) << config::kItems[id].control;
    /* The frequency buttons without a row: the other button of a checked "1kHz" one is unchecked. */
    EXPECT_EQ(v[config::kOpto1At100Hz], 0);
    EXPECT_EQ(v[config::kOpto2At100Hz], 0);
    const config::ConfigModel fresh;
    EXPECT_EQ(fresh.items().value, v);
}
