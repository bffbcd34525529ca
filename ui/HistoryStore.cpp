// The configuration history on disk: written through the configuration file's own writer, each file
// swapped in only when complete.
#include "ui/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "base/Messages.h"
#include "base/Settings.h"
#include "base/Strings.h"
#include "base/Version.h"
#include "config/ConfigFile.h"

namespace {
config::HistoryTime historyTime(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(static_cast<qint64>(config::kMaxConfigFileBytes) + 1) : QByteArray();
}

/* The entries of one device type's folder, in no order. */
void collect(const QString& folder, const config::DeviceTypeInfo& type, std::vector<config::HistoryEntry>& out)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.zav")}, QDir::Files))
        if (const auto parsed = config::parseHistoryFileName(name.toStdString()))
            out.push_back({&type, *parsed, dir.filePath(name).toStdString()});
}
} // namespace

HistoryStore::HistoryStore(QString root, QObject* parent) : QObject(parent), m_root(std::move(root))
{
    if (m_root.isEmpty())
        /* Beside the program's settings, under the same organisation and program names. */
        m_root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
                 + QLatin1String(settings::kOrganisation) + QLatin1Char('/') + QLatin1String(settings::kApplication)
                 + QStringLiteral("/Verlauf");
}

QString HistoryStore::folderOf(const config::DeviceTypeInfo& type) const
{
    return m_root + QLatin1Char('/') + toQString(config::historyFolderName(type));
}

std::vector<config::HistoryEntry> HistoryStore::entries() const
{
    std::vector<config::HistoryEntry> out;
    for (const auto& type : config::kDeviceTypes)
        collect(folderOf(type), type, out);
    config::sortNewestFirst(out);
    return out;
}

namespace {
/* Writes a file whole or not at all; the reason when it could not be written, else nothing. */
QString writeWhole(const QString& path, const std::string& bytes)
{
    QSaveFile file(path);
    const auto size = static_cast<qint64>(bytes.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), size) != size || !file.commit())
        return file.errorString();
    return {};
}
} // namespace

HistoryStore::Outcome HistoryStore::record(const config::DeviceTypeInfo& type, const config::ItemStore& items,
                                           config::HistoryDirection direction, const QDateTime& at)
{
    const QString folder = folderOf(type);
    const auto fail = [&](const QString& why) {
        emit failed(ms(Ms::historyfailed).arg(QDir::toNativeSeparators(folder), why));
        return Outcome::Failed;
    };
    const config::SaveResult saved = config::saveConfigFile(type, items, {}, GetFileVersion().toStdString());
    if (!saved.ok())
        return fail(saved.error ? QString::fromStdString(saved.error->text) : toQString(saved.valueError));

    std::vector<config::HistoryEntry> own;
    collect(folder, type, own);
    config::sortNewestFirst(own);
    if (!own.empty() && config::repeatsNewest(readAll(QString::fromStdString(own.front().path)).toStdString(), saved.bytes))
        return Outcome::Repeated;
    if (!QDir().mkpath(folder))
        return fail(ms(Ms::historynofolder));

    /* A second entry within the same second gets the next serial, whichever its direction. */
    const config::HistoryTime time = historyTime(at);
    int serial = 1;
    for (const auto& e : own)
        if (e.name.time == time)
            serial = std::max(serial, e.name.serial + 1);
    if (const QString why = writeWhole(folder + QLatin1Char('/') + QString::fromStdString(config::historyFileName(time, direction, serial)),
                                       saved.bytes);
        !why.isEmpty())
        return fail(why);
    emit changed();
    return Outcome::Stored;
}

HistoryStore::Outcome HistoryStore::recordLoopCheck(const config::DeviceTypeInfo& type, const config::LoopCheck& check,
                                                    const QDateTime& at)
{
    const QString folder = folderOf(type);
    const auto fail = [&](const QString& why) {
        emit failed(ms(Ms::loopcsvfailed).arg(QDir::toNativeSeparators(folder), why));
        return Outcome::Failed;
    };
    if (!QDir().mkpath(folder))
        return fail(ms(Ms::historynofolder));
    const config::HistoryTime time = historyTime(at);
    QString path;
    for (int serial = 1; path.isEmpty() || QFileInfo::exists(path); ++serial)
        path = folder + QLatin1Char('/') + QString::fromStdString(config::loopCheckFileName(time, serial));
    if (const QString why = writeWhole(path, config::loopCheckCsv(check)); !why.isEmpty())
        return fail(why);
    return Outcome::Stored;
}

bool HistoryStore::remove(const config::HistoryEntry& entry)
{
    const bool removed = QFile::remove(QString::fromStdString(entry.path));
    if (removed)
        emit changed();
    return removed;
}
