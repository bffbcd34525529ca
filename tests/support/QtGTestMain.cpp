// gtest main for tests that need widgets: one QApplication for the whole run, headless by default,
// with a home of its own: settings, data (the configuration history), cache and runtime folder in a
// temporary folder, its own user name and instance key, so that tests never touch the user's own and
// tests running at the same time (ctest -j) never share anything.
#include <QApplication>
#include <QDir>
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
/* HOME and the XDG folders in one temporary folder (the runtime folder private, as the XDG rules ask);
   the user name and the instance key carry the process id, which no test running alongside shares. */
bool ownHome(const QString& home)
{
    const QByteArray id = "konfig-test-" + QByteArray::number(QCoreApplication::applicationPid());
    const QDir dir(home);
    for (const char* folder : {"config", "data", "cache", "runtime"})
        if (!dir.mkpath(QLatin1String(folder)))
            return false;
    if (!QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("runtime")).toLocal8Bit());
    qputenv("USER", id);
    qputenv("LOGNAME", id);
    qputenv("KONFIG_INSTANCE_KEY", id);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir screenDir;
    if (!useTestScreen(screenDir) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid() || !ownHome(home.path()))
        return 1;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
