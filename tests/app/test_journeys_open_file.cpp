// A configuration file handed to the program: double-clicked in the file manager (the command line of
// the first start) or while the program runs (a second start hands it over). It opens in the
// configuration window of its device type, after the question about unsaved changes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ProgramJourney.h"
#include "app/Program.h"
#include "base/Version.h"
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
    if (standardForm)
        text += "Zellenkonstante=0\r\n";
    text += "Messbereich=" + range + "\r\nTK_Nat=1\r\nTK_Lin=0\r\nLinWert=0\r\n";
    for (const QString& s : sections)
        text += "\r\n[" + s.toLatin1() + "]\r\n";
    return text;
}

struct TypeCase {
    const char* name;
    QByteArray bytes;
    int code;   ///< 0: no single type fits
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class FileDeviceType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(FileDeviceType, IsTheTypeThatSavesExactlyTheseSections)
{
    const TypeCase& c = GetParam();
    const config::DeviceTypeInfo* type = config::deviceTypeOfFile(std::string_view(c.bytes.constData(), c.bytes.size()));
    EXPECT_EQ(type ? type->code : 0, c.code);
}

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

TEST(HandedConfigFile, OnlyAConfigurationFileCountsWithItsFullName)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("ohne-endung"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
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

class OpenFileJourneys : public ProgramJourney {
protected:
    OpenFileJourneys() : ProgramJourney("konfig-journey-open-") {}

    QTemporaryDir dir;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    int run(Journey& journey)
    {
        auto* app = static_cast<QApplication*>(QCoreApplication::instance());
        const int rc = RunProgram(*app, [&journey] { journey.start(); });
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
    const QString file = write(QStringLiteral("tq47.zav"), fileOf(true, {"Temp", "ANALOG1", "ANALOG2"}, "4", GetFileVersion().toLatin1()));
    QProcess second;
    Journey j;
    j.then("Start", [] { return shown(IntroForm) && connected(); }, [] { QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton); })
        .then("change a threshold, then start the program again with a TQ47 file", [] { return shown(MainForm); },
              [&] {
                  MainForm->FloatSpinEdit_r_max->setValue(61.5);
                  second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
                  second.start(QStringLiteral(KONFIG_PROGRAM), {QStringLiteral("--egal"), file});
              })
        .then("the running program asks first: Verwerfen", [] { return unsavedQuestionBox() != nullptr; },
              [] { answerUnsavedQuestion(QStringLiteral("Verwerfen")); })
        .then("TQ47 is chosen and the file loaded, nothing unsaved; close the start window",
              [&] {
                  return !unsavedQuestionBox() && SelectedDeviceCode == 9 && MainForm->CurrentFileName == file
                         && shown(MainForm) && !MainForm->isWindowModified();
              },
              [&] {
                  EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentIndex(), config::deviceByCode(9)->index);
                  EXPECT_TRUE(MainForm->windowTitle().contains(QStringLiteral("TQ47"))) << MainForm->windowTitle().toStdString();
                  EXPECT_EQ(MainForm->CB_Messbereich->currentIndex(), 4);
                  closeLikeWindowManager(IntroForm);
              });
    EXPECT_EQ(run(j), 0);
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
               EXPECT_TRUE(OpenHandedConfigFile(HandedConfigFile({QStringLiteral("konfigsoftware"), QStringLiteral("-x"), analog})));
           })
        .then("KRT-2x Analog with the file; change a threshold",
              [&] {
                  return shown(MainForm) && SelectedDeviceCode == 8 && MainForm->CurrentFileName == analog
                         && MainForm->CB_Messbereich->currentIndex() == 3;
              },
              [] { MainForm->FloatSpinEdit_r_max->setValue(1.5); })
        .then("marked unsaved: the TQ47 file is handed over", [] { return MainForm->isWindowModified(); },
              [&] { QTimer::singleShot(0, [&] { EXPECT_FALSE(OpenHandedConfigFile(tq)); }); })
        .then("Abbrechen", [] { return unsavedQuestionBox() != nullptr; }, [] { answerUnsavedQuestion(QStringLiteral("Abbrechen")); })
        .then("the analog type, its file and the change stay; Speichern",
              [&] {
                  return !unsavedQuestionBox() && SelectedDeviceCode == 8 && MainForm->CurrentFileName == analog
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
               QMetaObject::invokeMethod(qApp, [&] { opened += OpenHandedConfigFile(missing) ? 1 : 0; }, Qt::QueuedConnection);
               closeLikeWindowManager(IntroForm);
               opened += OpenHandedConfigFile(analog) ? 1 : 0;
           });
    EXPECT_EQ(run(j), 0);
    EXPECT_EQ(opened, 0);
}
