// Where "Speichern" writes: never by surprise into a file of another kind, never into the file opened
// before a history entry, and with a confirmation in the status bar after each save.
#include "support/DiskFiles.h"
#include "AppFixture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include "base/Version.h"
#include "config/ConfigFile.h"
#include "ui/ConfigFileWindow.h"
#include "ui/HistoryStore.h"
#include "ui/ReportWindow.h"
#include "ui/TMainForm.h"

namespace {

using testfiles::readFile;
using testfiles::writeFile;

// Checks where the "Speichern" and "Speichern unter" actions of the configuration window write. A
// fixture replaces the overwrite question and the save dialog with recorders, and each test sets
// their answers beforehand. A parameterised test opens files of several kinds and expects a
// question only for content that loadsAsOwnFile rejects: No falls through to the save dialog, and
// Yes overwrites the file. Further tests cover a save without a file name, a save-as onto a
// foreign file, and a history entry that must leave no file for "Speichern". loadsAsOwnFile counts
// a file as this program's own only when loading it for device code 1 yields items.
bool loadsAsOwnFile(const QString& name)
{
    const QByteArray bytes = readFile(name);
    // The bytes go in as pointer and length together with the current file version; a file counts
    // as loadable only if the result carries items, whatever else the load reports.
    return config::loadConfigFile(*config::deviceByCode(1), {bytes.constData(), static_cast<std::size_t>(bytes.size())},
                                  GetFileVersion().toStdString())
        .items.has_value();
}

class SaveTarget : public AppFixture {
protected:
    // Each test writes into this temporary directory, so the files it creates are removed together
    // with the fixture.
    QTemporaryDir dir;
    // Every question text in the order it was asked; tests compare the list whole, or by its size
    // to count questions.
    QStringList questions;
    // The reply given to every question; false stands for No.
    bool answer = false;
    // Counts every time the save dialog was shown, cancelled or not.
    int dialogs = 0;
    QString dialogAnswer;   ///< what the save dialog returns; empty: cancelled

    void SetUp() override
    {
        AppFixture::SetUp();
        // The simulator is unplugged before the windows are created, so these tests run without a
        // connected device.
        simulator().setPlugged(false);
        create();
        start(1);
        // The sink records each question and returns the current value of answer, so a test sets
        // answer before the click it should affect.
        setQuestionSink([this](const QString&, const QString& text) {
            questions << text;
            return answer;
        });
        // The save dialog becomes a counter returning dialogAnswer; while dialogAnswer is left
        // empty, every dialog counts as cancelled.
        MainForm->SaveDialog1 = [this] {
            ++dialogs;
            return dialogAnswer;
        };
    }

    void TearDown() override
    {
        // The sink captures this, so it is removed before the base teardown runs, while the
        // fixture it points into still exists.
        setQuestionSink({});
        AppFixture::TearDown();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // The exact question expected for a foreign file; only the bare file name appears in it, as in
    // "anlage.zav".
    static QString otherFileQuestion(const QString& fileName)
    {
        return QString::fromUtf8("„%1“ ist keine Konfigurationsdatei dieses Programms. Trotzdem überschreiben?").arg(fileName);
    }
    static QString confirmation()
    {
        // A hidden label counts as no confirmation, even if it still holds the text of an earlier
        // save.
        return MainForm->LabelBestaetigung->isVisibleTo(MainForm) ? MainForm->LabelBestaetigung->text() : QString();
    }
};

struct TargetCase {
    const char* name;
    const char* bytes;
    bool asked;          ///< "Speichern" asks before it writes
    const char* marker;  ///< a text of the file that only it holds
};

class SavingIntoAnOpenedFile : public SaveTarget, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(SavingIntoAnOpenedFile, AsksOnlyForAFileOfAnotherKindAndNoKeepsItByteForByte)
{
    const QString file = path(QStringLiteral("anlage.zav"));
    const QByteArray before(GetParam().bytes);
    writeFile(file, before);
    // The file is opened whatever its content; the status bar names it even when its content was
    // not loaded.
    MainForm->OpenFileNamed(file);
    EXPECT_EQ(MainForm->StatusBar1->panelText(1), file) << "a refused file is still named";
    // A changed value gives the save something to write.
    MainForm->FloatSpinEdit_r_min->setValue(31);

