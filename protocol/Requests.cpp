/*
 * Holds the built-in request table, one row per RequestKind, and builds and parses request
 * payloads and frames against it. Building checks the arguments against the row's layout and the
 * 55-byte payload limit, then concatenates the letters and the arguments. Parsing runs the other
 * way: parseRequestFrame checks the header, the lengths and the checksum, parseRequestPayload
 * matches the letters to a row, and parseRequest chains the two, returning the first problem it
 * meets.
 */
#include "protocol/Requests.h"

#include "protocol/Crc16.h"
#include "protocol/LittleEndian.h"

namespace protocol {

namespace {

using K = RequestKind;
using A = ArgumentLayout;
using R = ReplyKind;

/* Live values come whatever was asked and end nothing; the checksum status ends with the "O","K" after it.
   The checksum query's progress text is no catalog key: it is shown as it stands. */
constexpr std::array<RequestRow, 10> kRows{{
    {K::LiveValues, {'M', 0}, A::None, R::LiveValue, std::nullopt, {}, "sentReport"},
    {K::ReadConfiguration, {'R', 0}, A::None, R::ConfigurationRead, R::ConfigurationRead, "rsleseconfig", "sentReport"},
    {K::WriteConfiguration, {'W', 0}, A::Bytes, R::WriteEcho, R::WriteEcho, "rsschreibeconfig", "configurationSent"},
    {K::ChecksumStatus, {'C', 0}, A::None, R::ChecksumStatus, R::Acknowledgement, "Frage CRC Summen ab", "sentReport"},
    {K::AnalogOutputTest, {'T', 'A'}, A::OutputAndValue, R::Acknowledgement, R::Acknowledgement, "rsschreibetestparam",
     "sentReport"},
    {K::RelayFrequencyTest, {'T', 'O'}, A::OutputAndValue, R::Acknowledgement, R::Acknowledgement, "rsschreibetestparam",
     "sentReport"},
    {K::ReadCellCorrection, {'T', 'z'}, A::None, R::CalibrationValue, R::CalibrationValue, "rsleseabgleich", "sentReport"},
    {K::WriteCellCorrection, {'T', 'Z'}, A::Value16, R::Acknowledgement, R::Acknowledgement, "rsschreibeabgleich",
     "sentReport"},
    {K::ReadCableCompensation, {'T', 'g'}, A::None, R::CalibrationValue, R::CalibrationValue, "rsleseabgleich",
     "sentReport"},
    {K::WriteCableCompensation, {'T', 'K'}, A::Value16, R::Acknowledgement, R::Acknowledgement, "rsschreibeabgleich",
     "sentReport"},
}};

// requestRow indexes kRows by the kind's numeric value, so row i must carry kind i. The
// static_assert turns a reordered table into a compile error.
constexpr bool rowsInKindOrder()
{
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<std::size_t>(kRows[i].kind) != i)
            return false;
    return true;
}
static_assert(rowsInKindOrder(), "the request table's rows must follow RequestKind");

constexpr std::size_t kHeader = 6;   ///< the payload starts at offset 6 of a request frame

/* The row whose letters begin the payload: two-letter rows first need their second letter. */
const RequestRow* rowOf(std::span<const std::uint8_t> payload, std::span<const RequestRow> table)
{
    // The first matching row in table order wins, and a one-letter row matches on its first letter
    // alone. For example, the payload "TA…" skips the rows for M, R, W and C and matches the row
    // T, A.
    for (const RequestRow& row : table) {
        // An empty payload skips every row and yields nullptr.
        if (payload.empty() || payload[0] != row.letters[0])
            continue;
        if (row.letters[1] == 0)
            return &row;
        if (payload.size() >= 2 && payload[1] == row.letters[1])
            return &row;
    }
    return nullptr;
}

} // namespace

std::span<const RequestRow> requestTable() { return kRows; }

// There is no range check, so only the built-in kinds (values 0..9) are valid here.
const RequestRow& requestRow(RequestKind kind) { return kRows[static_cast<std::size_t>(kind)]; }

const RequestRow* findRequestRow(std::span<const RequestRow> table, RequestKind kind)
{
    const auto row = std::find_if(table.begin(), table.end(), [kind](const RequestRow& r) { return r.kind == kind; });
    return row == table.end() ? nullptr : &*row;
}

bool endsSomeRequest(std::span<const RequestRow> table, ReplyKind reply)
{
    // A row whose endsWith is empty never equals a reply, so the live-value row ends nothing.
    return std::any_of(table.begin(), table.end(), [reply](const RequestRow& r) { return r.endsWith == reply; });
}

