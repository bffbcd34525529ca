#pragma once
/// The CSV log of batch and gang, appended to line by line and synced, so that no unit goes unlogged.
#include <QFile>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CliTexts.h"
#include "base/Messages.h"
#include "cli/Tool.h"

namespace cli {

/// A CSV field: quoted when it holds a separator, a quote or a line break.
inline QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

inline QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

/// The batch's CSV log, appended to line by line. A line that cannot be written whole and to the disk
/// (a full disk) is a failure, so that no unit goes unlogged.
class BatchLog {
public:
    BatchLog() = default;
    BatchLog(const BatchLog&) = delete;
    BatchLog& operator=(const BatchLog&) = delete;
    ~BatchLog()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    /// Opens the log for appending, without waiting: a pipe without a reader is refused at once, and
    /// anything but a regular file or a character device (a terminal, /dev/null) after opening.
    Failure open(const QString& name)
    {
        m_name = name;
        m_fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
        /* A pipe without a reader cannot be opened without waiting: it is no file for the log. */
        if (m_fd < 0)
            return {FileFault, cl(Cl::lognotwritten).arg(name, errno == ENXIO ? ms(Ms::notregular) : systemError(errno))};
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            return {FileFault, cl(Cl::lognotwritten).arg(name, systemError(errno))};
        if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode))
            return {FileFault, cl(Cl::lognotwritten).arg(name, ms(Ms::notregular))};
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        m_regular = S_ISREG(info.st_mode);
        m_fresh = !m_regular || info.st_size == 0;
        return {};
    }
    /// Whether the log is new (or no file), so that it needs its header.
    bool fresh() const { return m_fresh; }

    Failure append(const QStringList& fields)
    {
        QStringList quoted;
        for (const QString& f : fields)
            quoted << csvField(f);
        const QByteArray line = (quoted.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
        for (qsizetype done = 0; done < line.size();) {
            const ssize_t n = ::write(m_fd, line.constData() + done, static_cast<size_t>(line.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return failed(n < 0 ? errno : ENOSPC);
            done += n;
        }
        /* On the disk before the next unit is programmed; a device has nothing to sync. */
        if (m_regular && ::fsync(m_fd) != 0)
            return failed(errno);
        return {};
    }

private:
    Failure failed(int error) const { return {FileFault, cl(Cl::logfailed).arg(m_name, systemError(error))}; }

    QString m_name;
    int m_fd = -1;
    bool m_regular = false;
    bool m_fresh = false;
};

} // namespace cli
