#pragma once
/// The simulated transmitter: a device model that answers requests like the real one,
/// so the program, its tests and its benchmarks run without hardware.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Frame.h"
#include "protocol/Requests.h"

namespace sim {

/// Switches for faults. All off by default.
struct Faults {
    bool silent = false;          ///< requests get no reply
    bool badFrameCrc = false;     ///< replies carry a wrong frame checksum
    bool badConfigCrc = false;    ///< "R"/"W" replies carry a wrong configuration checksum
    bool errorReply = false;      ///< every request is answered with kind "E"
    int otherDeviceCode = 0;      ///< when not 0, replies carry this device code in byte 3
    bool bangReply = false;       ///< every request is answered with kind "!"
};

/// What the output tests last asked for; the values that hand an output back to the measurement
/// are the initial ones.
struct OutputTests {
    std::array<std::uint8_t, 2> analogLevel{250, 250}; ///< "T","A": level in 0.1 mA per output; 250 = measured value
    std::uint8_t relayFrequency = 255;                 ///< "T","O": Hz; 255 = measured value
};

/// The device code named by the text of KONFIG_SIMULATOR ("1", "3", "7", "8", "9", "10" or "11"),
/// or nothing for any other text.
std::optional<std::uint8_t> parseDeviceCode(std::string_view text);

/// The device codes of a comma-separated list, one simulated unit each ("8,8,1"; blanks around an
/// entry are allowed), or nothing when an entry is no device code or the list is empty.
std::optional<std::vector<std::uint8_t>> parseDeviceCodes(std::string_view text);

class SimTransmitter {
public:
    /// deviceCode: 1, 3, 7, 8, 9, 10 or 11. Every device code starts with its default configuration.
    explicit SimTransmitter(std::uint8_t deviceCode = 1);

    std::uint8_t deviceCode() const { return m_code; }
    void setDeviceCode(std::uint8_t code) { m_code = code; }
    Faults& faults() { return m_faults; }

    /// One 64-byte request report (without report ID) in, zero or more 64-byte replies out.
    /// A request that is no valid request frame is ignored (no reply). Missing bytes count as 0.
    std::vector<protocol::HidReport> handleRequest(std::span<const std::uint8_t> request);

    /// The stored configuration payload of a device code (kind byte 'W', data, checksum);
    /// empty for a code that is no device code.
    std::vector<std::uint8_t> storedConfig(std::uint8_t code) const;
    /// Replaces a stored configuration as it is, without checks (e.g. to store a broken one).
    void setStoredConfig(std::uint8_t code, std::vector<std::uint8_t> payload);

    /// Valid request frames received so far (the device reports the low 16 bits in "M" replies).
    std::uint32_t framesReceived() const { return m_framesOk; }
    /// Payload of the last valid request frame.
    const std::vector<std::uint8_t>& lastRequest() const { return m_lastRequest; }

    std::int16_t cellConstantCorrection = 0; ///< "T","z" / "T","Z", in 0.1 %
    std::int16_t cableCompensation = 0;      ///< "T","g" / "T","K", in 0.1 Ohm
    OutputTests outputTests;

    /// The state of the outputs, e.g. "Analogausgang 1: 20 mA, Analogausgang 2: Messwert, Relais: Messwert".
    std::string outputStateText() const;
    /// Lines about what the output tests and calibration writes changed, oldest first, since the last call.
    std::vector<std::string> takeLog();

    static std::string manufacturer() { return "ZAV"; }
    static std::string product() { return "KRT Simulator (simulierter Transmitter)"; }

private:
    using Payload = std::vector<std::uint8_t>;

    std::vector<protocol::HidReport> answer(const Payload& request);
    protocol::HidReport reply(const Payload& payload) const;
    Payload liveValues();
    Payload configReply(std::uint8_t kind) const;
    std::vector<protocol::HidReport> writeConfig(const Payload& request);
    Payload checksumStatus() const;
    Payload testRequest(protocol::RequestKind kind, const protocol::RequestArguments& arguments);
    void log(std::string line);

    std::uint8_t m_code;
    Faults m_faults;
    std::map<std::uint8_t, Payload> m_configs;       ///< stored configuration per device code
    std::map<std::uint8_t, std::uint16_t> m_startCrc; ///< configuration checksum at power-on per code
    std::uint32_t m_framesOk = 0;
    std::uint32_t m_liveStep = 0;                    ///< "M" replies so far; drives the live values
    Payload m_lastRequest;
    std::vector<std::string> m_log;
};

} // namespace sim