std::size_t minimumArguments(ArgumentLayout layout)
{
    switch (layout) {
    case ArgumentLayout::None:
    // Bytes needs none here; its length limit is checked when the payload is built.
    case ArgumentLayout::Bytes: return 0;
    case ArgumentLayout::OutputAndValue:
    case ArgumentLayout::Value16: return 2;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

RequestArguments outputAndValue(std::uint8_t output, std::uint8_t value)
{
    RequestArguments a;
    a.bytes[0] = output;
    a.bytes[1] = value;
    a.length = 2;
    return a;
}

RequestArguments value16(std::int16_t value)
{
    RequestArguments a;
    // A negative value travels as two's complement: -2 becomes 0xFFFE, sent as FE FF.
    putLe16(a.bytes, 0, static_cast<std::uint16_t>(value));
    a.length = 2;
    return a;
}

RequestArguments argumentBytes(std::span<const std::uint8_t> bytes)
{
    RequestArguments a;
    // Bytes beyond the 54 kept are dropped and flagged as tooLong, and buildRequestPayload then
    // refuses them.
    a.length = std::min(bytes.size(), a.bytes.size());
    a.tooLong = bytes.size() > a.bytes.size();
    std::copy_n(bytes.begin(), a.length, a.bytes.begin());
    return a;
}

std::variant<RequestPayload, RequestProblem> buildRequestPayload(RequestKind kind, const RequestArguments& arguments)
{
    const RequestRow* row = findRequestRow(kRows, kind);
    if (!row)
        return RequestProblem::UnknownKind;
    return buildRequestPayload(*row, arguments);
}

std::variant<RequestPayload, RequestProblem> buildRequestPayload(const RequestRow& row, const RequestArguments& arguments)
{
    const std::size_t want = minimumArguments(row.arguments);
    // Fixed layouts need exactly their count, while Bytes takes any length.
    const bool fits = row.arguments == ArgumentLayout::Bytes ? true : arguments.length == want;
    if (!fits)
        return RequestProblem::BadArguments;
    const std::size_t letters = row.letterCount();
    // For example, 'W' with 54 argument bytes makes 55 and is accepted; input beyond 54 bytes is
    // caught by tooLong.
    if (arguments.tooLong || letters + arguments.length > kMaxPayload)
        return RequestProblem::BadArguments;
    RequestPayload p;
    std::copy_n(row.letters.begin(), letters, p.bytes.begin());
    std::copy_n(arguments.bytes.begin(), arguments.length, p.bytes.begin() + letters);
    p.length = letters + arguments.length;
    return p;
}

std::variant<ParsedFrame, RequestProblem> parseRequestFrame(std::span<const std::uint8_t> frame)
{
    // Fewer than 6 bytes cannot hold the header up to the length byte.
    if (frame.size() < kHeader)
        return RequestProblem::Short;
    HidReport r{};
    // The frame is copied into a zeroed 64-byte report, so a frame cut before its checksum reads
    // zeros there. Input longer than 64 bytes is cut to 64.
    std::copy_n(frame.begin(), std::min(frame.size(), r.size()), r.begin());
    if (r[0] != 'B' || r[3] != 0x03 || r[4] != 0x02)
        return RequestProblem::NotARequest;
    // Byte 5 holds n+6. For example, an "M" frame has byte 5 = 7, so n = 1, and byte 1 must be 8.
    const int n = r[5] - static_cast<int>(kHeader);
    if (n < 1 || n > static_cast<int>(kMaxPayload) || r[1] != n + 7)
        return RequestProblem::LengthMismatch;
    const auto length = static_cast<std::size_t>(n);
    /* Missing bytes count as 0: a cut frame passes only if its checksum fits those zeros. */
    if (crc16Modbus(requestCrcRange(r, length)) != le16(r, kHeader + length))
        return frame.size() < kHeader + length + 2 ? RequestProblem::Short : RequestProblem::BadChecksum;
    ParsedFrame f;
    f.deviceCode = r[2];
    std::copy_n(r.begin() + kHeader, length, f.payload.bytes.begin());
    f.payload.length = length;
    return f;
}

std::variant<ParsedRequest, RequestProblem> parseRequestPayload(std::span<const std::uint8_t> payload,
                                                                std::span<const RequestRow> table)
{
    const RequestRow* row = rowOf(payload, table);
    if (!row)
        return payload.size() == 1 && payload[0] == 'T' ? RequestProblem::Short : RequestProblem::UnknownKind;
    const std::size_t letters = row->letterCount();
    // For example, "TZ" followed by one byte is Short, because Value16 needs 2.
    if (payload.size() < letters + minimumArguments(row->arguments))
        return RequestProblem::Short;
    return ParsedRequest{row->kind, argumentBytes(payload.subspan(letters))};
}

std::variant<Request, RequestProblem> parseRequest(std::span<const std::uint8_t> frame)
{
    const auto parsed = parseRequestFrame(frame);
    if (const auto* problem = std::get_if<RequestProblem>(&parsed))
        return *problem;
    const ParsedFrame& f = std::get<ParsedFrame>(parsed);
    // This uses the default built-in table, so rows that other tables add are reported as
    // UnknownKind here.
    const auto request = parseRequestPayload(f.payload.span());
    if (const auto* problem = std::get_if<RequestProblem>(&request))
        return *problem;
    const ParsedRequest& r = std::get<ParsedRequest>(request);
    return Request{f.deviceCode, r.kind, r.arguments};
}

} // namespace protocol
