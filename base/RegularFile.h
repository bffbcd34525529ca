#pragma once
/// Reading a file the user named (command line, hand-over, file menu, the command-line tool) without
/// trusting what lies under the name: only a regular file is read, opened without blocking (a pipe in
/// its place cannot hold the program) and read at most to a limit (a device in its place cannot fill
/// the memory). The parsing of what was read stays in config/, which does no I/O.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace files {

/// What reading a file found.
struct FileRead {
    enum class Status {
        Read,         ///< bytes hold the whole file
        Missing,      ///< nothing of that name
        NotRegular,   ///< a folder, device, pipe or socket (a symbolic link to one included)
        TooLarge,     ///< above the limit; size says how large it was seen
        Unreadable,   ///< it could not be opened or read; error says why
    };
    Status status = Status::Missing;
    QByteArray bytes;
    qint64 size = 0;
    QString error;

    bool ok() const { return status == Status::Read; }
};

/// Reads a file whole when it is a regular file of at most limit bytes. A file that grows past the
/// limit while it is read counts as too large; nothing beyond limit + 1 bytes is ever read.
FileRead readRegularFile(const QString& path, qint64 limit);

/// Whether something of that name exists and is no regular file (a symbolic link is followed): a
/// folder, a device, a pipe, a socket, or a link to one of them.
bool existsButNotRegular(const QString& path);

/// Why a file was not read, as the end of a message naming it ("„%1“ wird nicht geladen: …"), in the
/// language in force: the wording for NotRegular and Unreadable; empty for the others, whose wording
/// (too large, missing) the callers already have.
QString notReadText(const FileRead& read);

} // namespace files
