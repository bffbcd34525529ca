// A configuration file handed to the program: double-clicked in the file manager (the command line of
// the first start) or while the program runs (a second start hands it over). It opens in the
// configuration window of its device type, after the question about unsaved changes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ForeignSender.h"
#include "ProgramJourney.h"
#include "Watchdog.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "base/Dialogs.h"
#include "base/Version.h"
#include "ui/CompareWindow.h"
#include "config/ConfigChanges.h"
#include "config/DeviceTypes.h"
#include "sim/SimHidPort.h"
#include "support/ProgramWindows.h"
#include "ui/ConfigFileWindow.h"
#include "ui/TIntroForm.h"
#include "ui/TMainForm.h"

namespace {

/* Files as each device type saves them: Prog, Device (Zellenkonstante only in the standard form) and
   the type's own sections. */
QByteArray fileOf(bool standardForm, const QStringList& sections, const QByteArray& range = "3",
                  const QByteArray& version = "0.0.0.5")
{
    QByteArray text = "[Prog]\r\nType=Konfigsoftware\r\nVersion=" + version + "\r\n\r\n[Device]\r\n";
    // Only the standard form gets Zellenkonstante, so for equal sections its absence alone must
    // tell the 1000mS type apart: KrtLed with it is code 1, without it code 11.
    if (standardForm)
        text += "Zellenkonstante=0\r\n";
    // The range lands in Messbereich; the journeys compare it with CB_Messbereich's index, so a
    // file written with "4" must show index 4.
    text += "Messbereich=" + range + "\r\nTK_Nat=1\r\nTK_Lin=0\r\nLinWert=0\r\n";
    // Each section is only an empty header: {"Temp"} appends "\r\n[Temp]\r\n", so a type is
    // recognised by section names alone, not by their keys.
    for (const QString& s : sections)
        text += "\r\n[" + s.toLatin1() + "]\r\n";
    return text;
}

// One file's bytes and the device code deviceTypeOfFile must find for them, named for the test
// output.
struct TypeCase {
    const char* name;
    QByteArray bytes;
    int code;   ///< 0: no single type fits
};
// gtest prints a parameter that fails through PrintTo; this shows the case's name instead of the
// struct's raw bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class FileDeviceType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(FileDeviceType, IsTheTypeThatSavesExactlyTheseSections)
{
    const TypeCase& c = GetParam();
    // The view is built with the byte count, so the Utf16 case's embedded zero bytes stay in it; a
    // null result is compared as code 0, the same as no fitting type.
    const config::DeviceTypeInfo* type = config::deviceTypeOfFile(std::string_view(c.bytes.constData(), c.bytes.size()));
    EXPECT_EQ(type ? type->code : 0, c.code);
}

// The cases show that names match in any letter case and order (opto2, Opto1 give 3), that
// sections of two types together fit neither (0), and that files without a Device section, in
// UTF-16, or empty are refused; the last lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Files, FileDeviceType,
    ::testing::Values(
        TypeCase{"KrtLed", fileOf(true, {"LED", "RELAIS1", "PIEZO", "ANALOG1"}), 1},
        TypeCase{"KrtLed1000mS", fileOf(false, {"LED", "RELAIS1", "PIEZO", "ANALOG1"}), 11},
        TypeCase{"Analog", fileOf(true, {"LED", "ANALOG1", "ANALOG2"}), 8},
        TypeCase{"Analog1000mS", fileOf(false, {"LED", "ANALOG1", "ANALOG2"}), 7},
        TypeCase{"OptoInOtherCaseAndOrder", fileOf(true, {"opto2", "Opto1"}), 3},
        TypeCase{"Tq47", fileOf(true, {"Temp", "ANALOG1", "ANALOG2"}), 9},
        TypeCase{"Tq471000mS", fileOf(false, {"Temp", "ANALOG1", "ANALOG2"}), 10},
        TypeCase{"SavedOverAnotherTypesFile", fileOf(true, {"LED", "RELAIS1", "PIEZO", "ANALOG1", "Temp", "ANALOG2"}), 0},
        TypeCase{"NoDeviceSection", QByteArray("[Prog]\nType=Konfigsoftware\n[OPTO1]\n[OPTO2]\n"), 0},
        TypeCase{"Utf16", QByteArray("\xff\xfe[\0P\0r\0o\0g\0]\0", 14), 0},
        TypeCase{"Empty", QByteArray(), 0}),
    [](const auto& p) { return std::string(p.param.name); });

