// The configuration window's binding to its model, item by item: what a person does with each
// item's control reaches the model, and what the model holds shows in every control (value and
// limits) after a push, each change pushed once, with no change handler running off the push; and the
// binding on a widget that is no configuration window.
#include "AppFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>

#include "config/ConfigModel.h"
#include "ui/ModelBinding.h"
#include "ui/TAbgleichForms.h"
#include "ui/TMainForm.h"

namespace {

using config::ItemId;

// Every test starts with the simulator unplugged, so no device reply can change the model between
// a test's steps; start(1) picks the type whose range lets every cell constant button be clicked.
class Binding : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        simulator().setPlugged(false);
        create();
        start(1); // every cell constant permitted: all buttons can be clicked
    }

    // Static, so the free helpers and test bodies reach the same model that MainForm pushes from
    // and writes into.
    static config::ConfigModel& model() { return MainForm->model(); }
};

// The item's name is also the objectName of its control, which EveryItemHasItsControl checks item
// by item.
std::string nameOf(ItemId id) { return std::string(config::itemName(id)); }

/* Every item's control shows the model: value, check, selection, text and spin limits. */
void expectControlsShowModel(const std::string& where)
{
    // The caller's label is kept in every failure below, so a message shows which step and which
    // item disagreed.
    SCOPED_TRACE(where);
    const config::ConfigModel& m = MainForm->model();
    for (ItemId id = 0; id < config::kModelItemCount; ++id) {
        SCOPED_TRACE(nameOf(id));
        QWidget* c = MainForm->ItemControl(id);
        ASSERT_NE(c, nullptr);
        // A spin box is tried first. QAbstractButton then covers both radio buttons and check
        // boxes, whose checked state stands for a nonzero value. The spin checks compare doubles
        // exactly, so a push must hand the model's value and limits to the spin box unchanged.
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(c)) {
            EXPECT_EQ(spin->value(), m.value(id));
            EXPECT_EQ(spin->minimum(), m.limits(id).minimum);
            EXPECT_EQ(spin->maximum(), m.limits(id).maximum);
        } else if (auto* box = qobject_cast<QComboBox*>(c)) {
            EXPECT_EQ(box->currentIndex(), m.value(id));
        } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
            EXPECT_EQ(button->isChecked(), m.value(id) != 0);
        } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
            EXPECT_EQ(edit->text().toStdString(), m.text(id));
        } else {
            ADD_FAILURE() << "no control";
        }
    }
}

