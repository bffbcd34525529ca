/*
 * Answers request frames the way the real transmitter would. handleRequest checks the frame,
 * counts it and applies the fault switches, then answer dispatches on the request kind to
 * liveValues, configReply or writeConfig, checksumStatus or testRequest, and reply wraps each
 * payload into a reply frame. Every known device code keeps its own stored configuration in
 * m_configs, so changing the device code keeps what was written under the old one. Output tests
 * and calibration writes leave lines in a bounded log that takeLog hands out and empties.
 */
#include "sim/SimTransmitter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "config/DeviceTypes.h"
#include "config/Payload.h"
#include "config/Ranges.h"
#include "protocol/Crc16.h"
#include "protocol/LittleEndian.h"
#include "protocol/Requests.h"

namespace sim {

namespace {

using Payload = std::vector<std::uint8_t>;

constexpr std::uint16_t kFirmwareCrc = 0xC35A; // any fixed firmware checksum will do

/// The payload of a valid request frame, or nothing.
std::optional<Payload> requestPayload(std::span<const std::uint8_t> request)
{
    const auto parsed = protocol::parseRequestFrame(request);
    const auto* frame = std::get_if<protocol::ParsedFrame>(&parsed);
    if (!frame)
        return std::nullopt;
    const auto payload = frame->payload.span();
    return Payload(payload.begin(), payload.end());
}

// Little-endian, low byte first: 0x1234 becomes 0x34, 0x12.
void putU16(Payload& p, std::uint16_t v)
{
    p.push_back(static_cast<std::uint8_t>(v & 0xFFu));
    p.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Four bytes, lowest first, by shifting 0, 8, 16 and 24 bits.
void putU32(Payload& p, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        p.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFFu));
}

// Saturates rather than wraps: zero, negatives and NaN (for which v > 0.0 is false) give 0, values
// at or above 4294967295 give the maximum, and anything else is rounded half away from zero, so
// 2.5 becomes 3.
std::uint32_t toU32(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(std::lround(v));
}

// The checksum stored with a configuration is its last two bytes; a payload shorter than two bytes
// yields 0.
std::uint16_t storedChecksum(const Payload& config)
{
    if (config.size() < 2)
        return 0;
    return protocol::le16(config, config.size() - 2);
}

const Payload kOk{'O', 'K'};
const Payload kError{'E'};

/// Range and cell constant of a stored configuration, for plausible live values.
struct LiveRange {
    const config::MeasuringRange* range;
    int rangeFactor;        // 1, 10 or 100; 1 in the 1S form (cell constant fixed at 1)
    std::uint8_t rangeCode; // reported in bits 0 and 1 of the live values: 0, 1 or 2
};

// Falls back to the default standard range with factor 1 and range code 0 when the code is no
// known type or the stored payload's length does not match that type, so a broken configuration
// still gives live values.
LiveRange liveRange(std::uint8_t code, const Payload& config)
{
    const config::DeviceTypeInfo* type = config::deviceByCode(code);
    const auto form = type ? type->header : config::HeaderForm::Standard;
    LiveRange lr{&config::kStandardRanges[config::kDefaultStandardRange], 1, 0};
    if (!type || config.size() != static_cast<std::size_t>(type->payloadLength()))
        return lr;
    config::ItemValues items(*type);
    config::decodeItems(*type, config, items);
    const bool standard = form == config::HeaderForm::Standard;
    if (const auto* r = config::findRange(form, static_cast<int>(items.values[standard ? config::ids::kRange
                                                                                             : config::ids::kRange1S])))
        lr.range = r;
    if (standard) {
        // The last nonzero entry of the cell constant group wins, and its index serves as both the
        // cell constant and the reported range code; the 1S form skips this and keeps factor 1 and
        // code 0.
        std::size_t cell = 0;
        for (std::size_t i = 0; i < config::kCellConstantGroup.size(); ++i)
            if (items.values[config::kCellConstantGroup[i]] != 0)
                cell = i;
        lr.rangeFactor = config::cellMultiplier(static_cast<config::CellConstant>(cell));
        lr.rangeCode = static_cast<std::uint8_t>(cell);
    }
    return lr;
}

/// A tenth-unit value as German text: 200 -> "20", -15 -> "-1,5".
std::string tenths(int value)
{
    // Integer division truncates toward zero, so -5 / 10 gives "0" and the sign would be lost; the
    // next line puts it back. Trace -15: "-1", then -15 % 10 = -5 adds ",5", giving "-1,5"; -5
    // gives "-0,5".
    std::string text = std::to_string(value / 10);
    if (value < 0 && value > -10)
        text = "-" + text;
    if (value % 10 != 0)
        text += "," + std::to_string(std::abs(value % 10));
    return text;
}

std::string analogText(std::uint8_t level)
{
    // 250 means the output is handed back to the measurement; any other level is tenths of a mA,
    // so 200 gives "20 mA".
    return level == 250 ? std::string("Messwert") : tenths(level) + " mA";
}

std::string relayText(std::uint8_t frequency)
{
    return frequency == 255 ? std::string("Messwert") : std::to_string(frequency) + " Hz";
}

/// The internal shunt a range is measured with: one per range unit.
std::uint8_t shuntFor(const config::MeasuringRange& range)
{
    // A unitFactor of at least 1000000 gives shunt 1, at least 1000 gives 2, anything smaller
    // gives 3.
    return range.unitFactor >= 1000000 ? 1 : range.unitFactor >= 1000 ? 2 : 3;
}

} // namespace

