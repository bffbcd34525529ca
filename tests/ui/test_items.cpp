// The configuration window starts with every item's default, limits and decimals from the item table,
// and the encoder's defaults agree with it.
#include "AppFixture.h"

#include "config/Items.h"
#include "config/Payload.h"
#include "ui/TAbgleichForms.h"
#include "ui/TMainForm.h"

namespace {
QWidget* control(std::string_view name)
{
    const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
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
        sim::simSetPlugged(false);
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
        if (auto* e = qobject_cast<QDoubleSpinBox*>(w)) {
            EXPECT_EQ(e->value(), item.defaultValue);
            EXPECT_EQ(e->minimum(), item.minimum);
            EXPECT_EQ(e->maximum(), item.maximum);
            EXPECT_EQ(e->decimals(), item.decimals);
        } else if (auto* l = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(l->text(), QString::number(item.defaultValue));
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            EXPECT_EQ(c->currentIndex(), static_cast<int>(item.defaultValue));
            EXPECT_EQ(c->count() - 1, static_cast<int>(item.maximum));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(b->isChecked(), item.defaultValue != 0);
        } else {
            ADD_FAILURE() << "unexpected kind of control";
        }
    }
}

TEST(ItemTable, EncoderDefaultsAgreeWithIt)
{
    const auto v = config::defaultValues(*config::deviceByCode(1));
    const auto def = [](std::string_view name) {
        for (const auto& i : config::kItems)
            if (i.control == name)
                return i.defaultValue;
        return -1.0;
    };
    EXPECT_EQ(v.rangeIndex, def("CB_Messbereich"));
    EXPECT_EQ(v.led.redFrom, def("FloatSpinEdit_r_min"));
    EXPECT_EQ(v.led.greenTo, def("FloatSpinEdit_gr_max"));
    EXPECT_EQ(v.piezo.from, def("FloatSpinEdit_piezo_min"));
    EXPECT_EQ(v.piezo.onDelay, def("edit_piezo_verz_ein"));
    EXPECT_EQ(v.relay.to, def("FloatSpinEdit_relais_max"));
    EXPECT_EQ(v.opto1.from, def("FloatSpinEdit_opto_min_1"));
    EXPECT_EQ(v.opto2.to, def("FloatSpinEdit_opto_max_2"));
    EXPECT_EQ(static_cast<int>(v.analog1.source), def("CB_analog1_quelle"));
    EXPECT_EQ(static_cast<int>(v.analog2.source), def("CB_analog2_quelle"));
    EXPECT_EQ(v.ntcSensor, def("RB_ST_NTC") != 0);
    EXPECT_EQ(v.opto1.pulse1kHz, def("RB_Opto1_1k") != 0);
    EXPECT_EQ(v.piezo.active, def("cbPiezoAktiv") != 0);
    EXPECT_EQ(config::defaultValues(*config::deviceByCode(7)).rangeIndex, def("CB_Messbereich_1S"));
}
