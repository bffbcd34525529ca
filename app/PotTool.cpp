// Writes the translation template from the program's own key table: creates the program's windows
// (headless, with settings in a temporary folder and no device; the log window with the simulator's
// panel), collects every key with its German
// text, and writes into the given languages folder
//   konfigsoftware.pot      every key with its German text as msgid,
//   konfigsoftware.de.po    the German catalog, identical to the defaults,
//   every other catalog     refreshed: new keys added untranslated, translations of changed German
//                           texts marked fuzzy, keys that are gone dropped.
// Every file gets a complete header: the program's version, the template's creation date (new only
// when the template's content changes), the revision date, translator and team.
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
#include "base/Version.h"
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

std::string readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

std::vector<i18n::KeyText> collectKeys()
{
    QTemporaryDir noLanguages;
    setLanguageSource({noLanguages.path(), QString::fromLatin1(kName)});
    sim::SimHidPort simulator;
    simulator.setPlugged(false);
    simulator.init();
    ProgramWindows windows;
    CreateWindows(windows, simulator);
    windows.log->addSimulatorPanel(simulator);
    auto keys = ProgramKeyTable();
    DestroyWindows(windows);
    simulator.exit();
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
    const std::string version = GetFileVersion().toStdString();
    const std::string now = QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd hh:mm+0000").toStdString();

    /* The template keeps its date while its content stays the same. */
    const QString potPath = folder + "/konfigsoftware.pot";
    const std::string oldPot = readText(potPath);
    const auto oldPotRead = i18n::readPoFile(potPath.toStdString());
    const std::string oldCreation = oldPotRead.ok() ? i18n::headerField(oldPotRead.catalog.header, "POT-Creation-Date") : "";
    const auto potText = [&](const std::string& date) {
        return i18n::templateText(keys, i18n::poHeader({version, date, date, ""}));
    };
    i18n::PoText pot = potText(oldCreation.empty() ? now : oldCreation);
    std::string creation = oldCreation.empty() ? now : oldCreation;
    if (pot.ok() && pot.text != oldPot) {
        pot = potText(now);
        creation = now;
    }
    bool ok = writeIfChanged(potPath, pot);

    /* The German catalog is the defaults; it is revised whenever its content changes. */
    std::map<std::string, i18n::Translation> german;
    for (const auto& k : keys)
        german[k.key] = {k.german, false};
    const QString dePath = folder + "/konfigsoftware.de.po";
    const std::string oldGerman = readText(dePath);
    const auto oldGermanRead = i18n::readPoFile(dePath.toStdString());
    const std::string oldRevision = oldGermanRead.ok() ? i18n::headerField(oldGermanRead.catalog.header, "PO-Revision-Date") : "";
    const auto germanText = [&](const std::string& revision) {
        return i18n::catalogText(keys, i18n::poHeader({version, creation, revision, "de"}), german);
    };
    i18n::PoText de = germanText(oldRevision.empty() ? now : oldRevision);
    if (de.ok() && de.text != oldGerman)
        de = germanText(now);
    ok = writeIfChanged(dePath, de) && ok;

    /* Other catalogs are the translators': their header keeps its revision, translator and team, and
       gets the version and the template's date; fields it lacks are added. */
    for (const auto& file : i18n::findTranslationFiles(folder.toStdString(), kName)) {
        if (file.fileName == "konfigsoftware.de.po" || QFileInfo(QString::fromStdString(file.path)).absolutePath() != folder)
            continue;
        const auto read = i18n::readPoFile(file.path);
        if (!read.ok()) {
            std::fprintf(stderr, "%s\n", read.error.c_str());
            ok = false;
            continue;
        }
        const std::string complete = i18n::poHeader({version, creation, now, file.code});
        std::string header = read.catalog.header;
        for (const char* field : {"Report-Msgid-Bugs-To", "PO-Revision-Date", "Last-Translator", "Language-Team", "Language"})
            if (i18n::headerField(header, field).empty())
                header = i18n::withHeaderField(header, field, i18n::headerField(complete, field));
        header = i18n::withHeaderField(header, "Project-Id-Version", i18n::headerField(complete, "Project-Id-Version"));
        header = i18n::withHeaderField(header, "POT-Creation-Date", creation);
        ok = writeIfChanged(QString::fromStdString(file.path),
                            i18n::catalogText(keys, header, i18n::carriedOver(keys, read.catalog))) && ok;
    }
    return ok ? 0 : 1;
}
