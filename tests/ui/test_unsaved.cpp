// The configuration window's safety net: the unsaved state after each kind of action, the question
// before unsaved changes are left (each answer), undo and redo over a clamping range change, the
// notices of a range change and of a file of another type, and the marks of non-default values.
#include "AppFixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWindow>
#include <deque>

#include "base/Settings.h"
#include "base/Version.h"
#include "config/ConfigFile.h"
#include "document/ConfigUndo.h"
#include "ui/NoticeBar.h"
#include "ui/TIntroForm.h"
#include "ui/TKommunikationForm.h"
#include "ui/TMainForm.h"

namespace {

// Caption of the question asked before unsaved changes are lost. savedQuestions() counts how often
// this caption appears among the recorded captions.
const QString kSaveChanges = QString::fromUtf8("Änderungen speichern?");

// Starts the configuration window with device type 1 and answers every question from a queue
// instead of a dialog.
class Unsaved : public AppFixture {
protected:
    // Holds the files that the tests save and open. It is removed together with its contents when
    // the fixture ends.
    QTemporaryDir dir;
    QStringList asked;              ///< captions of the questions, in order
    std::deque<Answer> answers;     ///< the next answers; Verwerfen (No) when none is left

    // The choice sink is installed before create(), so questions asked during start-up are
    // recorded and answered too. waitConnected must succeed before start(1). The save and open
    // dialogs are replaced by lambdas returning fixed paths: saving writes neu.zav, and opening
    // always loads geladen.zav, which is written here as a type-1 defaults file.
    void SetUp() override
    {
        AppFixture::SetUp();
        // Records each caption in order and pops the front of answers. An empty queue answers No.
        setChoiceSink([this](const QString& caption, const QString&) {
            asked << caption;
            if (answers.empty())
                return Answer::No;
            const Answer a = answers.front();
            answers.pop_front();
            return a;
        });
        create();
        ASSERT_TRUE(waitConnected());
        start(1);
        MainForm->SaveDialog1 = [this] { return path("neu.zav"); };
        MainForm->OpenDialog1 = [this] { return path("geladen.zav"); };
        writeTypeFile(1, "geladen.zav");
    }

    void TearDown() override
    {
        // Removes the sink before the base tear-down, so that no later question reaches a lambda
        // that captures this fixture.
        setChoiceSink({});
        AppFixture::TearDown();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    /* A file of a device type's defaults, as that type saves it. */
    void writeTypeFile(int code, const QString& name)
    {
        // Builds a model started for the given code and saves its items with the program's
        // version. The resulting bytes are written to the file unchanged.
        config::ConfigModel m;
        m.start(code);
        // deviceByCode's result is dereferenced without a check, so code must name a known device.
        const auto r = config::saveConfigFile(*config::deviceByCode(code), m.items(), "", GetFileVersion().toStdString());
        // ASSERT in a void helper returns only from the helper; the calling test carries on.
        ASSERT_TRUE(r.ok());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.bytes.data(), static_cast<qint64>(r.bytes.size()));
    }

    // As the state table below shows, the flag is cleared by a save, load, read or write, and set
    // again by an edit or by undoing past one of those.
    static bool dirty() { return MainForm->undo()->dirty(); }
    static QUndoStack* stack() { return MainForm->undo()->stack(); }
    // The communication window closing is taken as the end of a read or write. The wait gives up
    // after 3000 ms.
    static bool waitIdle() { return QTest::qWaitFor([] { return !KommunikationForm->isVisible(); }, 3000); }
    // Only the save question is counted; any other caption, such as the one about forced outputs,
    // is ignored.
    int savedQuestions() const { return static_cast<int>(asked.count(kSaveChanges)); }

