// gtest main for tests that need widgets: one QApplication for the whole run, headless by default,
// with the per-user settings and data (the configuration history) in temporary folders so that tests
// never touch the user's own.
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
/* KONFIG_TEST_SCREEN=1366x720 runs the tests on one offscreen screen of that size, with window frames. */
bool useTestScreen(const QTemporaryDir& dir)
{
    const auto m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(qEnvironmentVariable("KONFIG_TEST_SCREEN"));
    if (!m.hasMatch())
        return false;
    const QString path = dir.filePath(QStringLiteral("screen.json"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "test", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(m.captured(1), m.captured(2))
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir screenDir;
    if (!useTestScreen(screenDir) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
