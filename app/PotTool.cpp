// Writes the translation template from the program's own key table: creates the program's windows
// (headless, with settings in a temporary folder and no device; the log window with the simulator's
// panel), collects every key with its German
// text, and writes into the given languages folder
//   konfigsoftware.pot      every key with its German text as msgid,
//   konfigsoftware.de.po    the German catalog, identical to the defaults,
//   every other catalog     refreshed: new keys added untranslated, translations of changed German
//                           texts marked fuzzy, keys that are gone dropped.
// Files whose content stays the same are not touched.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "base/Language.h"
#include "ui/Globals.h"
#include "app/Program.h"
#include "ui/TLogForm.h"
#include "hid/HidPort.h"
#include "i18n/LanguageFiles.h"
#include "i18n/PoCatalog.h"
#include "i18n/PoWriter.h"
#include "sim/SimHidPort.h"

namespace {
constexpr char kName[] = "konfigsoftware";

bool writeIfChanged(const QString& path, const i18n::PoText& written)
{
    if (!written.ok()) {
        std::fprintf(stderr, "%s: not written: %s\n", qPrintable(path), written.error.c_str());
        return false;
    }
    const std::string& text = written.text;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == QByteArray::fromStdString(text))
        return true;
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
        return false;
    }
    std::printf("written: %s\n", qPrintable(path));
    return true;
}

std::vector<i18n::KeyText> collectKeys()
{
    QTemporaryDir noLanguages;
    setLanguageSource({noLanguages.path(), QString::fromLatin1(kName)});
    sim::simSetPlugged(false);
    setHidPort(&sim::simHidPort());
    hidPort().init();
    CreateWindows();
    LogForm->addSimulatorPanel();
    auto keys = ProgramKeyTable();
    DestroyWindows();
    hidPort().exit();
    return keys;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: konfigsoftware-pot <languages folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const auto keys = collectKeys();

    bool ok = writeIfChanged(folder + "/konfigsoftware.pot", i18n::templateText(keys));
    std::map<std::string, i18n::Translation> german;
    for (const auto& k : keys)
        german[k.key] = {k.german, false};
    const auto oldGerman = i18n::readPoFile((folder + "/konfigsoftware.de.po").toStdString());
    const std::string germanHeader =
        oldGerman.ok() && !oldGerman.catalog.header.empty()
            ? oldGerman.catalog.header
            : i18n::catalogHeader("de", QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd hh:mm+0000").toStdString());
    ok = writeIfChanged(folder + "/konfigsoftware.de.po", i18n::catalogText(keys, germanHeader, german)) && ok;

    for (const auto& file : i18n::findTranslationFiles(folder.toStdString(), kName)) {
        if (file.fileName == "konfigsoftware.de.po" || QFileInfo(QString::fromStdString(file.path)).absolutePath() != folder)
            continue;
        const auto read = i18n::readPoFile(file.path);
        if (!read.ok()) {
            std::fprintf(stderr, "%s\n", read.error.c_str());
            ok = false;
            continue;
        }
        ok = writeIfChanged(QString::fromStdString(file.path),
                            i18n::catalogText(keys, read.catalog.header, i18n::carriedOver(keys, read.catalog))) && ok;
    }
    return ok ? 0 : 1;
}
