#pragma once
/// Where a HID unit is plugged in, by the USB port its hidraw node hangs off in sysfs: the name stays
/// the same across replugs, while the hidraw node's number changes at each one.
#include <filesystem>
#include <string>
#include <string_view>

namespace hid {

/// The USB port of a hidraw node ("/dev/hidraw3" or "hidraw3"), e.g. "USB 1-2.3", from the sysfs tree
/// under sysRoot (normally "/sys"): the node's device in class/hidraw, walked up to the nearest USB
/// device (a folder named bus-port[.port…]). Empty when the node is no USB device or not there.
std::string usbPortOfHidraw(const std::filesystem::path& sysRoot, std::string_view node);

/// True for a sysfs folder name of a USB device: "1-2", "3-1.4.2" (not a hub "usb1", not an
/// interface "1-2:1.0").
bool isUsbDeviceName(std::string_view name);

} // namespace hid
