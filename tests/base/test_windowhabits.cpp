// Habits every window shares: it fits its screen, Enter presses the focused button, number fields say
// their allowed range.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "base/Controls.h"
#include "base/EnterKey.h"
#include "base/NumberFormat.h"
#include "base/WindowFit.h"

namespace {
struct FitCase {
    const char* name;
    QRect frame;
    QRect expected;
};

// The room a window may take, here 1366 by 720 pixels.
const QRect kLaptop(0, 0, 1366, 720);
} // namespace

class FitIntoRoom : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitIntoRoom, SizeAndPlace)
{
    EXPECT_EQ(fitIntoRoom(GetParam().frame, kLaptop), GetParam().expected);
}

// A frame that is too tall is cut to 720 and moved up to y 0. The log window at x 850 and 1090
// wide would end at 1940, so it moves to 1366 − 1090 = 276. A frame at 1000 and 500 wide moves to
// 866, a negative y becomes 0, and a width of 2000 shrinks to 1366 at x 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitIntoRoom,
    ::testing::Values(FitCase{"FitsAsItIs", QRect(100, 50, 933, 600), QRect(100, 50, 933, 600)},
                      FitCase{"TooTallShrinksAndMovesUp", QRect(200, 40, 933, 930), QRect(200, 0, 933, 720)},
                      FitCase{"LogWindowBesideTheStartWindow", QRect(850, 100, 1090, 805), QRect(276, 0, 1090, 720)},
                      FitCase{"OffTheRightEdgeMovesIn", QRect(1000, 100, 500, 300), QRect(866, 100, 500, 300)},
                      FitCase{"AboveTheTopMovesDown", QRect(10, -40, 300, 200), QRect(10, 0, 300, 200)},
                      FitCase{"WiderThanTheScreen", QRect(-30, 10, 2000, 300), QRect(0, 10, 1366, 300)}),
    [](const auto& p) { return std::string(p.param.name); });

// The window is placed far off and made taller than any screen. Its frame, decoration included,
// must then fit the available area of its screen.
TEST(FitOnScreen, AWindowTallerThanItsScreenOpensWhollyOnIt)
{
    QWidget w;
    w.resize(1090, 4000);
    w.move(5000, 5000);
    fitOnScreen(&w);
    const QRect room = w.screen()->availableGeometry();
    const QMargins deco = windowDecoration(&w);
    EXPECT_LE(w.height() + deco.top() + deco.bottom(), room.height());
    EXPECT_TRUE(room.contains(QRect(w.pos(), w.size().grownBy(deco))));
}

// A window that already fits keeps both its size and its place.
TEST(FitOnScreen, AWindowThatFitsStaysAsItIs)
{
    QWidget w;
    w.resize(300, 200);
    w.move(40, 60);
    fitOnScreen(&w);
    EXPECT_EQ(w.size(), QSize(300, 200));
    EXPECT_EQ(w.pos(), QPoint(40, 60));
}

namespace {
struct EnterCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool inDialog;
    // The number of clicks the focused button must receive.
    int clicks;
};
} // namespace

class EnterKey : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterKey, PressesTheFocusedButtonOnce)
{
    const EnterCase& c = GetParam();
    // The Enter handling is set up on the application before the window is built.
    pressFocusedButtonsWithEnter(*qApp);
    QWidget plain;
    QDialog dialog;
    QWidget* window = c.inDialog ? static_cast<QWidget*>(&dialog) : &plain;
    auto* layout = new QVBoxLayout(window);
    auto* first = new QPushButton(QStringLiteral("Lesen"));
    auto* second = new QPushButton(QStringLiteral("Schreiben"));
    layout->addWidget(first);
    layout->addWidget(second);
    int firstClicks = 0, secondClicks = 0;
    QObject::connect(first, &QPushButton::clicked, [&] { ++firstClicks; });
    QObject::connect(second, &QPushButton::clicked, [&] { ++secondClicks; });
    window->show();
    QApplication::setActiveWindow(window);
    // Focus goes to the second button, so a press that reached the first button would fail the
    // check on first clicks.
    second->setFocus();
    QTest::keyClick(second, static_cast<Qt::Key>(c.key), c.modifiers);
    EXPECT_EQ(secondClicks, c.clicks);
    EXPECT_EQ(firstClicks, 0) << "only the focused button";
}

// Return, keypad Enter and Space each press once, Ctrl+Return does not press, and Return in a
// dialog presses only once.
INSTANTIATE_TEST_SUITE_P(
    Keys, EnterKey,
    ::testing::Values(EnterCase{"Return", Qt::Key_Return, Qt::NoModifier, false, 1},
                      EnterCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, false, 1},
                      EnterCase{"Space", Qt::Key_Space, Qt::NoModifier, false, 1},
                      EnterCase{"CtrlReturnIsNoPress", Qt::Key_Return, Qt::ControlModifier, false, 0},
                      EnterCase{"ReturnInADialogOnceAsQtDoes", Qt::Key_Return, Qt::NoModifier, true, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Numbers use a decimal comma and a thousands dot, joined by an ellipsis, with the unit after a
// blank. Zero decimals gives whole numbers, and with no unit nothing follows.
TEST(RangeHint, NumberFieldsTellTheirAllowedRange)
{
    EXPECT_EQ(rangeHint(0, 100, 1, QStringLiteral("µS")), QStringLiteral("0,0 … 100,0 µS"));
    EXPECT_EQ(rangeHint(-20, 20, 1, QStringLiteral("%")), QStringLiteral("-20,0 … 20,0 %"));
    EXPECT_EQ(rangeHint(0, 5000, 0, QString()), QStringLiteral("0 … 5.000"));
}

/* The arrow keys on a sheet's tabs skip the sheets the device type hides, in the direction pressed. */
TEST(SkipHiddenTabs, ArrowKeysLandOnlyOnShownSheets)
{
    QTabWidget tabs;
    for (const char* name : {"A", "B", "C", "D", "E"})
        tabs.addTab(new QWidget, QString::fromLatin1(name));
    tabs.setTabVisible(1, false);
    tabs.setTabVisible(3, false);
    // Sheets B and D (indexes 1 and 3) are hidden before the arrow-key handling is attached.
    SkipHiddenTabs(&tabs);
    tabs.show();
    QApplication::setActiveWindow(&tabs);
    tabs.tabBar()->setFocus();
    struct Step {
        Qt::Key key;
        int expected;
    };
    // Starting at 0, Right goes to 2 and then 4, and Left goes back to 2 and then 0, each step
    // skipping a hidden sheet.
    for (const Step s : {Step{Qt::Key_Right, 2}, Step{Qt::Key_Right, 4}, Step{Qt::Key_Left, 2}, Step{Qt::Key_Left, 0}}) {
        QTest::keyClick(tabs.tabBar(), s.key);
        EXPECT_EQ(tabs.currentIndex(), s.expected) << s.key;
    }
}