    answer = false;
    MainForm->Speichern1Click();
    // Files this program loads, including an empty one and one of another version, are overwritten
    // without a question and without a dialog.
    if (!GetParam().asked) {
        EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
        EXPECT_EQ(dialogs, 0);
        EXPECT_TRUE(loadsAsOwnFile(file));
        EXPECT_EQ(confirmation(), QStringLiteral("Gespeichert: anlage.zav"));
        return;
    }
    // Exactly one question names the file. No then opens the save dialog, whose empty answer
    // cancels, so the bytes, the document's file name and the confirmation stay as they were.
    EXPECT_EQ(questions, QStringList{otherFileQuestion(QStringLiteral("anlage.zav"))});
    EXPECT_EQ(dialogs, 1) << "No goes to \"Speichern unter\"";
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(MainForm->document().fileName(), file);
    EXPECT_EQ(confirmation(), QString()) << "nothing was saved";

    /* Yes replaces it by a configuration file; nothing of the old content is kept. */
    answer = true;
    // The same click now gets Yes: a second question is recorded, but no further dialog opens.
    MainForm->Speichern1Click();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(dialogs, 1);
    const QByteArray after = readFile(file);
    EXPECT_TRUE(loadsAsOwnFile(file));
    // The marker is text only the foreign file held, so its absence shows the file was replaced
    // rather than appended to.
    EXPECT_FALSE(after.contains(GetParam().marker)) << after.toStdString();
    EXPECT_EQ(confirmation(), QStringLiteral("Gespeichert: anlage.zav"));