// The expectations trace the choice: the program's own name, arguments starting with '-' (even
// "-x.zav") and a missing .txt give nothing; of two .zav names the first wins, its ".ZAV" in upper
// case counts and it comes back made absolute; an existing file without an extension counts as
// given.
TEST(HandedConfigFile, OnlyAConfigurationFileCountsWithItsFullName)
{
    // An empty file with no extension, so that only its existence can make it count.
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("ohne-endung"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The relative name "a/Gerät.ZAV" must come back joined to the working directory, taken here
    // before the call.
    const QString cwd = QDir::currentPath();
    EXPECT_EQ(HandedConfigFile({QStringLiteral("konfigsoftware")}), QString());
    EXPECT_EQ(HandedConfigFile({QStringLiteral("konfigsoftware"), QStringLiteral("--usb"), QStringLiteral("-x.zav")}), QString());
    EXPECT_EQ(HandedConfigFile({QStringLiteral("konfigsoftware"), QStringLiteral("gibt-es-nicht.txt")}), QString());
    EXPECT_EQ(HandedConfigFile({QStringLiteral("konfigsoftware"), QStringLiteral("--usb"), QStringLiteral("a/Gerät.ZAV"),
                                QStringLiteral("b.zav")}),
              cwd + QStringLiteral("/a/Gerät.ZAV"));
    EXPECT_EQ(HandedConfigFile({QStringLiteral("konfigsoftware"), other}), other);
    EXPECT_EQ(HandedConfigFile({QStringLiteral("/usr/bin/konfigsoftware.zav")}), QString()) << "the program's own name";
}

// The run below drives the program through RunProgram itself, so the command line and hand-over
// handling are the program's own.
class OpenFileJourneys : public ProgramJourney {
protected:
    OpenFileJourneys() : ProgramJourney("konfig-journey-open-") {}

    QTemporaryDir dir;

    // A failed open is only an EXPECT, so the journey still runs; the file is closed when f leaves
    // scope, before the path is used.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The journey starts from RunProgram's start hook; afterwards its recorded failures are
    // reported and, if the program ended before the last step, the step it ended after is named.
    int run(Journey& journey)
    {
        auto* app = static_cast<QApplication*>(QCoreApplication::instance());
        const int rc = RunProgram(*app, [&journey] { journey.start(); }, &createdWindows());
        EXPECT_TRUE(journey.failures().isEmpty()) << journey.failures().join('\n').toStdString();
        EXPECT_TRUE(journey.finished()) << "the program ended after: " << journey.quitAfter().toStdString();
        return rc;
    }
};

} // namespace

/* A second start with a file while the configuration window holds a change: the running program asks,
   Verwerfen, and shows the file in the window of the file's type, chosen in the start window too. */
TEST_F(OpenFileJourneys, ASecondStartHandsOverAFileThatOpensInItsDeviceTypeAfterTheQuestion)
{
    // Range "4" and the current file version; the sections are the TQ47 ones, device code 9 in the
    // table above.
    const QString file = write(QStringLiteral("tq47.zav"), fileOf(true, {"Temp", "ANALOG1", "ANALOG2"}, "4", GetFileVersion().toLatin1()));
    // Kept outside the journey so the second process can still be waited for and checked after run
    // returns.
    QProcess second;
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("change a threshold, then start the program again with a TQ47 file", [] { return shown(MainForm); },
              [&] {
                  // The changed threshold leaves the window modified, so the hand-over must ask
                  // about unsaved changes before it opens anything.
                  MainForm->FloatSpinEdit_r_max->setValue(61.5);
                  second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
                  // "--egal" starts with '-', so it is skipped and the file is still the argument
                  // handed over.
                  second.start(QStringLiteral(KONFIG_PROGRAM), {QStringLiteral("--egal"), file});
              })
        .then("the running program asks first: Verwerfen", [] { return unsavedQuestionBox() != nullptr; },
              [] { answerUnsavedQuestion(QStringLiteral("Verwerfen")); })
        .then("TQ47 is chosen and the file loaded, nothing unsaved; close the start window",
              [&] {
                  // Done only once the question is gone and the type, the file name and an
                  // unmodified window all show the file was loaded.
                  return !unsavedQuestionBox() && SelectedDeviceCode == 9 && MainForm->document().fileName() == file
                         && shown(MainForm) && !MainForm->isWindowModified();
              },
              [&] {
                  // The start window's device combo must follow the file's type too, not just the
                  // configuration window.
                  EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentIndex(), config::deviceByCode(9)->index);
                  EXPECT_TRUE(MainForm->windowTitle().contains(QStringLiteral("TQ47"))) << MainForm->windowTitle().toStdString();
                  EXPECT_EQ(MainForm->CB_Messbereich->currentIndex(), 4);
                  closeLikeWindowManager(IntroForm);
              });
    EXPECT_EQ(run(j), 0);
    // The second start may still be ending when the program quits; it gets up to ten seconds, then
    // must have exited normally with code 0.
    if (second.state() != QProcess::NotRunning)
        second.waitForFinished(10000);
    EXPECT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << "the second start hands over and ends";
}

