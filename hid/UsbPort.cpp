/*
 * Finds a stable name for a hidraw node by resolving its class/hidraw link in sysfs and walking up
 * the real device path to the first folder named bus-port[.port…]. isUsbDeviceName checks that
 * name shape, using isDigits for each numeric part.
 */
#include "hid/UsbPort.h"

#include <system_error>

namespace hid {
namespace {
// An empty part is not digits, so names such as "1-" or "-2" and "1-2..3" are rejected.
bool isDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

bool isUsbDeviceName(std::string_view name)
{
    // "3-1.4.2": the bus "3" is digits, then "1", "4" and "2" pass one after another. "1-2:1.0"
    // fails on "2:1", and "usb1" has no dash.
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || !isDigits(name.substr(0, dash)))
        return false;
    std::string_view ports = name.substr(dash + 1);
    while (true) {
        const auto dot = ports.find('.');
        if (!isDigits(ports.substr(0, dot)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        ports.remove_prefix(dot + 1);
    }
}

std::string usbPortOfHidraw(const std::filesystem::path& sysRoot, std::string_view node)
{
    const auto slash = node.rfind('/');
    const std::string name(slash == std::string_view::npos ? node : node.substr(slash + 1));
    // "/dev/hidraw3" gives the name "hidraw3" and the number "3"; a bare "hidraw" leaves an empty
    // number and is rejected.
    if (name.rfind("hidraw", 0) != 0 || !isDigits(std::string_view(name).substr(6)))
        return {};
    std::error_code ec;
    /* class/hidraw/hidrawN is a link into the device tree; its real place names every parent. */
    std::filesystem::path dir = std::filesystem::canonical(sysRoot / "class" / "hidraw" / name, ec);
    if (ec)
        return {};
    // The root is made canonical so it compares equal to the canonical parents. The walk stops
    // there or at the filesystem root, never naming a folder above sysRoot.
    const std::filesystem::path root = std::filesystem::canonical(sysRoot, ec);
    for (; !ec && dir.has_relative_path() && dir != root; dir = dir.parent_path())
        if (isUsbDeviceName(dir.filename().string()))
            return "USB " + dir.filename().string();
    return {};
}

} // namespace hid