/* A spin value inside the limits that differs from the current one, typed as a person types it. */
QString typedValue(const QDoubleSpinBox* spin, double& value)
{
    // The value is one third of the way up the range, rounded to the spin's decimals: for limits 0
    // and 100 with one decimal it is 33.3. If that equals the current value, the minimum is used
    // instead, so the typed value always differs from the shown one.
    value = config::roundToDecimals(spin->minimum() + (spin->maximum() - spin->minimum()) / 3.0, spin->decimals());
    if (value == spin->value())
        value = spin->minimum();
    // The decimal point becomes a comma, so 33.3 is typed as "33,3".
    return QString::number(value, 'f', spin->decimals()).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// Each item's control is found by name, including the two that live on the calibration forms and
// are still reached through MainForm->ItemControl.
TEST_F(Binding, EveryItemHasItsControl)
{
    for (ItemId id = 0; id < config::kModelItemCount; ++id) {
        QWidget* c = MainForm->ItemControl(id);
        ASSERT_NE(c, nullptr) << nameOf(id);
        EXPECT_EQ(c->objectName().toStdString(), nameOf(id));
    }
    EXPECT_EQ(MainForm->ItemControl(config::itemId("FSE_ZK")), AbgleichZKForm->FSE_ZK);
    EXPECT_EQ(MainForm->ItemControl(config::itemId("FSE_TKOMP")), AbgleichTempForm->FSE_TKOMP);
    expectControlsShowModel("started");
}

TEST_F(Binding, EveryUserChangeReachesTheModelAndIsPushedOnce)
{
    // The spy counts the binding's pushed signal and is cleared for each item, so each count
    // belongs to one change only.
    QSignalSpy pushes(MainForm->binding(), &ModelBinding::pushed);
    for (ItemId id = 0; id < config::kModelItemCount; ++id) {
        const std::string name = nameOf(id);
        SCOPED_TRACE(name);
        QWidget* c = MainForm->ItemControl(id);
        pushes.clear();
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(c)) {
            double value = 0;
            const QString text = typedValue(spin, value);
            // The existing text is selected first, so the typed keys replace it instead of being
            // appended.
            spin->selectAll();
            QTest::keyClicks(spin, text);
            EXPECT_EQ(pushes.count(), 0) << "nothing happens while typing";
            // Return commits the typed text. Only then may the model change and exactly one push
            // follow.
            QTest::keyClick(spin, Qt::Key_Return);
            EXPECT_EQ(model().value(id), value);
            EXPECT_EQ(pushes.count(), 1);
        } else if (auto* box = qobject_cast<QComboBox*>(c)) {
            const int before = box->currentIndex();
            // The box moves down unless it is on its last entry, in which case it moves up. A box
            // with a single entry cannot move, and the ASSERT_NE below stops the test there.
            QTest::keyClick(box, before + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(box->currentIndex(), before);
            EXPECT_EQ(model().value(id), box->currentIndex());
            EXPECT_EQ(pushes.count(), 1);
            // A choice box can change other items' limits and units, so the whole window is
            // checked right after it, before any reset.
            expectControlsShowModel("after the user changed " + name);
            /* Back to a range that permits every cell constant, so that each button can be clicked. */
            if (name.starts_with("CB_Messbereich")) {
                // The range is set back to its default through edit and pushed, so the cell
                // constant buttons later in the loop stay clickable.
                model().edit(id, config::kItems[id].defaultValue);
                MainForm->PushModel();
            }
        } else if (auto* radio = qobject_cast<QRadioButton*>(c)) {
            // Clicking a radio button that is already checked changes nothing. The model is first
            // set to 0 and pushed, and the spy is cleared so that only the click's push is
            // counted.
            if (radio->isChecked()) {
                model().set(id, 0);
                MainForm->PushModel();
                pushes.clear();
            }
            ASSERT_FALSE(radio->isChecked());
            radio->click();
            EXPECT_TRUE(radio->isChecked());
            EXPECT_EQ(model().value(id), 1);
            EXPECT_EQ(pushes.count(), 1);
        } else if (auto* check = qobject_cast<QCheckBox*>(c)) {
            const bool before = check->isChecked();
            check->click();
            // A click toggles the box, so the model must hold 1 if the box was unchecked before
            // and 0 if it was checked.
            EXPECT_EQ(model().value(id), before ? 0 : 1);
            EXPECT_EQ(pushes.count(), 1);
        } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("17"));
            EXPECT_EQ(model().text(id), "17");
            EXPECT_EQ(edit->text(), QStringLiteral("17"));
            EXPECT_EQ(pushes.count(), 0) << "a delay is taken as typed";
        } else {
            ADD_FAILURE() << "no control";
        }
        // The full check after every change catches any other item that moved along with this one.
        expectControlsShowModel("after the user changed " + name);
    }
}

TEST_F(Binding, ASpinEditBeingTypedInKeepsItsText)
{
    // "500" lies beyond this spin's maximum of 100. While it is only typed, a push caused by
    // another item must not overwrite the text. On Return the spin clamps the value to 100, and
    // the model takes that clamped value.
    QDoubleSpinBox* spin = MainForm->FloatSpinEdit_r_min;
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("500")); // beyond the range's 100 while typing
    model().set(config::itemId("FloatSpinEdit_gr_max"), 12);
    MainForm->PushModel();
    EXPECT_EQ(spin->text(), QStringLiteral("500"));
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(spin->value(), 100);
    EXPECT_EQ(model().value(config::itemId("FloatSpinEdit_r_min")), 100);
}