/* The first start's file (what RunProgram does with its command line), then a file whose question is
   answered with Abbrechen: nothing changes. */
TEST_F(OpenFileJourneys, TheCommandLinesFileOpensAndAnAnsweredAbbrechenKeepsEverything)
{
    const QString analog = write(QStringLiteral("analog.zav"), fileOf(true, {"LED", "ANALOG1", "ANALOG2"}, "3", GetFileVersion().toLatin1()));
    const QString tq = write(QStringLiteral("tq47.zav"), fileOf(true, {"Temp", "ANALOG1", "ANALOG2"}, "3", GetFileVersion().toLatin1()));
    Journey j;
    j.then("the file of the command line", [] { return shown(IntroForm) && connected(); },
           [&] {
               // The file is what HandedConfigFile picks from a command line: "-x" is skipped and
               // analog.zav is taken.
               EXPECT_TRUE(OpenHandedConfigFile(createdWindows(), HandedConfigFile({QStringLiteral("konfigsoftware"), QStringLiteral("-x"), analog})));
           })
        .then("KRT-2x Analog with the file; change a threshold",
              [&] {
                  return shown(MainForm) && SelectedDeviceCode == 8 && MainForm->document().fileName() == analog
                         && MainForm->CB_Messbereich->currentIndex() == 3;
              },
              [] { MainForm->FloatSpinEdit_r_max->setValue(1.5); })
        .then("marked unsaved: the TQ47 file is handed over", [] { return MainForm->isWindowModified(); },
              [&] { QTimer::singleShot(0, [&] { EXPECT_FALSE(OpenHandedConfigFile(createdWindows(), tq)); }); })
        .then("Abbrechen", [] { return unsavedQuestionBox() != nullptr; }, [] { answerUnsavedQuestion(QStringLiteral("Abbrechen")); })
        .then("the analog type, its file and the change stay; Speichern",
              [&] {
                  // Abbrechen keeps everything: the analog type, its file name, the modified mark
                  // and the typed 1.5; saving then clears the mark so closing asks nothing.
                  return !unsavedQuestionBox() && SelectedDeviceCode == 8 && MainForm->document().fileName() == analog
                         && MainForm->isWindowModified() && MainForm->FloatSpinEdit_r_max->value() == 1.5;
              },
              [] { MainForm->Speichern1Click(); })
        .then("saved: close the start window", [] { return !MainForm->isWindowModified(); },
              [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}

/* A second start's file read while the program ends: either while the start window closes (the session
   waits for its reader and lets posted calls run meanwhile) or after it closed. It opens nothing, so the
   program ends as asked instead of waiting on a message nobody answers. */
TEST_F(OpenFileJourneys, AFileHandedOverWhileTheProgramEndsOpensNothing)
{
    const QString analog = write(QStringLiteral("analog.zav"), fileOf(true, {"LED", "ANALOG1", "ANALOG2"}, "3", GetFileVersion().toLatin1()));
    const QString missing = dir.filePath(QStringLiteral("fehlt.zav"));
    int opened = 0;
    Journey j;
    j.then("a hand-over waits; close the start window", [] { return shown(IntroForm) && connected(); },
           [&] {
               // Queued, so this hand-over runs only once events are processed, during or after
               // the start window's closing; the missing file would show a message if it were
               // opened.
               QMetaObject::invokeMethod(qApp, [&] { opened += OpenHandedConfigFile(createdWindows(), missing) ? 1 : 0; }, Qt::QueuedConnection);
               closeLikeWindowManager(IntroForm);
               // This hand-over comes right after the close was asked for; even the existing
               // analog file must not open.
               opened += OpenHandedConfigFile(createdWindows(), analog) ? 1 : 0;
           });
    EXPECT_EQ(run(j), 0);
    // Neither the queued nor the direct hand-over may report an opened file.
    EXPECT_EQ(opened, 0);
}

/* A pipe, a device and links to them as the command line's or a handed file, opened in the file menu or
   chosen in the compare window: each refused with a message naming it, nothing blocks, nothing is read. */
TEST_F(OpenFileJourneys, APipeOrADeviceAsTheFileIsRefusedWithoutBlocking)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.zav"));
    // A named pipe: opening it for reading would block until a writer comes, so refusing it before
    // reading is what keeps the test running.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString fifoLink = dir.filePath(QStringLiteral("pipe-link.zav"));
    const QString zeroLink = dir.filePath(QStringLiteral("zero.zav"));
    ASSERT_TRUE(QFile::link(fifo, fifoLink));
    // A link to /dev/zero, a device that never ends; the list after also opens /dev/zero by its
    // own name.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroLink));
    const QStringList handed{fifo, fifoLink, zeroLink};
    const QStringList opened{fifo, fifoLink, zeroLink, QStringLiteral("/dev/zero")};
    QStringList messages;
    setMessageSink([&messages](const QString& text) { messages << text; });
    // Each refusal must give exactly one message, naming the file and saying "keine gewöhnliche
    // Datei"; the list is then cleared so the next file is counted from zero.
    const auto refusedOnce = [&messages](const QString& name) {
        EXPECT_EQ(messages.size(), 1) << name.toStdString() << ": " << messages.join('\n').toStdString();
        EXPECT_TRUE(!messages.isEmpty() && messages.front().contains(name) && messages.front().contains(QStringLiteral("keine gewöhnliche Datei")))
            << messages.join('\n').toStdString();
        messages.clear();
    };
    // A blocking open would hang the main loop; the watchdog ends such a run with a failure after
    // 120 seconds.
    const Watchdog watchdog(std::chrono::seconds(120));
    Journey j;
    j.then("hand over each file as a second start or the command line would", [] { return shown(IntroForm) && connected(); },
           [&] {
               for (const QString& name : handed) {
                   EXPECT_FALSE(OpenHandedConfigFile(createdWindows(), HandedConfigFile({QStringLiteral("konfigsoftware"), name})));
                   refusedOnce(name);
               }
               // All hand-overs were refused, so the configuration window is still closed; Start
               // opens it for the file-menu half.
               EXPECT_FALSE(shown(MainForm)) << "nothing was opened";
               QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton);
           })
        .then("open each in the file menu and choose it in the compare window", [] { return shown(MainForm); },
              [&] {
                  for (const QString& name : opened) {
                      // The open dialog hook answers with the name at once, so no modal dialog is
                      // shown.
                      MainForm->OpenDialog1 = [name] { return name; };
                      MainForm->ffnen1Click();
                      refusedOnce(name);
                      EXPECT_NE(MainForm->document().fileName(), name);
                      createdWindows().compare->SetFile(name);
                      // The compare window may report the file or not, but at most once; the
                      // messages are then cleared for the next name.
                      EXPECT_FALSE(messages.size() > 1);
                      messages.clear();
                  }
                  closeLikeWindowManager(IntroForm);
              });
    EXPECT_EQ(run(j), 0);
    // The sink was set in the test body, so it is reset here.
    setMessageSink({});
}

