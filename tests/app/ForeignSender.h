#pragma once
// A hand-over sent by another user: a child process that takes the user id of "nobody", connects to the
// running program's socket and sends a message. Needs root; the caller opens the socket's folder to it.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace foreign {

constexpr uid_t Nobody = 65534;

/// The child's exit codes.
enum Exit { ClosedUnconfirmed = 0, Confirmed = 1, NotConnected = 2, NoOtherUser = 3 };

/// Forks the sender and returns its process id; its exit code says how the program answered.
inline pid_t sendAsNobody(const QString& socketPath, const QByteArray& message)
{
    sockaddr_un a {};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, QFile::encodeName(socketPath).constData(), sizeof a.sun_path - 1);
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
        ::_exit(NoOtherUser);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
        ::_exit(NotConnected);
    /* The program may refuse and close before the message is written: no SIGPIPE for that. */
    [[maybe_unused]] const auto n = ::send(fd, message.constData(), static_cast<size_t>(message.size()), MSG_NOSIGNAL);
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    ::_exit(::poll(&p, 1, 8000) == 1 && ::read(fd, &c, 1) <= 0 ? ClosedUnconfirmed : Confirmed);
}

} // namespace foreign
