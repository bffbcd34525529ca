// The configuration window's files: the file menu, saving and loading through the window's controls.
#include "support/DiskFiles.h"
#include "AppFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <unistd.h>

#include "RandomConfig.h"
#include "ControlsModel.h"
#include "ui/ConfigFileWindow.h"
#include "config/Payload.h"
#include "ui/TIntroForm.h"
#include "ui/TMainForm.h"

namespace {

using testfiles::readFile;
using testfiles::writeFile;

class Files : public AppFixture {
protected:
    QTemporaryDir dir;
    QStringList questions;
    bool answer = true;

    void SetUp() override
    {
        AppFixture::SetUp();
        // With the simulated device unplugged, these tests exercise the file menu and file
        // functions without device traffic.
        simulator().setPlugged(false);
        create();
        // The sink captures this fixture, appends each question's text to questions in the order
        // asked, and replies with the current answer, so a test picks Yes or No by setting answer
        // before the call that asks.
        setQuestionSink([this](const QString&, const QString& text) {
            questions << text;
            return answer;
        });
    }

    void TearDown() override
    {
        // The sink is cleared before the base teardown so no later question reaches a lambda that
        // captures this finished fixture.
        setQuestionSink({});
        AppFixture::TearDown();
    }

    // Joins the name to the temporary folder exactly as given: path("konfig") has no extension,
    // which is what lets the save tests check that saving appends ".zav".
    QString path(const QString& name) const { return dir.filePath(name); }


    /* Everything a file of the type holds of the window: the items as sent, and the delay texts and
       colours of the type's sections. */
    static QString windowState(int code)
    {
        // The code must name a known type, since the looked-up entry is dereferenced without a
        // check.
        const auto& type = *config::deviceByCode(code);
        // Encodes the items read back from the controls, so the first part of the state is the
        // item bytes a file of this type holds.
        const auto p = config::encodeItems(type, modelFromControls().items().value);
        // The bytes become a hex string so that two states compare as plain text and a failing
        // comparison prints readably.
        QStringList parts{QByteArray(reinterpret_cast<const char*>(p.data()), static_cast<qsizetype>(p.size())).toHex()};
        TMainForm* w = MainForm;
        std::vector<QLineEdit*> delays;
        std::vector<TPanel*> colours;
        // Picks the delay edits and colour panels that belong to the type's layout; the LedAnalog
        // and Analog layouts have no delay edits, so only their colours are added.
        switch (type.layout) {
        case config::Layout::LedRelay:
            delays = {w->edit_relais_verz_ein, w->edit_relais_verz_aus, w->edit_piezo_verz_ein, w->edit_piezo_verz_aus};
            colours = {w->ColorPanelLED1, w->ColorPanelLED2, w->ColorPanelRelais, w->ColorPanelPiezo, w->ColorPanelAnalog1};
            break;
        case config::Layout::LedAnalog:
            colours = {w->ColorPanelLED1, w->ColorPanelLED2, w->ColorPanelAnalog1, w->ColorPanelAnalog2};
            break;
        case config::Layout::Opto:
            delays = {w->edit_opto_verz_ein1, w->edit_opto_verz_aus1, w->edit_opto_verz_ein2, w->edit_opto_verz_aus2};
            colours = {w->ColorPanelOpto1, w->ColorPanelOpto2};
            break;
        case config::Layout::Analog:
            colours = {w->ColorPanelAnalog1, w->ColorPanelAnalog2};
            break;
        }
        // Delay texts and then colour names are appended in a fixed order, so two states are equal
        // only when every part matches at the same place.
        for (QLineEdit* e : delays)
            parts << e->text();
        for (TPanel* c : colours)
            parts << c->Color().name();
        // For example, an Opto type gives the hex items, four delay texts and two colour names
        // such as "#ff0000", joined as seven parts.
        return parts.join('|');
    }
};

} // namespace

