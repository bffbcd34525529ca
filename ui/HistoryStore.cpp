// The configuration history on disk: written through the configuration file's own writer, each file
// swapped in only when complete, private to the user and never through a symbolic link.
#include "ui/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Messages.h"
#include "base/RegularFile.h"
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
    return files::readRegularFile(path, static_cast<qint64>(config::kMaxConfigFileBytes)).bytes;
}

/* The entries of one device type's folder, in no order. */
void collect(const QString& folder, const config::DeviceTypeInfo& type, std::vector<config::HistoryEntry>& out)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.zav")}, QDir::Files | QDir::NoSymLinks))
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
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

/* Creates a folder and the folders above it that are missing, each for the user alone; an existing
   folder of the history itself is made private too. The reason when it cannot be, else nothing. */
QString makePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    for (qsizetype end = native.indexOf('/', 1); ; end = native.indexOf('/', end + 1)) {
        const QByteArray part = end < 0 ? native : native.left(end);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return ms(Ms::historynofolder);
        if (end < 0)
            break;
    }
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return S_ISLNK(info.st_mode) ? ms(Ms::historylink).arg(QDir::toNativeSeparators(path)) : ms(Ms::historynofolder);
    if ((info.st_mode & 0077) != 0 && info.st_uid == ::geteuid())
        ::chmod(native.constData(), 0700);
    return {};
}

/* Writes a file whole or not at all, for the user alone: a temporary file beside it, renamed to the
   name only when complete and only when nothing has that name. A symbolic link in place of the folder
   or of the name is refused, nothing is written through it. The reason when it was not written. */
QString writeWhole(const QString& folder, const QString& name, const std::string& bytes)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return errno == ELOOP || errno == ENOTDIR ? ms(Ms::historylink).arg(QDir::toNativeSeparators(folder))
                                                  : systemError(errno);
    const QByteArray target = QFile::encodeName(name);
    const QByteArray temporary = "." + target + ".tmp" + QByteArray::number(::getpid());
    QString why;
    const int fd = ::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = systemError(errno);
    } else {
        for (std::size_t done = 0; why.isEmpty() && done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                why = systemError(n < 0 ? errno : ENOSPC);
            else
                done += static_cast<std::size_t>(n);
        }
        if (why.isEmpty() && ::fsync(fd) != 0)
            why = systemError(errno);
        if (::close(fd) != 0 && why.isEmpty())
            why = systemError(errno);
        if (why.isEmpty() && ::renameat2(dir, temporary.constData(), dir, target.constData(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            struct stat info {};
            why = ::fstatat(dir, target.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)
                      ? ms(Ms::historylink).arg(QDir::toNativeSeparators(folder + QLatin1Char('/') + name))
                      : systemError(error);
        }
        if (!why.isEmpty())
            ::unlinkat(dir, temporary.constData(), 0);
    }
    ::close(dir);
    return why;
}

/* The entry among these that was written last: the newest by modification time (a name dated in the
   future does not count as newer), of equal times the newest by name. */
QString lastModified(const std::vector<config::HistoryEntry>& sortedNewestFirst)
{
    QString last;
    QDateTime lastTime;
    for (const auto& e : sortedNewestFirst) {
        const QString path = QString::fromStdString(e.path);
        const QDateTime modified = QFileInfo(path).lastModified();
        if (last.isEmpty() || modified > lastTime) {
            last = path;
            lastTime = modified;
        }
    }
    return last;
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
    /* Compared with the entry written last: the one this store wrote, else the newest on disk by its time. */
    QString& last = m_lastWritten[type.code];
    if (last.isEmpty() || !QFileInfo(last).isFile())
        last = lastModified(own);
    if (!last.isEmpty() && config::repeatsNewest(readAll(last).toStdString(), saved.bytes))
        return Outcome::Repeated;
    if (const QString why = makePrivateFolder(m_root); !why.isEmpty())
        return fail(why);
    if (const QString why = makePrivateFolder(folder); !why.isEmpty())
        return fail(why);

    /* A second entry within the same second gets the next serial, whichever its direction. */
    const config::HistoryTime time = historyTime(at);
    int serial = 1;
    for (const auto& e : own)
        if (e.name.time == time)
            serial = std::max(serial, e.name.serial + 1);
    const QString name = QString::fromStdString(config::historyFileName(time, direction, serial));
    if (const QString why = writeWhole(folder, name, saved.bytes); !why.isEmpty())
        return fail(why);
    last = folder + QLatin1Char('/') + name;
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
    if (const QString why = makePrivateFolder(m_root); !why.isEmpty())
        return fail(why);
    if (const QString why = makePrivateFolder(folder); !why.isEmpty())
        return fail(why);
    const config::HistoryTime time = historyTime(at);
    QString name;
    for (int serial = 1; name.isEmpty() || QFileInfo::exists(folder + QLatin1Char('/') + name); ++serial)
        name = QString::fromStdString(config::loopCheckFileName(time, serial));
    if (const QString why = writeWhole(folder, name, config::loopCheckCsv(check)); !why.isEmpty())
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