    /* A user's pick in a list, as the binding hears it. */
    static void pick(QComboBox* box, int index)
    {
        // Setting the index from code does not emit activated, so the signal is emitted by hand to
        // reach what listens for a user's pick.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

// Actions the state table can replay. EditBack undoes one Edit by adding 7 back.
enum class Act { Edit, EditBack, Save, Load, Read, Write, Undo, Redo };

struct StateCase {
    const char* name;
    std::vector<Act> acts;
    bool dirty;
};

TEST_F(Unsaved, StateAfterEachKindOfAction)
{
    // Each row lists actions and the expected flag afterwards. Undoing to before a save marks the
    // state dirty, and redoing back to the save marks it clean again; the same holds for a load or
    // a read.
    const StateCase cases[] = {
        {"nothing done", {}, false},
        {"edit", {Act::Edit}, true},
        {"edit, save", {Act::Edit, Act::Save}, false},
        {"edit, save, edit", {Act::Edit, Act::Save, Act::Edit}, true},
        {"edit, undo", {Act::Edit, Act::Undo}, false},
        {"edit, typed back to the old value", {Act::Edit, Act::EditBack}, false},
        {"save, edit, undo to the saved state", {Act::Save, Act::Edit, Act::Undo}, false},
        {"edit, save, undo to before the save", {Act::Edit, Act::Save, Act::Undo}, true},
        {"edit, save, undo, redo", {Act::Edit, Act::Save, Act::Undo, Act::Redo}, false},
        {"edit, load", {Act::Edit, Act::Load}, false},
        {"edit, load, undo the load", {Act::Edit, Act::Load, Act::Undo}, true},
        {"edit, read", {Act::Edit, Act::Read}, false},
        {"edit, read, undo the read", {Act::Edit, Act::Read, Act::Undo}, true},
        {"edit, write", {Act::Edit, Act::Write}, false},
        {"edit, write, edit", {Act::Edit, Act::Write, Act::Edit}, true},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        /* Each row starts from a saved window with an empty history. */
        stack()->clear();
        ASSERT_FALSE(dirty());
        // Edits are relative to the row's starting value. With 100, an Edit sets 93 and an
        // EditBack sets 100 again, which must count as unchanged even though two commands were
        // pushed.
        double value = MainForm->FloatSpinEdit_r_max->value();
        for (Act a : c.acts) {
            switch (a) {
            case Act::Edit: MainForm->FloatSpinEdit_r_max->setValue(value = value - 7); break;
            case Act::EditBack: MainForm->FloatSpinEdit_r_max->setValue(value = value + 7); break;
            case Act::Save: MainForm->SaveConfigTo(path("gespeichert.zav")); break;
            // Loads geladen.zav through the replaced open dialog. When an edit is pending, the
            // question gets No from the empty queue, so the edit is discarded.
            case Act::Load: MainForm->ffnen1Click(); break;
            case Act::Read:
                MainForm->BtnLesenClick();
                // Read and write run until the communication window closes; ASSERT stops the test
                // if it stays open.
                ASSERT_TRUE(waitIdle());
                break;
            case Act::Write:
                MainForm->BtnSchreibenClick();
                ASSERT_TRUE(waitIdle());
                break;
            case Act::Undo: MainForm->Rueckgaengig1->trigger(); break;
            case Act::Redo: MainForm->Wiederholen1->trigger(); break;
            }
        }
        EXPECT_EQ(dirty(), c.dirty);
        // Qt's windowModified property must follow the flag; it turns the [*] placeholder in the
        // title into an asterisk.
        EXPECT_EQ(MainForm->isWindowModified(), c.dirty) << "the caption's *";
        // Resets for the next row: save, set red-to back to 100, then save again. Each row
        // therefore starts from 100 in a saved state, whatever value the row left behind.
        MainForm->SaveConfigTo(path("gespeichert.zav"));
        MainForm->FloatSpinEdit_r_max->setValue(100);
        MainForm->SaveConfigTo(path("gespeichert.zav"));
    }
    // The [*] placeholder must be in the title, otherwise windowModified shows nothing in the
    // caption.
    EXPECT_TRUE(MainForm->windowTitle().endsWith(QStringLiteral("[*]")));
}

struct CloseCase {
    const char* name;
    Answer answer;
    bool stays;         ///< the window is still open
    bool dirty;         ///< afterwards
    bool saved;         ///< the file was written
    double redTo;       ///< what the window shows
};

TEST_F(Unsaved, ClosingTheWindowAsksAndFollowsTheAnswer)
{
    // Cancel keeps the window and the edit. Yes saves to neu.zav and closes. No closes and goes
    // back to the last clean value, 100.
    const CloseCase cases[] = {
        {"Abbrechen", Answer::Cancel, true, true, false, 60},
        {"Speichern", Answer::Yes, false, false, true, 60},
        {"Verwerfen", Answer::No, false, false, false, 100},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous row's output, so the saved column reflects only this row's answer.
        QFile::remove(path("neu.zav"));
        // With no file name, the Yes answer can only save through the replaced save dialog, which
        // is why neu.zav is checked.
        MainForm->document().setFileName({});
        stack()->clear();
        MainForm->show();
        // Clearing the stack after setting 100 makes 100 the clean state. 60 is then the only
        // change, and discarding it must restore 100.
        MainForm->FloatSpinEdit_r_max->setValue(100);
        stack()->clear();
        MainForm->FloatSpinEdit_r_max->setValue(60);
        asked.clear();
        answers = {c.answer};
        // Closing through the window handle delivers a real close event. The short wait lets
        // pending events run before the checks.
        MainForm->windowHandle()->close();
        QTest::qWait(20);
        EXPECT_EQ(asked, QStringList{kSaveChanges});
        EXPECT_EQ(MainForm->isVisible(), c.stays);
        EXPECT_EQ(dirty(), c.dirty);
        EXPECT_EQ(QFile::exists(path("neu.zav")), c.saved);
        EXPECT_EQ(MainForm->FloatSpinEdit_r_max->value(), c.redTo);
        // The control and the model must both show the result, so a discard that reverts only one
        // of them fails.
        EXPECT_EQ(MainForm->model().value(config::ids::kRedTo), c.redTo);
    }
    /* Nothing changed: no question. */
    MainForm->show();
    stack()->clear();
    asked.clear();
    MainForm->windowHandle()->close();
    QTest::qWait(20);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(MainForm->isVisible());
}

TEST_F(Unsaved, ReadingOpeningAndAnotherTypeAskFirst)
{
    // Writes once first, so the device holds known values. onDevice must differ from 60, or the
    // later read would be invisible.
    MainForm->BtnSchreibenClick();
    ASSERT_TRUE(waitIdle());
    const double onDevice = MainForm->model().value(config::ids::kRedTo);
    ASSERT_NE(onDevice, 60);
    MainForm->FloatSpinEdit_r_max->setValue(60);
    // Drops the frames sent so far, so the next check sees only what a called-off read sends.
    testport::takeWrites();

    // Each attempt gets its own Cancel, because the queue answers No once it is empty.
    answers = {Answer::Cancel};
    MainForm->BtnLesenClick();
    EXPECT_TRUE(testport::takeWrites().isEmpty()) << "\"Lesen\" called off: nothing sent";
    answers = {Answer::Cancel};
    MainForm->ffnen1Click();
    EXPECT_EQ(MainForm->document().fileName(), QString()) << "\"Öffnen\" called off: no file";
    answers = {Answer::Cancel};
    // Changing the device type in the start window also asks first. indexOfDeviceCode's optional
    // is dereferenced unchecked, so code 8 must be in the list.
    IntroForm->CB_Gereateauswahl->setCurrentIndex(*indexOfDeviceCode(8));
    IntroForm->CB_GereateauswahlChange();
    EXPECT_EQ(MainForm->Session->selectedCode(), 1) << "the device type stays";
    // Three attempts give three questions, all with the save caption, and all three leave the edit
    // in place.
    EXPECT_EQ(savedQuestions(), 3);
    EXPECT_TRUE(dirty());
    EXPECT_EQ(MainForm->model().value(config::ids::kRedTo), 60);

    /* "Lesen" offers to save first: "Speichern" saves, then reads. */
    answers = {Answer::Yes};
    // Yes saves to neu.zav through the replaced dialog before reading. The read then replaces 60
    // with the device's value and leaves the state clean.
    MainForm->BtnLesenClick();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(savedQuestions(), 4);
    EXPECT_TRUE(QFile::exists(path("neu.zav")));
    EXPECT_FALSE(dirty());
    EXPECT_EQ(MainForm->model().value(config::ids::kRedTo), onDevice) << "the device's value";
}

/* Closing the program with unsaved changes and an output in a test state: one question about the
   changes, one about the outputs, however the outputs are handed back. */
TEST_F(Unsaved, ClosingTheProgramAsksOnceBesideForcedOutputs)
{
    // Puts an output into a test state, which the document lists as forced outputs.
    MainForm->BtnSetFrq->click();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(MainForm->document().forcedOutputs().any());
    MainForm->FloatSpinEdit_r_max->setValue(60);
    bool closed = false;
    QObject::connect(IntroForm, &TIntroForm::closed, [&closed] { closed = true; });
    // The first question, about the changes, gets No and the second, about the outputs, gets Yes.
    // Any further question would get No from the empty queue.
    answers = {Answer::No, Answer::Yes};   // Verwerfen; hand the outputs back
    IntroForm->show();
    IntroForm->windowHandle()->close();
    // Waits on the closed signal rather than on visibility, for up to 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&closed] { return closed; }, 5000));
    EXPECT_EQ(savedQuestions(), 1);
    // A size of two rules out any extra question; on failure the captions are printed joined by
    // '|'.
    EXPECT_EQ(asked.size(), 2) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(MainForm->document().forcedOutputs().any());
}

TEST_F(Unsaved, UndoAndRedoOverAClampingRangeChangeRestoreEveryThreshold)
{
    // Collects every item of kind Threshold, shown or hidden, by scanning the item table in id
    // order.
    std::vector<config::ItemId> thresholds;
    for (config::ItemId id = 0; id < config::kItems.size(); ++id)
        if (config::kItems[id].kind == config::ItemKind::Threshold)
            thresholds.push_back(id);
    MainForm->FloatSpinEdit_opto_min_1->setValue(70);   // hidden for this type, restored all the same
    const config::ItemStore before = MainForm->model().items();
    // Reads the spin box bound to each threshold. qobject_cast gives null for any other kind of
    // control, so every threshold must be bound to a QDoubleSpinBox.
    const auto shown = [&thresholds] {
        std::vector<double> v;
        for (config::ItemId id : thresholds)
            v.push_back(qobject_cast<QDoubleSpinBox*>(MainForm->ItemControl(id))->value());
        return v;
    };
    const std::vector<double> shownBefore = shown();

    // With index 13 the range ends at 10. Red-to and piezo-from above that are clamped to 10, and
    // the red-to maximum drops to 10.
    pick(MainForm->CB_Messbereich, 13);   // 10µS
    const config::ItemStore clamped = MainForm->model().items();
    EXPECT_EQ(clamped.value[config::ids::kRedTo], 10);
    EXPECT_EQ(clamped.value[config::ids::kPiezoFrom], 10);
    EXPECT_EQ(MainForm->FloatSpinEdit_r_max->maximum(), 10);

    // Key shortcuts reach the window only while it is active, so Ctrl+Z and Ctrl+Y need this.
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    // Two rounds show that undo after a redo still restores everything, not only on the first
    // pass.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::keyClick(MainForm, Qt::Key_Z, Qt::ControlModifier);
        // Compares all stored values, including the hidden threshold set to 70, so undo must
        // restore clamped values that no control shows.
        EXPECT_EQ(MainForm->model().items().value, before.value);
        EXPECT_EQ(shown(), shownBefore);
        // Undo also restores range index 10 and the maximum of 100 that goes with it.
        EXPECT_EQ(MainForm->CB_Messbereich->currentIndex(), 10);
        EXPECT_EQ(MainForm->FloatSpinEdit_r_max->maximum(), 100);
        QTest::keyClick(MainForm, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(MainForm->model().items().value, clamped.value);
        EXPECT_EQ(MainForm->CB_Messbereich->currentIndex(), 13);
        EXPECT_EQ(MainForm->FloatSpinEdit_r_max->value(), 10);
    }
}

// Every string in says must appear in the notice, and none in saysNot.
struct NoticeCase {
    const char* name;
    int range;
    QStringList says;
    QStringList saysNot;
};

TEST_F(Unsaved, ARangeChangeSaysWhatItDid)
{
    // Index 1 switches the unit from µS to mS without clamping. Index 12 stays in µS but ends at
    // 20, so five thresholds above 20 are clamped. Each clamped item is listed by its label with
    // old and new value in the program's number format.
    const NoticeCase cases[] = {
        {"across units", 1,
         {QString::fromUtf8("Messbereich geändert: rot von, rot bis, grün von, grün bis, Signalgeber von, Signalgeber bis, "
                            "Relais von und Relais bis gelten jetzt in mS statt in µS.")},
         {QStringLiteral("begrenzt")}},
        {"clamping", 12,
         {QString::fromUtf8("Auf das Ende des neuen Messbereichs begrenzt: rot bis (100,0 → 20,0), grün bis (50,0 → 20,0), "
                            "Signalgeber von (95,0 → 20,0), Signalgeber bis (100,0 → 20,0), Relais bis (100,0 → 20,0).")},
         {QStringLiteral("gelten jetzt")}},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const config::ItemStore before = MainForm->model().items();
        pick(MainForm->CB_Messbereich, c.range);
        ASSERT_TRUE(MainForm->Notice->isVisible());
        for (const QString& s : c.says)
            EXPECT_TRUE(MainForm->Notice->text().contains(s)) << MainForm->Notice->text().toStdString();
        for (const QString& s : c.saysNot)
            EXPECT_FALSE(MainForm->Notice->text().contains(s));
        /* Nothing converted: the numbers that fit stay as they were. */
        EXPECT_EQ(MainForm->model().value(config::ids::kGreenFrom), before.value[config::ids::kGreenFrom]);
        // A range-change notice carries an undo button. Clicking it closes the notice and restores
        // every value.
        ASSERT_TRUE(MainForm->Notice->actionButton()->isVisible());
        EXPECT_EQ(MainForm->Notice->actionButton()->text(), QString::fromUtf8("Rückgängig"));
        MainForm->Notice->actionButton()->click();
        EXPECT_FALSE(MainForm->Notice->isVisible());
        EXPECT_EQ(MainForm->model().items().value, before.value) << "the button undoes the range change";
    }
    /* A notice goes with its step: another edit closes it. */
    pick(MainForm->CB_Messbereich, 12);
    ASSERT_TRUE(MainForm->Notice->isVisible());
    MainForm->FloatSpinEdit_gr_min->setValue(3);
    EXPECT_FALSE(MainForm->Notice->isVisible());
    /* A range change within the unit that clamps nothing says nothing. */
    pick(MainForm->CB_Messbereich, 9);
    EXPECT_FALSE(MainForm->Notice->isVisible());
}

TEST_F(Unsaved, AFileOfAnotherTypeSaysWhatItLacks)
{
    // Switches to device type 9 and starts it. geladen.zav still holds the type-1 defaults written
    // in SetUp.
    IntroForm->CB_Gereateauswahl->setCurrentIndex(*indexOfDeviceCode(9));
    IntroForm->CB_GereateauswahlChange();
    IntroForm->BitBtn1Click();
    ASSERT_EQ(MainForm->Session->selectedCode(), 9);
    MainForm->ffnen1Click();   // the KRT-LED file
    ASSERT_TRUE(MainForm->Notice->isVisible());
    // The notice names the groups that type 9 has and the type-1 file lacks; those groups keep
    // their defaults.
    EXPECT_EQ(MainForm->Notice->text(), QString::fromUtf8("Die Datei enthält keine Einstellungen für Temperatur und "
                                                          "Analogausgang 2; dort gelten Standardwerte."));
    // A load notice has no undo button, and loading leaves the state clean.
    EXPECT_FALSE(MainForm->Notice->actionButton()->isVisible());
    EXPECT_FALSE(dirty());
    MainForm->Notice->closeButton()->click();
    EXPECT_FALSE(MainForm->Notice->isVisible());

    /* A file of the type itself says nothing. */
    writeTypeFile(9, "geladen.zav");
    // geladen.zav has just been overwritten with type-9 defaults, so this load lacks nothing.
    MainForm->ffnen1Click();
    EXPECT_FALSE(MainForm->Notice->isVisible());
}

TEST_F(Unsaved, MarksOfNonDefaultValuesFollowTheValuesAndAreRemembered)
{
    // A marked control is shown in a bold font.
    const auto marked = [](QWidget* w) { return w->font().bold(); };
    // The option is stored in settings. It must start off, and the test turns it off again at the
    // end, so later tests start unmarked.
    ASSERT_FALSE(MainForm->NichtStandard1->isChecked());
    MainForm->FloatSpinEdit_r_max->setValue(60);
    EXPECT_FALSE(marked(MainForm->FloatSpinEdit_r_max)) << "off: nothing marked";

    // Turning the option on marks values that already differ: red-to at 60 is bold, while the
    // untouched red-from is not.
    MainForm->NichtStandard1->trigger();
    EXPECT_TRUE(settings::markNonDefault());
    EXPECT_TRUE(marked(MainForm->FloatSpinEdit_r_max));
    EXPECT_FALSE(marked(MainForm->FloatSpinEdit_r_min));
    MainForm->cbPiezoAktiv->setChecked(false);
    EXPECT_TRUE(marked(MainForm->cbPiezoAktiv));
    // Two undos revert the checkbox first and then the 60, so both lose their marks.
    MainForm->Rueckgaengig1->trigger();
    MainForm->Rueckgaengig1->trigger();
    EXPECT_FALSE(marked(MainForm->cbPiezoAktiv));
    EXPECT_FALSE(marked(MainForm->FloatSpinEdit_r_max)) << "back at the default";

    MainForm->NichtStandard1->trigger();
    EXPECT_FALSE(settings::markNonDefault());
}

} // namespace