TEST_F(Files, InitialKrt2xAnalogWindowWritesTheDocumentedFileByteForByte)
{
    // Type 8 in its initial state is saved and compared with a reference file byte for byte, so
    // any change to the writer's output format fails here.
    start(8);
    // The dialog returns a name without an extension; the file checked below is "konfig.zav", so
    // "Speichern unter" appends the extension.
    MainForm->SaveDialog1 = [this] { return path("konfig"); };
    MainForm->Speichernunter1Click();
    EXPECT_EQ(readFile(path("konfig.zav")), readFile(QStringLiteral(KONFIG_TEST_DATA "/../config/data/krt2x_analog_initial.zav")));
    // The file did not exist yet, so no overwrite question is asked.
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(MainForm->document().fileName(), path("konfig.zav"));
    // After saving, status bar panel 1 shows the file's path, panel 0 is empty and "Speichern" is
    // enabled.
    EXPECT_EQ(MainForm->StatusBar1->panelText(1), path("konfig.zav"));
    EXPECT_EQ(MainForm->StatusBar1->panelText(0), "");
    EXPECT_TRUE(MainForm->Speichern1->isEnabled());
}

TEST_F(Files, SaveAsAsksBeforeOverwritingAndNoKeepsTheFile)
{
    start(1);
    MainForm->SaveDialog1 = [this] { return path("konfig"); };
    // The first "Speichern unter" creates the file without a question; its bytes are kept to tell
    // later writes apart.
    MainForm->Speichernunter1Click();
    const QByteArray first = readFile(path("konfig.zav"));
    // A changed value makes every later write differ from first.
    MainForm->FloatSpinEdit_r_min->setValue(33);
    answer = false;
    // The file now exists, so the question is asked; with answer false the file keeps its bytes.
    MainForm->Speichernunter1Click();
    EXPECT_EQ(questions, QStringList{"Die Datei existiert schon, soll sie überschrieben werden?"});
    EXPECT_EQ(readFile(path("konfig.zav")), first);
    answer = true;
    // Asked again and answered Yes, the file is overwritten with the changed value.
    MainForm->Speichernunter1Click();
    EXPECT_NE(readFile(path("konfig.zav")), first);
    MainForm->FloatSpinEdit_r_min->setValue(34);
    // "Speichern" writes to the current name without asking, so the count stays at the two
    // questions asked by the second and third "Speichern unter".
    MainForm->Speichern1Click();
    EXPECT_EQ(questions.size(), 2) << "\"Speichern\" never asks";
    EXPECT_TRUE(readFile(path("konfig.zav")).contains("34"));
}

TEST_F(Files, OpeningAnotherNameAndSavingAppendsTheExtension)
{
    start(9);
    // The file holds only the program header with the test version, so opening it must give no
    // version warning and no other message.
    writeFile(path("werte.ini"), "[Prog]\r\nType=Konfigsoftware\r\nVersion=" KONFIG_TEST_VERSION "\r\n");
    MainForm->OpenDialog1 = [this] { return path("werte.ini"); };
    MainForm->ffnen1Click();
    EXPECT_TRUE(messages.isEmpty());
    // Saving a document opened under a name without ".zav" writes "werte.ini.zav" and leaves the
    // opened file as it was.
    MainForm->Speichern1Click();
    EXPECT_TRUE(QFile::exists(path("werte.ini.zav")));
    EXPECT_EQ(readFile(path("werte.ini")), QByteArray("[Prog]\r\nType=Konfigsoftware\r\nVersion=" KONFIG_TEST_VERSION "\r\n"));
    EXPECT_EQ(MainForm->document().fileName(), path("werte.ini.zav"));
}

TEST_F(Files, AMissingFileIsRefusedButBecomesTheCurrentName)
{
    start(1);
    // A non-default value makes the unchanged-window check meaningful.
    MainForm->FloatSpinEdit_r_min->setValue(12);
    const QString before = windowState(1);
    MainForm->OpenDialog1 = [this] { return path("fehlt"); };
    MainForm->ffnen1Click();
    // The expected message text ends with a space, exactly as the window produces it for a missing
    // file.
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Nicht unterstütztes Gerät ")});
    EXPECT_EQ(windowState(1), before);
    // The refused file still becomes the current name: the status bar shows it and "Speichern"
    // saves to it with the extension appended.
    EXPECT_EQ(MainForm->StatusBar1->panelText(1), path("fehlt"));
    EXPECT_TRUE(MainForm->Speichern1->isEnabled());
    MainForm->Speichern1Click();
    EXPECT_TRUE(QFile::exists(path("fehlt.zav")));
}

