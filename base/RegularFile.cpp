// Reading a named file only when it is a regular file, bounded; see RegularFile.h.
#include "base/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Messages.h"

namespace files {
namespace {
// strerror gives the C library's text for the error number, decoded from the local 8-bit encoding.
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

/* Reads up to limit + 1 bytes in pieces; false with errno set on a read error. */
bool readBounded(int fd, qint64 limit, QByteArray& bytes)
{
    constexpr qint64 kPiece = 64 * 1024;
    // The one byte beyond the limit is what lets the caller tell a file that grew past the limit
    // from one exactly at it.
    const qint64 most = limit + 1;
    for (;;) {
        const qint64 room = std::min(kPiece, most - bytes.size());
        // Room reaches 0 once limit + 1 bytes are held, which ends the read without looking for
        // the end of the file.
        if (room <= 0)
            return true;
        const qsizetype before = bytes.size();
        // The buffer is grown before the read and cut back to what arrived, so bytes never holds
        // unread space.
        bytes.resize(before + room);
        const ssize_t got = ::read(fd, bytes.data() + before, static_cast<size_t>(room));
        // A read interrupted by a signal is undone and retried.
        if (got < 0 && errno == EINTR) {
            bytes.resize(before);
            continue;
        }
        bytes.resize(before + std::max<ssize_t>(got, 0));
        if (got < 0)
            return false;
        // A read of 0 bytes means the end of the file.
        if (got == 0)
            return true;
    }
}
} // namespace

FileRead readRegularFile(const QString& path, qint64 limit)
{
    FileRead result;
    /* Without blocking: opening a pipe waits for a writer otherwise, and it is refused anyway. */
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // Only a missing name counts as Missing; every other open error, such as missing
        // permission, counts as Unreadable.
        result.status = error == ENOENT ? FileRead::Status::Missing : FileRead::Status::Unreadable;
        result.error = systemError(error);
        return result;
    }
    struct stat info {};
    // fstat on the open descriptor checks the very object that will be read, not whatever the name
    // points to later.
    if (::fstat(fd, &info) != 0) {
        result.status = FileRead::Status::Unreadable;
        result.error = systemError(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.status = FileRead::Status::NotRegular;
    } else if (info.st_size > limit) {
        result.status = FileRead::Status::TooLarge;
        result.size = info.st_size;
    } else if (!readBounded(fd, limit, result.bytes)) {
        result.status = FileRead::Status::Unreadable;
        result.error = systemError(errno);
        // Bytes read before the error are dropped, so bytes is empty unless the status is Read.
        result.bytes.clear();
    } else if (result.bytes.size() > limit) {
        /* It grew while it was read. */
        result.status = FileRead::Status::TooLarge;
        result.size = result.bytes.size();
        result.bytes.clear();
    } else {
        result.status = FileRead::Status::Read;
        result.size = result.bytes.size();
    }
    ::close(fd);
    return result;
}

bool existsButNotRegular(const QString& path)
{
    struct stat info {};
    // stat follows symbolic links, and a name that can't be stat'ed, such as a missing one, gives
    // false.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

QString notReadText(const FileRead& read)
{
    switch (read.status) {
    case FileRead::Status::NotRegular: return ms(Ms::notregular);
    case FileRead::Status::Unreadable: return read.error;
    // Read, Missing and TooLarge give empty text.
    default: return {};
    }
}

} // namespace files