TEST_F(Binding, EveryModelChangeShowsInTheControlsWithoutRunningHandlers)
{
    QSignalSpy pushes(MainForm->binding(), &ModelBinding::pushed);
    for (ItemId id = 0; id < config::kModelItemCount; ++id) {
        const std::string name = nameOf(id);
        SCOPED_TRACE(name);
        config::ConfigModel& m = model();
        // Ids beyond kItems have no entry there and are treated as options.
        const config::ItemKind kind = id < config::kItems.size() ? config::kItems[id].kind : config::ItemKind::Option;
        switch (kind) {
        case config::ItemKind::Threshold:
        case config::ItemKind::Coefficient:
        case config::ItemKind::Calibration:
            // Numeric items get the middle of their limits plus 0.3, so for limits 0 and 100 the
            // model holds 50.3, which differs from any round default.
            m.set(id, (m.limits(id).maximum + m.limits(id).minimum) / 2 + 0.3);
            break;
        // Choices and flags toggle between 0 and 1, so the pushed value always differs from the
        // one shown before.
        case config::ItemKind::Choice: m.set(id, m.value(id) == 0 ? 1 : 0); break;
        case config::ItemKind::Flag: m.set(id, m.value(id) == 0 ? 1 : 0); break;
        case config::ItemKind::Option: m.set(id, 1); break;
        case config::ItemKind::Delay: m.setText(id, "123"); break;
        }
        // The copy taken before the push is compared with the model afterwards. A change handler
        // fired by the push would have moved some value or text.
        const config::ConfigModel before = m;
        pushes.clear();
        MainForm->PushModel();
        EXPECT_EQ(pushes.count(), 1);
        expectControlsShowModel("after the model changed " + name);
        /* The push ran no change handler: nothing in the model moved. */
        for (ItemId other = 0; other < config::kModelItemCount; ++other) {
            EXPECT_EQ(m.value(other), before.value(other)) << nameOf(other);
            EXPECT_EQ(m.text(other), before.text(other)) << nameOf(other);
        }
    }
}

TEST_F(Binding, RangeLimitsAndUnitsArePushed)
{
    // The range change through edit must reach the r_max limit, the unit label and the cell
    // constant buttons: RB_ZK_1 becomes disabled, and RB_ZK_001 is the one left checked.
    model().edit(config::itemId("CB_Messbereich"), 17); // 500nS
    MainForm->PushModel();
    expectControlsShowModel("500nS");
    EXPECT_EQ(MainForm->FloatSpinEdit_r_max->maximum(), 500);
    EXPECT_EQ(MainForm->eLabel1->text(), QStringLiteral("nS"));
    EXPECT_FALSE(MainForm->RB_ZK_1->isEnabled());
    EXPECT_TRUE(MainForm->RB_ZK_001->isChecked());

    // Switching the relay source to temperature changes only the relay's limit and unit. eLabel1
    // still shows the range unit "nS".
    model().edit(config::itemId("CB_relias_quelle"), 1); // temperature
    MainForm->PushModel();
    expectControlsShowModel("relay on temperature");
    EXPECT_EQ(MainForm->FloatSpinEdit_relais_max->maximum(), 100);
    EXPECT_EQ(MainForm->eLabel7->text(), QStringLiteral("°C"));
    EXPECT_EQ(MainForm->eLabel1->text(), QStringLiteral("nS"));
}

TEST_F(Binding, ChosenColourGoesIntoTheModel)
{
    // The colour dialog is replaced by a lambda that returns a fixed colour, so the click opens no
    // dialog and the chosen colour is known in advance.
    MainForm->ColorDialog1 = [] { return std::optional<QColor>(QColor(10, 20, 30)); };
    MainForm->ColorPanelLED2->OnClick();
    EXPECT_EQ(model().colours().led2, config::colourValue(10, 20, 30));
    EXPECT_EQ(MainForm->ColorPanelLED2->Color(), QColor(10, 20, 30));
    // The reverse direction is checked as well: a colour written straight into the model shows on
    // its panel after a push.
    model().colours().relay = config::colourValue(1, 2, 3);
    MainForm->PushModel();
    EXPECT_EQ(MainForm->ColorPanelRelais->Color(), QColor(1, 2, 3));
}