TEST_F(Files, CancelledDialogsChangeNothing)
{
    // An empty string from either dialog stands for a cancelled dialog.
    MainForm->OpenDialog1 = [] { return QString(); };
    MainForm->SaveDialog1 = [] { return QString(); };
    // No start() is called here, so the window is in the state the fixture's create() leaves it.
    MainForm->ffnen1Click();
    MainForm->Speichernunter1Click();
    /* Without a file name "Speichern" asks for one; cancelled, it too saves nothing. */
    EXPECT_TRUE(MainForm->Speichern1->isEnabled());
    MainForm->Speichern1Click();
    EXPECT_EQ(MainForm->document().fileName(), QString());
    // Status bar panel 1 keeps its placeholder text, and the temporary folder stays empty.
    EXPECT_EQ(MainForm->StatusBar1->panelText(1), "Configname");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// One case per device type: name becomes the test name's suffix and code is the type code handed
// to start().
struct FileRoundTripCase {
    const char* name;
    int code;
};

class FileRoundTrip : public Files, public ::testing::WithParamInterface<FileRoundTripCase> {};

TEST_P(FileRoundTrip, EveryItemComesBack)
{
    const int code = GetParam().code;
    start(code);
    // The seed depends only on the type code, so each type gets its own random sequence that
    // repeats on every run.
    Random r{QRandomGenerator(static_cast<quint32>(code) * 104729U)};
    // Three rounds draw further values from the same generator, so each round saves and restores a
    // different configuration.
    for (int round = 0; round < 3; ++round) {
        randomConfiguration(r, code);
        config::PanelColours& colours = MainForm->model().colours();
        // Colours are set in the model and moved to the panels by PushModel; led1 is fully random,
        // while opto2 and analog1 each vary in only one channel.
        colours.led1 = QColorToColour(QColor(r.pick(0, 255), r.pick(0, 255), r.pick(0, 255)));
        colours.opto2 = QColorToColour(QColor(r.pick(0, 255), 7, 9));
        colours.analog1 = QColorToColour(QColor(3, r.pick(0, 255), 5));
        MainForm->PushModel();
        if (code == 3) // this type writes no sensor section; its loader reads the defaults
            MainForm->RB_ST_PTC->setChecked(true);
        // The window as saved, to be compared after loading.
        const QString saved = windowState(code);
        ASSERT_TRUE(SaveConfigFile(*MainForm, *config::deviceByCode(code), path("rt.zav")));
        // A second random configuration and white panels change the window before loading; the
        // ASSERT_NE below makes sure a match after loading comes from the file and not from a
        // window that never changed.
        randomConfiguration(r, code);
        colours.opto2 = colours.analog1 = QColorToColour(Qt::white);
        MainForm->PushModel();
        ASSERT_NE(windowState(code), saved);
        // Loading the file must bring back every item, delay text and colour that windowState
        // covers.
        LoadConfigFile(*MainForm, *config::deviceByCode(code), path("rt.zav"));
        EXPECT_EQ(windowState(code), saved) << "round " << round;
    }
    // No round may produce any message, such as a version warning or a refusal.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Seven types; the name generator turns each case's name into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Types, FileRoundTrip,
                         ::testing::Values(FileRoundTripCase{"KrtLed", 1}, FileRoundTripCase{"Analog", 8},
                                           FileRoundTripCase{"Optorelais", 3}, FileRoundTripCase{"Analog1000mS", 7},
                                           FileRoundTripCase{"KrtLed1000mS", 11}, FileRoundTripCase{"Tq47", 9},
                                           FileRoundTripCase{"Tq47_1000mS", 10}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Files, KrtLedFileLoadedForTq47TakesTheDefaultsOfTheMissingSections)
{
    start(1);
    // Measuring range index 3 is saved into a file of type 1, which has no sections for the TQ47
    // sensor and second analogue output.
    MainForm->CB_Messbereich->setCurrentIndex(3);
    MainForm->ApplyMeasuringRange();
    ASSERT_TRUE(SaveConfigFile(*MainForm, *config::deviceByCode(1), path("led.zav")));
    // Type 9's controls are moved away from the values checked below, so the checks can tell
    // defaults from values that were left alone.
    start(9);
    MainForm->CB_Messbereich->setCurrentIndex(10);
    MainForm->RB_ST_NTC->setChecked(true);
    MainForm->CB_analog2_quelle->setCurrentIndex(0);
    MainForm->CB_Analog2Out->setCurrentIndex(1);
    // Loading a type 1 file into type 9 takes the range from the file and resets the sections the
    // file lacks to their defaults: PTC sensor, analog2 source 1, output 0 and a yellow analog2
    // panel.
    LoadConfigFile(*MainForm, *config::deviceByCode(9), path("led.zav"));
    EXPECT_EQ(MainForm->CB_Messbereich->currentIndex(), 3);
    EXPECT_TRUE(MainForm->RB_ST_PTC->isChecked());
    EXPECT_EQ(MainForm->CB_analog2_quelle->currentIndex(), 1);
    EXPECT_EQ(MainForm->CB_Analog2Out->currentIndex(), 0);
    EXPECT_EQ(MainForm->ColorPanelAnalog2->Color(), QColor(255, 255, 0));
}

TEST_F(Files, FileSourcesTakeEffectBeforeTheirThresholds)
{
    start(1);
    MainForm->CB_Messbereich->setCurrentIndex(4); // "10mS"
    MainForm->ApplyMeasuringRange();
    // ApplyMeasuringRange runs after the range and again after the relay source change, so the 80
    // set next is accepted under source 1.
    MainForm->CB_relias_quelle->setCurrentIndex(1);
    MainForm->ApplyMeasuringRange();
    MainForm->FloatSpinEdit_relais_min->setValue(80);
    ASSERT_TRUE(SaveConfigFile(*MainForm, *config::deviceByCode(1), path("temp.zav")));
    // Back on source 0 the window uses the 10 mS range, which would cut a threshold of 80 down.
    MainForm->CB_relias_quelle->setCurrentIndex(0);
    MainForm->ApplyMeasuringRange();
    // The loader must apply the file's relay source before the relay threshold; in the other order
    // the 80 would be cut down to the range's limit.
    LoadConfigFile(*MainForm, *config::deviceByCode(1), path("temp.zav"));
    EXPECT_EQ(MainForm->FloatSpinEdit_relais_min->value(), 80.0) << "not cut down to the 10 mS of the range";
    // The unit label shows degrees Celsius again, so source 1 from the file took effect.
    EXPECT_EQ(MainForm->eLabel7->text(), QString::fromUtf8("°C"));
}

TEST_F(Files, VersionMismatchWarnsAndLoads)
{
    start(1);
    // An older version in the header and a single LED key; everything else is left to the loader.
    writeFile(path("alt.zav"), "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.1\r\n\r\n[LED]\r\nrot_von=42\r\n");
    LoadConfigFile(*MainForm, *config::deviceByCode(1), path("alt.zav"));
    // Exactly one message, the version warning, and loading still goes on: rot_von=42 ends up as
    // the red minimum.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QString::fromUtf8("Die Version der Konfig stimmt nicht mit der des Programms überein\n"
                                             "Version der Konfig: 0.0.0.1\nVersion des Programms: " KONFIG_TEST_VERSION
                                             "\nDie Konfig wird geladen, es können jedoch fehler entstehen"));
    EXPECT_EQ(MainForm->FloatSpinEdit_r_min->value(), 42.0);
}

