// The journal of events not stored yet: a header line, then per event its length on a line of its own
// and its canonical bytes.
#include "store/PendingEvents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace store {
namespace {

// A file must begin with exactly these bytes; read() counts a non-empty file without them as one
// damaged record and takes nothing from it.
constexpr std::string_view kHeader = "konfig-pending 1\n";

// write may accept fewer bytes than asked, so it loops; an interrupted call is retried, and 0 or
// an error ends the loop with false.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

PendingEvents::PendingEvents(const std::string& archiveFile) : m_file(archiveFile + ".pending") {}

std::optional<std::string> PendingEvents::add(const archive::Event& event)
{
    /* Private to the user, never through a link someone else put there. */
    const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::string(std::strerror(errno));
    struct stat st {};
    std::string record;
    // The header goes in only when the file is empty, that is, when this call made it.
    if (::fstat(fd, &st) == 0 && st.st_size == 0)
        record += kHeader;
    const std::string bytes = archive::canonicalBytes(event);
    record += std::to_string(bytes.size());
    record += '\n';
    record += bytes;
    // A 57-byte event adds "57\n" followed by its 57 bytes; it counts as kept only once fsync
    // succeeds.
    const bool ok = writeAll(fd, record) && ::fsync(fd) == 0;
    // errno is saved before close, which can change it.
    const int saved = errno;
    ::close(fd);
    if (!ok)
        return std::string(std::strerror(saved));
    return std::nullopt;
}

// A missing file reads as no events and no damage. A record whose content does not parse is
// counted and skipped, and reading goes on after it.
std::vector<archive::Event> PendingEvents::read(std::size_t* damaged) const
{
    std::vector<archive::Event> out;
    std::size_t bad = 0;
    std::ifstream in(m_file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string_view rest = buffer.view();
    if (rest.starts_with(kHeader)) {
        rest.remove_prefix(kHeader.size());
        while (!rest.empty()) {
            const std::size_t eol = rest.find('\n');
            std::size_t length = 0;
            const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + (eol == std::string_view::npos ? 0 : eol), length);
            // The digits must run right up to the newline, so "12x" fails. With rest "12\nabc",
            // eol is 2 and 6 - 3 = 3 < 12, so the record is cut off and reading stops.
            if (eol == std::string_view::npos || ec != std::errc() || ptr != rest.data() + eol || rest.size() - eol - 1 < length) {
                ++bad;
                break;
            }
            const auto parsed = archive::parseCanonical(rest.substr(eol + 1, length));
            if (const auto* e = std::get_if<archive::Event>(&parsed))
                out.push_back(*e);
            else
                ++bad;
            rest.remove_prefix(eol + 1 + length);
        }
    } else if (!rest.empty()) {
        ++bad;
    }
    if (damaged)
        *damaged = bad;
    return out;
}

bool PendingEvents::empty() const
{
    struct stat st {};
    // A file holding only the header still counts as not empty.
    return ::stat(m_file.c_str(), &st) != 0 || st.st_size == 0;
}

std::optional<std::string> PendingEvents::clear()
{
    // A journal that is already gone counts as cleared.
    if (::unlink(m_file.c_str()) != 0 && errno != ENOENT)
        return std::string(std::strerror(errno));
    return std::nullopt;
}

} // namespace store