    /* Now a file of this program: saving again asks nothing. */
    MainForm->Speichern1Click();
    // The count stays at 2 because the file now loads as this program's own.
    EXPECT_EQ(questions.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SavingIntoAnOpenedFile,
    ::testing::Values(TargetCase{"PdfRenamed", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n", true, "%PDF"},
                      TargetCase{"AnotherProgramsIniFile", "[Prog]\r\nType=Anderes\r\n\r\n[Fenster]\r\nBreite=800\r\n", true, "Breite"},
                      TargetCase{"SectionsWithoutProg", "[LED]\r\nrot_von=42\r\nalt=1\r\n", true, "alt=1"},
                      TargetCase{"PlainText", "Einkaufsliste: Kabel, Klemmen\n", true, "Einkaufsliste"},
                      TargetCase{"OwnFileOfAnotherVersion",
                                 "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.1\r\n\r\n[LED]\r\nrot_von=42\r\n", false, ""},
                      TargetCase{"EmptyFile", "", false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SaveTarget, SaveAsOntoAFileOfAnotherKindAsksOnceByWhatItIs)
{
    const QString file = path(QStringLiteral("bericht.zav"));
    const QByteArray pdf("%PDF-1.7\n1 0 obj\n<< >>\nendobj\n");
    writeFile(file, pdf);
    // The dialog returns a name without extension; the question and the checked file name
    // bericht.zav, so the extension is added before the target is tested.
    dialogAnswer = path(QStringLiteral("bericht"));

    answer = false;
    MainForm->Speichernunter1Click();
    EXPECT_EQ(questions, QStringList{otherFileQuestion(QStringLiteral("bericht.zav"))});
    EXPECT_EQ(dialogs, 1) << "No after \"Speichern unter\" keeps the file and asks no further";
    EXPECT_EQ(readFile(file), pdf);
    // The document had no file name before and gets none when No is answered.
    EXPECT_EQ(MainForm->document().fileName(), QString());

    answer = true;
    // With Yes, one more question leads to the write, and the document takes the file's name.
    MainForm->Speichernunter1Click();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(loadsAsOwnFile(file));
    EXPECT_EQ(MainForm->document().fileName(), file);
}

TEST_F(SaveTarget, WithoutAFileNameSpeichernIsSpeichernUnter)
{
    EXPECT_TRUE(MainForm->Speichern1->isEnabled());
    // With no file name yet, Speichern opens the dialog; its empty answer cancels, and status
    // panel 1 keeps its initial text.
    MainForm->Speichern1Click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(MainForm->StatusBar1->panelText(1), QStringLiteral("Configname")) << "cancelled: nothing changes";

    dialogAnswer = path(QStringLiteral("anlage1"));
    // anlage1 is given without extension and saved as anlage1.zav.
    MainForm->Speichern1Click();
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(loadsAsOwnFile(path(QStringLiteral("anlage1.zav"))));
    EXPECT_EQ(MainForm->document().fileName(), path(QStringLiteral("anlage1.zav")));
    /* The confirmation stands beside the panels, which say what they said before. */
    EXPECT_EQ(confirmation(), QStringLiteral("Gespeichert: anlage1.zav"));
    EXPECT_EQ(MainForm->StatusBar1->panelText(0), QString());
    EXPECT_EQ(MainForm->StatusBar1->panelText(1), path(QStringLiteral("anlage1.zav")));
    // The confirmation is a label of its own, so the status bar keeps exactly two panels.
    EXPECT_TRUE(MainForm->StatusBar1->panelCount() == 2);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(SaveTarget, AHistoryEntryLeavesNoFileForSpeichern)
{
    /* A file opened first, then an entry of the history. */
    const QString file = path(QStringLiteral("anlage.zav"));
    // This file must stay byte for byte as saved here through every later step.
    MainForm->SaveConfigTo(file);
    const QByteArray saved = readFile(file);
    HistoryStore& store = *createdWindows().history;
    // The store is pointed into the temporary directory before recording, so the entry file is
    // created there.
    store.setRoot(path(QStringLiteral("Verlauf")));
    config::ConfigModel entry;
    entry.start(1);
    entry.set(config::itemId("FloatSpinEdit_r_max"), 55.5);
    // Recording a model started for device code 1, with one value set, must report Stored; the
    // entry's path is then taken from the first listed entry.
    ASSERT_EQ(store.record(*config::deviceByCode(1), entry.items(), config::HistoryDirection::Read,
                           QDateTime(QDate(2026, 12, 1), QTime(8, 0, 0))),
              HistoryStore::Outcome::Stored);
    const QString entryPath = QString::fromStdString(store.entries().front().path);
    const QByteArray entryBytes = readFile(entryPath);

    // Opening the entry loads its values but clears the document's file name; panel 1 and the
    // report's Filename field show a label for the entry instead of a path.
    MainForm->OpenHistoryEntry(entryPath);
    EXPECT_EQ(MainForm->FloatSpinEdit_r_max->value(), 55.5);
    EXPECT_EQ(MainForm->document().fileName(), QString());
    EXPECT_EQ(MainForm->StatusBar1->panelText(1), QStringLiteral("Verlauf: 2026-12-01 08-00-00 gelesen"));
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("Filename")), QStringLiteral("Verlauf: 2026-12-01 08-00-00 gelesen"));

    /* "Speichern" asks for a name; cancelled, neither the file nor the entry changed. */
    MainForm->Speichern1Click();
    // Without a file name, Speichern goes to the dialog, which cancels; neither the earlier file
    // nor the entry file is touched, and no question is asked.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(readFile(file), saved);
    EXPECT_EQ(readFile(entryPath), entryBytes);
    EXPECT_TRUE(questions.isEmpty());

    /* Saved under a new name, that name is the window's file again. */
    dialogAnswer = path(QStringLiteral("neu"));
    // A name from the dialog becomes the file name wherever one is shown, while the first file
    // still holds what was saved at the start.
    MainForm->Speichern1Click();
    EXPECT_EQ(MainForm->document().fileName(), path(QStringLiteral("neu.zav")));
    EXPECT_EQ(MainForm->StatusBar1->panelText(1), path(QStringLiteral("neu.zav")));
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("Filename")), path(QStringLiteral("neu.zav")));
    EXPECT_EQ(readFile(file), saved);
    // No message was raised at any step of the sequence.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

} // namespace