TEST_F(Files, GarbageFilesAreRefusedWithoutChangingAnything)
{
    start(3);
    const QString before = windowState(3);
    QByteArray garbage;
    // A file of 100000 non-text bytes built from a fixed arithmetic pattern, so it is the same on
    // every run.
    for (int i = 0; i < 100000; ++i)
        garbage.append(static_cast<char>((i * 7919) & 0xFF));
    writeFile(path("binaer.zav"), garbage);
    // 3000000 bytes is above the 1048576-byte limit checked in
    // AFileAboveOneMegabyteIsRefusedUnread.
    writeFile(path("lang.zav"), QByteArray(3'000'000, 'x'));
    for (const char* name : {"binaer.zav", "lang.zav"})
        LoadConfigFile(*MainForm, *config::deviceByCode(3), path(name));
    // Each refused file gives exactly one message and the window stays as it was.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(windowState(3), before);
}

TEST_F(Files, AUtf16FileIsRefusedByItsEncodingAndSavingAsksForAnotherName)
{
    start(1);
    const QByteArray utf16 = readFile(QStringLiteral(KONFIG_TEST_DATA "/../config/data/findings/utf16le.zav"));
    // The reference file must be non-empty, otherwise the refusal checked below would be about an
    // empty file instead of its encoding.
    ASSERT_FALSE(utf16.isEmpty());
    writeFile(path("fremd.zav"), utf16);
    const QString before = windowState(1);

    MainForm->OpenDialog1 = [this] { return path("fremd.zav"); };
    MainForm->ffnen1Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "„" + path("fremd.zav") + "“ wird nicht geladen: Die Datei ist kein 8-Bit-Text, sondern UTF-16 LE.");
    EXPECT_EQ(windowState(1), before);
    // Even refused, the file becomes the current document name.
    EXPECT_EQ(MainForm->document().fileName(), path("fremd.zav"));

    /* "Speichern" does not write into it but asks for a name; cancelling that saves nothing. */
    int dialogs = 0;
    // The first dialog call returns an empty string as a cancel; any later call returns "neu".
    MainForm->SaveDialog1 = [&] { return ++dialogs == 1 ? QString() : path("neu"); };
    // The current name is the UTF-16 file, so "Speichern" refuses to overwrite it, shows why and
    // asks for another name; the cancelled dialog leaves file and name unchanged.
    MainForm->Speichern1Click();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], "„" + path("fremd.zav") + "“ wird nicht überschrieben: Die Datei ist kein 8-Bit-Text, "
                           "sondern UTF-16 LE.\nBitte einen anderen Dateinamen wählen.");
    EXPECT_EQ(readFile(path("fremd.zav")), utf16);
    EXPECT_EQ(MainForm->document().fileName(), path("fremd.zav"));

    // The second "Speichern" again asks for a name, now gets "neu", writes "neu.zav" and makes it
    // current, while the UTF-16 file keeps its bytes.
    MainForm->Speichern1Click();
    EXPECT_EQ(readFile(path("fremd.zav")), utf16);
    EXPECT_TRUE(QFile::exists(path("neu.zav")));
    EXPECT_EQ(MainForm->document().fileName(), path("neu.zav"));

    /* "Speichern unter" with the same name again, answered Yes: still not written back. */
    MainForm->SaveDialog1 = [&] { return ++dialogs == 3 ? path("fremd.zav") : QString(); };
    // The dialog call is the third, so it returns the UTF-16 file's name; the overwrite question
    // is asked and answered Yes by the fixture, yet the file stays unwritten and the current name
    // stays "neu.zav".
    MainForm->Speichernunter1Click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(readFile(path("fremd.zav")), utf16);
    EXPECT_EQ(MainForm->document().fileName(), path("neu.zav"));
}