// The whole text must be digits of one number: empty text, a leading blank or sign, and trailing
// characters all fail, as does a number that is no known device code.
std::optional<std::uint8_t> parseDeviceCode(std::string_view text)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || !config::deviceByCode(value))
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::optional<std::vector<std::uint8_t>> parseDeviceCodes(std::string_view text)
{
    // Only spaces are trimmed, not tabs; an empty entry, as in "8,,1" or a trailing comma, fails
    // the whole list, and so does empty text.
    std::vector<std::uint8_t> codes;
    while (true) {
        const auto comma = text.find(',');
        std::string_view entry = text.substr(0, comma);
        while (!entry.empty() && entry.front() == ' ')
            entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ')
            entry.remove_suffix(1);
        const auto code = parseDeviceCode(entry);
        if (!code)
            return std::nullopt;
        codes.push_back(*code);
        if (comma == std::string_view::npos)
            return codes;
        text.remove_prefix(comma + 1);
    }
}

// Each known type gets its default configuration, and that configuration's checksum is kept as its
// power-on checksum for the "C" reply.
SimTransmitter::SimTransmitter(std::uint8_t deviceCode)
    : m_code(deviceCode)
{
    for (const auto& t : config::kDeviceTypes) {
        m_configs[t.code] = config::encodeItems(t, config::defaultItemValues());
        m_startCrc[t.code] = storedChecksum(m_configs[t.code]);
    }
}

std::vector<std::uint8_t> SimTransmitter::storedConfig(std::uint8_t code) const
{
    // Returns a copy; an unknown code gives an empty payload, which configReply turns into an
    // error reply.
    const auto it = m_configs.find(code);
    return it == m_configs.end() ? Payload{} : it->second;
}

void SimTransmitter::setStoredConfig(std::uint8_t code, std::vector<std::uint8_t> payload)
{
    m_configs[code] = std::move(payload);
}

std::vector<protocol::HidReport> SimTransmitter::handleRequest(std::span<const std::uint8_t> request)
{
    const auto payload = requestPayload(request);
    if (!payload)
        return {};
    // Only valid frames are counted and remembered, and this happens before the faults, so a
    // silent device still counts what it receives; silent takes precedence over errorReply, which
    // takes precedence over bangReply.
    ++m_framesOk;
    m_lastRequest = *payload;
    if (m_faults.silent)
        return {};
    if (m_faults.errorReply)
        return {reply(kError)};
    if (m_faults.bangReply)
        return {reply({'!'})};
    return answer(*payload);
}

