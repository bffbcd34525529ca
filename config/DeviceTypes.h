#pragma once
/// The seven device types the program serves, as one table.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace config {

enum class HeaderForm { Standard, OneS };

/// The configuration sheets of the configuration window, one bit each, in page order.
namespace sheet {
inline constexpr unsigned kConfig = 1U << 0, kConfig1S = 1U << 1, kTemperature = 1U << 2, kLed = 1U << 3,
                          kRelay = 1U << 4, kOpto1 = 1U << 5, kOpto2 = 1U << 6, kPiezo = 1U << 7,
                          kAnalog1 = 1U << 8, kAnalog2 = 1U << 9;
} // namespace sheet

/// Configuration layouts of the "W"/"R" payloads.
enum class Layout { LedRelay, LedAnalog, Opto, Analog };

/// The log lines a type writes about its configuration, beyond those every type writes.
struct ConfigLog {
    bool sentEndValue = false;       ///< sending: "Endwert: " and the range end value, into the log window
    bool analogEnds = false;         ///< sending and receiving: "Endwert AN1: ", "Endwert AN2: "
    bool sentCrcToIntro = false;     ///< sending: "CRC Soll: " into the start window's log, not the log window's
    bool sentCrcAsKonfig = false;    ///< sending: "CRC Konfig: " into the sent-configuration checksums instead
    bool receivedEndValue = false;   ///< receiving: "Endwert: " and the received range end value
    bool receivedCrcSoll = false;    ///< a received configuration's checksum error says "CRC Soll: ", not "CRC Empf. Soll: "
};

struct DeviceTypeInfo {
    int index;                       ///< item index of the start window's device list
    std::string_view listText;       ///< text in the device list
    std::uint8_t code;               ///< device code on the wire
    std::string_view reportedName;   ///< status-bar text for a device that reports this code
    std::string_view reportName;     ///< name in printed reports
    HeaderForm header;
    Layout layout;
    bool is1000mS;                   ///< live values of these types ignore the range bits
    unsigned sheets;                 ///< sheet:: bits shown for this type
    int activePage;                  ///< page selected when the sheets are shown
    ConfigLog log;                   ///< its configuration log lines
    /// File-name prefix of its report templates; the 1000mS LED type shares the TQ family's templates.
    std::string_view reportTemplatePrefix;

    /// Length of the "W" payload, kind byte and checksum included: its layout's (config/Payload.h).
    constexpr int payloadLength() const noexcept;
};

inline constexpr std::array<DeviceTypeInfo, 7> kDeviceTypes{{
    {0, "KRT-LED", 1, "KRT-LED ", "KRT-LED", HeaderForm::Standard, Layout::LedRelay, false,
     sheet::kConfig | sheet::kLed | sheet::kRelay | sheet::kPiezo | sheet::kAnalog1, 0,
     {.sentCrcToIntro = true, .receivedEndValue = true, .receivedCrcSoll = true}, "krt_lf_led_"},
    {1, "KRT-2x Analog", 8, "KRT-2x Analog", "KRT-2x Analog", HeaderForm::Standard, Layout::LedAnalog, false,
     sheet::kConfig | sheet::kLed | sheet::kAnalog1 | sheet::kAnalog2, 0,
     {.receivedCrcSoll = true}, "krt_lf_2i_"},
    {2, "KRT-2x Optorelais", 3, "KRT-2x Optorelais", "KRT-2x Optorelais", HeaderForm::Standard, Layout::Opto,
     false, sheet::kConfig | sheet::kOpto1 | sheet::kOpto2, 0,
     {.sentEndValue = true, .sentCrcAsKonfig = true, .receivedEndValue = true}, "krt_lf_opto_"},
    {3, "KRT-2x Analog 1000mS", 7, "KRT-2x Analog 1000mS", "KRT-2x Analog 1000mS", HeaderForm::OneS,
     Layout::LedAnalog, true, sheet::kConfig1S | sheet::kLed | sheet::kAnalog1 | sheet::kAnalog2, 1,
     {.sentEndValue = true, .receivedEndValue = true}, "krt_lf_2i_"},
    {4, "KRT-LED-1000mS", 11, "KRT-LED 1000mS", "KRT-LED 1000mS", HeaderForm::OneS, Layout::LedRelay, true,
     sheet::kConfig1S | sheet::kLed | sheet::kRelay | sheet::kPiezo | sheet::kAnalog1, 1,
     {.sentCrcToIntro = true, .receivedEndValue = true, .receivedCrcSoll = true}, "tq_lf_led_"},
    {5, "TQ47 / TQRB58", 9, "TQ-2x Analog", "TQ47", HeaderForm::Standard, Layout::Analog, false,
     sheet::kConfig | sheet::kTemperature | sheet::kAnalog1 | sheet::kAnalog2, 0,
     {}, "tq_lf_2i_"},
    {6, "TQ47-1000mS", 10, "TQ-2x Analog 1000mS", "TQ47 1000mS", HeaderForm::OneS, Layout::Analog, true,
     sheet::kConfig1S | sheet::kTemperature | sheet::kAnalog1 | sheet::kAnalog2, 1,
     {.sentEndValue = true, .analogEnds = true, .receivedEndValue = true}, "tq_lf_2i_"},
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