TEST_F(Files, JourneyThroughTheMenuWithAUtf16FileInTheMainLoop)
{
    start(1);
    IntroForm->show();
    const QByteArray utf16 = readFile(QStringLiteral(KONFIG_TEST_DATA "/../config/data/findings/utf16le.zav"));
    writeFile(path("fremd.zav"), utf16);
    MainForm->OpenDialog1 = [this] { return path("fremd.zav"); };
    MainForm->SaveDialog1 = [this] { return path("neu"); };
    // The queued connection lets the event loop quit only after the intro window's close has been
    // fully handled.
    QObject::connect(IntroForm, &TIntroForm::closed, qApp, &QApplication::quit, Qt::QueuedConnection);

    /* Datei > Öffnen, Datei > Speichern, then the windows closed as a window manager closes them. */
    QTimer::singleShot(0, qApp, [] { MainForm->ffnen1->trigger(); });
    // Timers at 0, 10, 20 and 30 ms fire in order inside the running loop, so open, save and the
    // two closes happen as from the menu.
    QTimer::singleShot(10, qApp, [] { MainForm->Speichern1->trigger(); });
    QTimer::singleShot(20, qApp, [] { MainForm->windowHandle()->close(); });
    QTimer::singleShot(30, qApp, [] { IntroForm->windowHandle()->close(); });
    // A watchdog: if the loop does not end, exit(1) makes exec() return 1 and the assertion fails
    // instead of the test hanging.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
    ASSERT_EQ(QApplication::exec(), 0);

    // Two messages: the refusal to load and the refusal to overwrite; "Speichern" then wrote
    // "neu.zav" from the save dialog.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].endsWith("wird nicht geladen: Die Datei ist kein 8-Bit-Text, sondern UTF-16 LE."));
    EXPECT_TRUE(messages[1].contains("wird nicht überschrieben"));
    EXPECT_EQ(readFile(path("fremd.zav")), utf16);
    EXPECT_TRUE(QFile::exists(path("neu.zav")));
    EXPECT_EQ(MainForm->document().fileName(), path("neu.zav"));
    EXPECT_FALSE(MainForm->isVisible());
}