/* A flood of hand-overs while the question about unsaved changes is open: no second dialog opens over
   it, and once it is answered only the file handed over last follows the one being opened (the files in
   between do not exist: opening one would show a message). */
TEST_F(OpenFileJourneys, AFloodOfHandOversWhileTheQuestionIsOpenOpensOnlyTheLastOneAfterIt)
{
    const QString tq = write(QStringLiteral("tq47.zav"), fileOf(true, {"Temp", "ANALOG1", "ANALOG2"}, "4", GetFileVersion().toLatin1()));
    const QString analog = write(QStringLiteral("analog.zav"), fileOf(true, {"LED", "ANALOG1", "ANALOG2"}, "3", GetFileVersion().toLatin1()));
    // Fifty hand-overs after the first: files 1 to 49 do not exist, file 50 is the analog one.
    constexpr int Flood = 50;
    // Parent of every socket, so all of them are deleted with it at the end of the test.
    QObject senders;
    int taken = 0;
    /* One after the other, as repeated starts hand over: each once the one before is confirmed. */
    std::function<void(int)> send = [&](int i) {
        // i = 0 hands over the TQ47 file, i = 50 the analog file, any other i a missing
        // "fehlt-i.zav".
        const QString file = i == 0 ? tq : i == Flood ? analog : dir.filePath(QStringLiteral("fehlt-%1.zav").arg(i));
        auto* socket = new QLocalSocket(&senders);
        // A reply means the program took the hand-over; only 1 to 49 send the next one, so send(0)
        // stands alone and the chain from send(1) stops after 50, giving 51 replies in all.
        QObject::connect(socket, &QLocalSocket::readyRead, &senders, [&, i, socket] {
            socket->readAll();
            ++taken;
            if (i > 0 && i < Flood)
                send(i + 1);
        });
        socket->connectToServer(runtime.filePath(instanceSocketName(defaultInstanceKey())));
        socket->write(encodeHandOver({QStringLiteral("konfigsoftware"), file}));
    };
    int mostBoxes = 0;
    // Every 5 ms the visible message boxes are counted and the largest count kept; it must stay 1
    // while the flood arrives.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        int boxes = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            boxes += qobject_cast<QMessageBox*>(w) && w->isVisible() ? 1 : 0;
        mostBoxes = std::max(mostBoxes, boxes);
    });
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); },
           [&] {
               watch.start(5);
               QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton);
           })
        .then("change a threshold, then a TQ47 file is handed over", [] { return shown(MainForm); },
              [&] {
                  MainForm->FloatSpinEdit_r_max->setValue(61.5);
                  // The window is modified, so this TQ47 hand-over opens the question.
                  send(0);
              })
        .then("the question is open: fifty more hand-overs", [] { return unsavedQuestionBox() != nullptr; },
              [&] { send(1); })
        .then("all taken, the question alone is open: Verwerfen", [&] { return taken == Flood + 1; },
              [] { answerUnsavedQuestion(QStringLiteral("Verwerfen")); })
        .then("the last file is open, no message; close the start window",
              [&] { return !QApplication::activeModalWidget() && MainForm->document().fileName() == analog && SelectedDeviceCode == 8; },
              [&] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    EXPECT_EQ(mostBoxes, 1) << "one dialog at a time";
}