std::vector<protocol::HidReport> SimTransmitter::answer(const Payload& request)
{
    /* Letters no request has, and requests short of their arguments, get the device's error. */
    const auto parsed = protocol::parseRequestPayload(request);
    const auto* known = std::get_if<protocol::ParsedRequest>(&parsed);
    if (!known)
        return {reply(kError)};
    using protocol::RequestKind;
    switch (known->kind) {
    case RequestKind::LiveValues:
        return {reply(liveValues())};
    case RequestKind::ReadConfiguration:
        return {reply(configReply(config::kKindRead))};
    case RequestKind::WriteConfiguration:
        return writeConfig(request);
    case RequestKind::ChecksumStatus:
        // The checksum status request is answered with two reports: the status payload, then "OK".
        return {reply(checksumStatus()), reply(kOk)};
    default:
        return {reply(testRequest(known->kind, known->arguments))};
    }
}

protocol::HidReport SimTransmitter::reply(const Payload& payload) const
{
    // otherDeviceCode, when set, replaces the real device code in every reply, faulty ones
    // included.
    const auto code = static_cast<std::uint8_t>(m_faults.otherDeviceCode != 0 ? m_faults.otherDeviceCode : m_code);
    /* Every payload built here fits into a frame; an oversized stored configuration is cut. */
    const std::size_t n = std::min(payload.size(), protocol::kMaxPayload);
    // The payload is clamped to kMaxPayload first, so building the frame fits and value() has a
    // result to return.
    protocol::HidReport r = protocol::buildReplyFrame(code, std::span(payload).first(n)).value();
    if (m_faults.badFrameCrc)
        r[static_cast<std::size_t>(r[6]) + 2] ^= 0xFFu;
    return r;
}

std::vector<std::uint8_t> SimTransmitter::configReply(std::uint8_t kind) const
{
    // A copy of the stored configuration with its first byte replaced by the reply kind; fewer
    // than three bytes give the error payload instead.
    Payload p = storedConfig(m_code);
    if (p.size() < 3)
        return kError;
    p[0] = kind;
    // Alters the first of the two stored checksum bytes only in the reply, never in the stored
    // configuration.
    if (m_faults.badConfigCrc)
        p[p.size() - 2] ^= 0x5Au;
    return p;
}

std::vector<protocol::HidReport> SimTransmitter::writeConfig(const Payload& request)
{
    const config::DeviceTypeInfo* type = config::deviceByCode(m_code);
    // A write is accepted only when its length equals the type's payload length and the CRC over
    // everything after the kind byte, checksum included, comes out as 0; anything else leaves the
    // stored configuration untouched.
    const bool fits = type && static_cast<int>(request.size()) == type->payloadLength()
                      && protocol::crc16Modbus(std::span(request).subspan(1)) == 0;
    if (!fits)
        return {reply(kError)};
    // Stored as received, kind byte included, and echoed back with the write kind.
    m_configs[m_code] = request;
    return {reply(configReply(config::kKindWrite))};
}

std::vector<std::uint8_t> SimTransmitter::checksumStatus() const
{
    const Payload config = storedConfig(m_code);
    // A code without a power-on entry reports 0 as its start checksum.
    const auto start = m_startCrc.count(m_code) ? m_startCrc.at(m_code) : std::uint16_t{0};
    Payload p{'C', 0, 0};
    putU16(p, kFirmwareCrc);            // flash now
    putU16(p, kFirmwareCrc);            // flash at start
    putU16(p, kFirmwareCrc);            // flash after programming
    putU16(p, storedChecksum(config));  // configuration as stored with it
    putU16(p, start);                   // configuration at start
    putU16(p, config::configChecksum(config)); // configuration data now
    return p;
}