TEST_F(Files, AFileAboveOneMegabyteIsRefusedUnread)
{
    start(1);
    {
        QFile big(path("gross.zav"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // 50 << 20 is 52428800 bytes, the size quoted in the message; a sparse file is created
        // quickly, and the check must reject it by size without reading it.
        ASSERT_TRUE(big.resize(50 << 20));   // sparse: nothing to read would come back fast
    }
    const QString before = windowState(1);
    LoadConfigFile(*MainForm, *config::deviceByCode(1), path("gross.zav"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "„" + path("gross.zav") + "“ wird nicht geladen: Die Datei ist 52428800 Bytes groß; "
                           "eine Konfigurationsdatei hat höchstens 1048576 Bytes (1 MB).");
    EXPECT_EQ(windowState(1), before);

    // A refused save must not touch the large file either.
    EXPECT_FALSE(SaveConfigFile(*MainForm, *config::deviceByCode(1), path("gross.zav")));
    EXPECT_EQ(QFileInfo(path("gross.zav")).size(), 50 << 20);
    // A cancelling dialog means any prompt for another name saves nothing.
    MainForm->SaveDialog1 = [] { return QString(); };
    MainForm->SaveConfigTo(path("gross.zav"));
    // The refused save and SaveConfigTo add two more messages between them, and the file keeps its
    // size.
    EXPECT_EQ(messages.size(), 3);
    EXPECT_EQ(QFileInfo(path("gross.zav")).size(), 50 << 20);
}

TEST_F(Files, AFailedSaveLeavesTheOldFileAndTheCurrentName)
{
    start(1);
    // The name already ends in ".zav", and the test then reads "konfig.zav", so no second
    // extension is appended.
    MainForm->SaveDialog1 = [this] { return path("konfig.zav"); };
    MainForm->Speichernunter1Click();
    const QByteArray old = readFile(path("konfig.zav"));

    // A non-numeric delay text makes the save fail; the message names the text and the old file
    // keeps its bytes.
    MainForm->edit_relais_verz_ein->setText("abc");
    MainForm->Speichern1Click();
    EXPECT_EQ(readFile(path("konfig.zav")), old);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("abc"));

    MainForm->edit_relais_verz_ein->setText("5");
    // A folder under the target name makes the write fail; the message names it and the current
    // name stays "konfig.zav".
    QDir(dir.path()).mkdir("ordner.zav");
    MainForm->SaveConfigTo(path("ordner.zav"));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains("ordner.zav"));
    EXPECT_EQ(MainForm->document().fileName(), path("konfig.zav"));
}

TEST_F(Files, AReadOnlyFolderKeepsTheOldFile)
{
    // The superuser can write into folders without write permission, so the failure this test
    // needs would not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into read-only folders";
    start(1);
    MainForm->SaveConfigTo(path("konfig.zav"));
    const QByteArray old = readFile(path("konfig.zav"));
    // Without the write bit on the folder, the save that follows must fail and leave the old file.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    MainForm->FloatSpinEdit_r_min->setValue(31);
    MainForm->SaveConfigTo(path("konfig.zav"));
    // Write permission comes back before the checks so the temporary folder can be removed
    // afterwards.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readFile(path("konfig.zav")), old);
    // The single message is from the failed save; the first save gave none.
    EXPECT_EQ(messages.size(), 1);
}