/* The binding needs no configuration window: any widget with controls of the names it knows is bound,
   the derived controls included, and the redraw it is handed runs once per push. */
TEST(BindingAlone, ABareWidgetGetsItsItemsAndDerivedControlsFromTheNames)
{
    QWidget root;
    // Each control is parented to root, which deletes them all when the test ends, and is named so
    // that attach can find it.
    const auto named = [&root](QWidget* w, const char* name) {
        w->setParent(&root);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto* relayFrom = static_cast<QDoubleSpinBox*>(named(new QDoubleSpinBox, "FloatSpinEdit_relais_min"));
    auto* unit = static_cast<QLabel*>(named(new QLabel, "eLabel7"));
    auto* panel = static_cast<TPanel*>(named(new TPanel, "ColorPanelRelais"));
    QRadioButton* cells[] = {static_cast<QRadioButton*>(named(new QRadioButton, "RB_ZK_1")),
                             static_cast<QRadioButton*>(named(new QRadioButton, "RB_ZK_01")),
                             static_cast<QRadioButton*>(named(new QRadioButton, "RB_ZK_001"))};
    // The tab widget carries this name as given. Its two sheets are found through their own names.
    auto* tabs = static_cast<QTabWidget*>(named(new QTabWidget, "ColorPanelOC1"));
    QWidget* relaySheet = named(new QWidget, "TabSheetRelais1");
    QWidget* opto1Sheet = named(new QWidget, "TabSheetOpto1");
    tabs->addTab(relaySheet, QStringLiteral("Relais"));
    tabs->addTab(opto1Sheet, QStringLiteral("Optokoppler 1"));

    config::ConfigModel model;
    model.start(1);
    model.colours().relay = config::colourValue(1, 2, 3);
    int fitted = 0, redrawn = 0;
    // The first callback counts axis fits and the second counts redraws. Both are only counted
    // here, with no chart behind them.
    ModelBinding binding(&root, model, {[&fitted] { ++fitted; }, [&redrawn] { ++redrawn; }});
    // attach binds the controls by their object names and already pushes once, as the counts of 1
    // below show.
    binding.attach(&root);

    EXPECT_EQ(binding.control(config::ids::kRelayFrom), relayFrom);
    EXPECT_EQ(relayFrom->value(), model.value(config::ids::kRelayFrom));
    EXPECT_EQ(unit->text(), QString::fromStdString(std::string(model.unit(config::ids::kRelayFrom))));
    EXPECT_FALSE(unit->text().isEmpty());
    EXPECT_EQ(panel->Color(), QColor(1, 2, 3));
    const config::CellConstant constants[] = {config::CellConstant::K1, config::CellConstant::K01, config::CellConstant::K001};
    // The enabled state of each cell constant button follows model.cellButton for its constant, in
    // the order K1, K01, K001.
    for (std::size_t i = 0; i < std::size(cells); ++i)
        EXPECT_EQ(cells[i]->isEnabled(), model.cellButton(constants[i]).enabled) << i;
    EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(relaySheet)), model.sheetVisible(config::sheet::kRelay));
    EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(opto1Sheet)), model.sheetVisible(config::sheet::kOpto1));
    // The two sheets must differ in visibility, otherwise the two tab checks above could pass
    // without showing anything.
    EXPECT_NE(model.sheetVisible(config::sheet::kRelay), model.sheetVisible(config::sheet::kOpto1));
    EXPECT_EQ(redrawn, 1);
    EXPECT_EQ(fitted, 1) << "the first push fits the axis to the range";

    // A second push redraws again but does not fit the axis, because the range's end is unchanged.
    binding.push();
    EXPECT_EQ(redrawn, 2);
    EXPECT_EQ(fitted, 1) << "the range's end did not move";
}