/* Another user reaches the running program's socket (its folder opened for the test) and hands over a
   file: refused by user id, nothing opens; the user's own second start afterwards still opens its file. */
TEST_F(OpenFileJourneys, AHandOverFromAnotherUserOpensNothing)
{
    // Running the sender as another user needs root, so other users skip the test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a sender as another user";
    const QString foreign = write(QStringLiteral("fremd.zav"), fileOf(true, {"Temp", "ANALOG1", "ANALOG2"}, "4", GetFileVersion().toLatin1()));
    const QString own = write(QStringLiteral("eigen.zav"), fileOf(true, {"LED", "ANALOG1", "ANALOG2"}, "3", GetFileVersion().toLatin1()));
    const QString socketPath = runtime.filePath(instanceSocketName(defaultInstanceKey()));
    const QByteArray message = encodeHandOver({QStringLiteral("konfigsoftware"), foreign});
    pid_t child = -1;
    int status = -1;
    QProcess second;
    Journey j;
    j.then("Start; a user of id 65534 hands over a TQ47 file", [] { return shown(IntroForm) && connected(); },
           [&] {
               ::chmod(QFile::encodeName(runtime.path()).constData(), 0711);
               ::chmod(QFile::encodeName(socketPath).constData(), 0666);
               // The sender runs in a child process as id 65534; its pid is kept for waitpid.
               child = foreign::sendAsNobody(socketPath, message);
           })
        .then("refused: the sender sees the connection closed; the user starts the program again with a file",
              [&] { return ::waitpid(child, &status, WNOHANG) == child; },
              [&] {
                  // The child's exit code ClosedUnconfirmed means the program closed the
                  // connection without confirming the hand-over.
                  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == foreign::ClosedUnconfirmed) << status;
                  ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
                  second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
                  second.start(QStringLiteral(KONFIG_PROGRAM), {own});
              })
        .then("the user's file is open, the other one never was; close the start window",
              [&] { return MainForm && MainForm->document().fileName() == own && SelectedDeviceCode == 8; },
              [&] { closeLikeWindowManager(IntroForm); });
    // Every file name the configuration window shows is recorded once, checked every 5 ms from
    // before run, so a briefly opened foreign file would show up too.
    QStringList opened;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (MainForm && !MainForm->document().fileName().isEmpty() && !opened.contains(MainForm->document().fileName()))
            opened << MainForm->document().fileName();
    });
    watch.start(5);
    EXPECT_EQ(run(j), 0);
    EXPECT_EQ(opened, QStringList{own});
    // The second start ended after handing over; its exit code must be 0.
    second.waitForFinished(10000);
    EXPECT_EQ(second.exitCode(), 0);
}
