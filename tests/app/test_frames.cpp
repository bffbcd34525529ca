// Every window of the program opens with its frame, title bar included, on a 1366 × 768 screen under a
// real window manager. Run by tests/scripts/test_frames_openbox.sh, which starts Xvfb and openbox; the
// frames are read from the X server (xwininfo, xprop), not from Qt.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <optional>

#include "ProgramJourney.h"
#include "sim/SimHidPort.h"
#include "support/ProgramWindows.h"
#include "ui/CompareWindow.h"
#include "ui/HistoryWindow.h"
#include "ui/ReportWindow.h"
#include "ui/TAbgleichForms.h"
#include "ui/TLogForm.h"
#include "ui/TMainForm.h"

namespace {

// expectOnScreen requires every frame, title bar and borders included, to lie wholly inside this
// rectangle; its origin is the screen's top-left corner.
const QRect kScreen(0, 0, 1366, 768);

// Starts the tool and waits at most 5 s, then returns only its standard output; a missing or slow
// tool yields what little arrived, often nothing, so the callers' patterns simply fail to match.
QString run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Reads the number after a label in xwininfo's text, e.g. "Width: 640" gives 640; the label is
// escaped so it is matched literally, and an absent label gives 0.
int field(const QString& text, const QString& name)
{
    const auto m = QRegularExpression(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)")).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

/// The window's frame as the X server has it: the client's place less the frame the window manager drew.
std::optional<QRect> serverFrame(QWidget* w)
{
    const QString id = QString::number(w->winId());
    // _NET_FRAME_EXTENTS arrives as "= left, right, top, bottom", so the captures are mapped to
    // QMargins(left, top, right, bottom) below; e.g. a client at 10,30 of 400x300 with extents 1,
    // 1, 25, 1 gives the frame 9,5 of 402x326.
    const auto m = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
                       .match(run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}));
    // Without the property the window manager has not framed the window yet; nullopt keeps settled
    // waiting and makes expectOnScreen fail.
    if (!m.hasMatch())
        return std::nullopt;
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const QRect client(field(info, QStringLiteral("Absolute upper-left X")), field(info, QStringLiteral("Absolute upper-left Y")),
                       field(info, QStringLiteral("Width")), field(info, QStringLiteral("Height")));
    return client.marginsAdded(QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt()));
}

QWidget* previewWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QStringLiteral("ReportPreview"))
            return w;
    return nullptr;
}

/* The frame is known and has not moved for a few looks: the window manager and the program are done. */
bool settled(QWidget* w)
{
    // Shared by every call for every window, so a new window's first reading starts the count
    // again unless its frame string is the same; true comes after four equal, non-empty readings
    // in a row.
    static QString last;
    static int same = 0;
    if (!shown(w))
        return false;
    const auto frame = serverFrame(w);
    const QString now = frame ? QStringLiteral("%1,%2 %3x%4").arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height())
                              : QString();
    // An unframed reading gives an empty string and resets the count.
    same = !now.isEmpty() && now == last ? same + 1 : 0;
    last = now;
    return same >= 3;
}

void expectOnScreen(const char* name, QWidget* w)
{
    const auto frame = serverFrame(w);
    // ASSERT_TRUE leaves only this function, so the test goes on to its next window.
    ASSERT_TRUE(frame.has_value()) << name << ": not framed";
    EXPECT_TRUE(kScreen.contains(*frame)) << name << ": frame " << frame->x() << "," << frame->y() << " "
                                          << frame->width() << "x" << frame->height() << " is not on the screen";
    // With KONFIG_FRAMES_SHOTS set, a picture of the whole screen is stored as <name>.png in that
    // folder.
    if (const QString shots = qEnvironmentVariable("KONFIG_FRAMES_SHOTS"); !shots.isEmpty())
        run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shots + "/" + name + ".png"});
}

// window is called at each check, so it sees the window that open has made, and a still missing
// one reads as not shown.
struct Opened {
    const char* name;
    std::function<QWidget*()> window;
    std::function<void()> open;
};

class Frames : public ProgramJourney {
protected:
    Frames() : ProgramJourney("konfig-frames-") {}
    void SetUp() override
    {
        ProgramJourney::SetUp();
        // Replaces the value the base SetUp sets, so it must come after that call.
        qputenv("KONFIG_SIMULATOR", "8");
        setReportProgramFolder(QStringLiteral(KONFIG_SOURCE_DIR)); // the shipped templates in reports/
    }
    void TearDown() override
    {
        // Cleared so that later tests do not inherit the templates folder.
        setReportProgramFolder({});
        ProgramJourney::TearDown();
    }
};

} // namespace

TEST_F(Frames, EveryWindowOpensWithItsTitleBarOnTheScreen)
{
    // The configuration window comes first, because every later window is opened from it.
    const std::vector<Opened> windows = {
        {"configuration", [] { return static_cast<QWidget*>(MainForm); }, [] { IntroForm->BitBtn1->click(); }},
        {"log", [] { return static_cast<QWidget*>(LogForm); }, [] { MainForm->Button1->click(); }},
        {"history", [] { return static_cast<QWidget*>(createdWindows().historyWindow); }, [] { MainForm->Verlauf1->trigger(); }},
        {"compare", [] { return static_cast<QWidget*>(createdWindows().compare); }, [] { MainForm->Vergleichen1->trigger(); }},
        {"fine-tuning", [] { return static_cast<QWidget*>(AbgleichZKForm); },
         [] {
             // The page holding Button5 is brought to the front first, as a person must do before
             // clicking it.
             MainForm->ColorPanelOC1->setCurrentWidget(MainForm->TabSheetConfig);
             MainForm->Button5->click();
         }},
        {"report preview", previewWindow, [] { MainForm->BtnDrucken->click(); }},
    };
    Journey j;
    j.then("the start window", [] { return connected() && settled(IntroForm); }, [] { expectOnScreen("start", IntroForm); });
    for (const Opened& o : windows) {
        // Each window is opened only when no request awaits its reply and no modal dialog is open,
        // so the click reaches the configuration window.
        j.then(QStringLiteral("open the %1 window").arg(o.name), [] { return idle() && !QApplication::activeModalWidget(); }, o.open)
            .then(QStringLiteral("the %1 window's frame").arg(o.name), [o] { return settled(o.window()); },
                  [o] {
                      expectOnScreen(o.name, o.window());
                      // The configuration window stays open, because the windows that follow are
                      // opened from it.
                      if (o.window() != MainForm)
                          closeLikeWindowManager(o.window());
                  });
    }
    // The start window is closed only once the preview and the fine-tuning window are gone.
    j.then("close the start window", [] { return !previewWindow() && !shown(AbgleichZKForm); },
           [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
}
