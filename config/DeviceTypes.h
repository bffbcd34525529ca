#pragma once
/// The seven device types the program serves, as one table.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace config {

enum class HeaderForm { Standard, OneS };

/// Configuration layouts of the "W"/"R" payloads.
enum class Layout { LedRelay, LedAnalog, Opto, Analog };

struct DeviceTypeInfo {
    int index;                       ///< item index of the start window's device list
    std::string_view listText;       ///< text in the device list
    std::uint8_t code;               ///< device code on the wire
    std::string_view reportedName;   ///< status-bar text for a device that reports this code
    std::string_view reportName;     ///< name in printed reports
    HeaderForm header;
    Layout layout;
    int payloadLength;               ///< length of the "W" payload, kind byte and checksum included
    bool is1000mS;                   ///< live values of these types ignore the range bits
};

inline constexpr std::array<DeviceTypeInfo, 7> kDeviceTypes{{
    {0, "KRT-LED", 1, "KRT-LED ", "KRT-LED", HeaderForm::Standard, Layout::LedRelay, 53, false},
    {1, "KRT-2x Analog", 8, "KRT-2x Analog", "KRT-2x Analog", HeaderForm::Standard, Layout::LedAnalog, 36, false},
    {2, "KRT-2x Optorelais", 3, "KRT-2x Optorelais", "KRT-2x Optorelais", HeaderForm::Standard, Layout::Opto, 32,
     false},
    {3, "KRT-2x Analog 1000mS", 7, "KRT-2x Analog 1000mS", "KRT-2x Analog 1000mS", HeaderForm::OneS,
     Layout::LedAnalog, 36, true},
    {4, "KRT-LED-1000mS", 11, "KRT-LED 1000mS", "KRT-LED 1000mS", HeaderForm::OneS, Layout::LedRelay, 53, true},
    {5, "TQ47 / TQRB58", 9, "TQ-2x Analog", "TQ47", HeaderForm::Standard, Layout::Analog, 20, false},
    {6, "TQ47-1000mS", 10, "TQ-2x Analog 1000mS", "TQ47 1000mS", HeaderForm::OneS, Layout::Analog, 20, true},
}};

/// The row of a device code, or nothing for a code that is no device code (0, 2, 4, 5, 6, 12..).
constexpr const DeviceTypeInfo* deviceByCode(int code)
{
    for (const auto& d : kDeviceTypes)
        if (d.code == code)
            return &d;
    return nullptr;
}

/// The row of a device-list index 0..6, or nothing.
constexpr const DeviceTypeInfo* deviceByIndex(int index)
{
    return index >= 0 && index < static_cast<int>(kDeviceTypes.size()) ? &kDeviceTypes[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

} // namespace config