std::vector<std::uint8_t> SimTransmitter::testRequest(protocol::RequestKind kind, const protocol::RequestArguments& arguments)
{
    const auto a = arguments.span();
    /* The value of a write, or the output number and its setting of a test: the first two bytes. */
    const auto value = a.size() >= 2 ? static_cast<std::int16_t>(protocol::le16(a, 0)) : std::int16_t{0};
    using protocol::RequestKind;
    switch (kind) {
    case RequestKind::ReadCellCorrection: {
        Payload p{'T', 'z'};
        putU16(p, static_cast<std::uint16_t>(cellConstantCorrection));
        return p;
    }
    case RequestKind::ReadCableCompensation: {
        Payload p{'T', 'g', 0, 0, 0, 0};
        putU16(p, static_cast<std::uint16_t>(cableCompensation));
        return p;
    }
    case RequestKind::WriteCellCorrection:
        cellConstantCorrection = value;
        log("Abgleich ZK gespeichert: " + tenths(value) + " %");
        return kOk;
    case RequestKind::WriteCableCompensation:
        cableCompensation = value;
        log("Kabelkompensation gespeichert: " + tenths(value) + " Ohm");
        return kOk;
    case RequestKind::AnalogOutputTest:
        if (a[0] < 1 || a[0] > 2)
            return kError;
        // Output numbers 1 and 2 map to array indices 0 and 1.
        outputTests.analogLevel[a[0] - 1u] = a[1];
        log("Ausgangstest: Analogausgang " + std::to_string(a[0]) + " auf " + analogText(a[1]));
        return kOk;
    case RequestKind::RelayFrequencyTest:
        /* Output number 1 is the relay; the opto-couplers have no frequency test. */
        if (a[0] != 1)
            return kError;
        outputTests.relayFrequency = a[1];
        log("Ausgangstest: Relais auf " + relayText(a[1]));
        return kOk;
    default:
        return kError;
    }
}

std::string SimTransmitter::outputStateText() const
{
    return "Analogausgang 1: " + analogText(outputTests.analogLevel[0]) + ", Analogausgang 2: "
           + analogText(outputTests.analogLevel[1]) + ", Relais: " + relayText(outputTests.relayFrequency);
}

void SimTransmitter::log(std::string line)
{
    /* Nobody may ever collect the lines; keep the latest few hundred. */
    constexpr std::size_t kKeep = 256;
    // Bounded at 256 lines: when full, the oldest line is dropped before the new one is added.
    if (m_log.size() >= kKeep)
        m_log.erase(m_log.begin());
    m_log.push_back(std::move(line));
}

// Hands out the lines and leaves the log empty, so each line is returned once.
std::vector<std::string> SimTransmitter::takeLog() { return std::exchange(m_log, {}); }

std::vector<std::uint8_t> SimTransmitter::liveValues()
{
    const config::DeviceTypeInfo* type = config::deviceByCode(m_code);
    const bool is1000mS = type && type->is1000mS;
    const LiveRange lr = liveRange(m_code, storedConfig(m_code));
    const int rangeFactor = lr.rangeFactor;

    /* Slow waves: the temperature wanders between 21 and 29 °C, the conductivity between 20 % and
       80 % of the configured range. */
    const double t = m_liveStep++ * 0.05;
    const double celsius = 25.0 + 4.0 * std::sin(0.7 * t);
    const double fraction = 0.5 + 0.3 * std::sin(t + 1.0);
    const double nsPerCm = fraction * lr.range->fullScale * lr.range->unitFactor;
    const double compensated = nsPerCm * rangeFactor; // conductance at the cell, nS
    // Conductance rises 2 % per degree above 25 °C, so at 27 °C the uncompensated value is 1.04
    // times the compensated one.
    const double uncompensated = compensated * (1.0 + 0.02 * (celsius - 25.0));
    const double ohm = 1e9 / uncompensated;
    /* The program shows R / 1000 for the 1000mS types and R / 10 * range factor for the others. */
    const double resistance = is1000mS ? ohm * 1000.0 : ohm * 10.0 / rangeFactor;

    // Layout: 'M' and three zero bytes, range code, 1, resistance (4 bytes), temperature in tenths
    // (2), uncompensated and compensated conductance (4 each), 0, shunt, ADC reading (4), frame
    // count (2).
    Payload p{'M', 0, 0, 0};
    p.push_back(lr.rangeCode);
    p.push_back(1);
    putU32(p, toU32(resistance));
    // Tenths of a degree, rounded: 27.34 °C is sent as 273.
    putU16(p, static_cast<std::uint16_t>(std::lround(celsius * 10.0)));
    putU32(p, toU32(uncompensated));
    putU32(p, toU32(compensated));
    p.push_back(0);
    p.push_back(shuntFor(*lr.range));
    putU32(p, toU32(fraction * 0x7FFFFF)); // ADC reading
    // The count already includes the request being answered, since handleRequest raised it before
    // dispatching.
    putU16(p, static_cast<std::uint16_t>(m_framesOk & 0xFFFFu));
    return p;
}

} // namespace sim
