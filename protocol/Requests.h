#pragma once
/// Every request kind the program sends, described once: its letters, the layout of its arguments, the
/// reply that answers it, whether that reply ends a watched request, and the text keys of its progress
/// window and its log lines. Also the one parser of request frames.
///
/// A request payload is its letters (one or two) followed by its arguments. The replies of the built-in
/// rows are decoded by the reply classifier (config/ReplyClassifier); a row added beyond them carries
/// its own decoder.
#include <algorithm>
#include <any>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "protocol/Frame.h"

namespace protocol {

enum class RequestKind : std::uint8_t {
    LiveValues,              ///< "M"
    ReadConfiguration,       ///< "R"
    WriteConfiguration,      ///< "W", the configuration data and its checksum
    ChecksumStatus,          ///< "C"
    AnalogOutputTest,        ///< "T","A", output, level in 0.1 mA
    RelayFrequencyTest,      ///< "T","O", output, frequency in Hz
    ReadCellCorrection,      ///< "T","z"
    WriteCellCorrection,     ///< "T","Z", value16
    ReadCableCompensation,   ///< "T","g"
    WriteCableCompensation,  ///< "T","K", value16
    User = 128,              ///< the first kind of the rows a table adds beyond the built-in ones
};

/// How the arguments after the letters are laid out on the wire.
enum class ArgumentLayout : std::uint8_t {
    None,            ///< nothing
    Bytes,           ///< any number of bytes, as they are (a configuration payload after its kind byte)
    OutputAndValue,  ///< output number, one-byte value
    Value16,         ///< a 16-bit value, little-endian
};

/// What a received report is: a fault of its frame, or the kind of reply it carries.
enum class ReplyKind : std::uint8_t {
    LengthMismatch,     ///< byte 1 is not byte 6 + 1 (or the checksummed range leaves the report)
    ChecksumError,      ///< the frame checksum does not fit
    DeviceError,        ///< "E": the device reports an error
    LiveValue,          ///< "M"
    ChecksumStatus,     ///< "C"
    OtherDevice,        ///< a reply for the configuration window from another device than the selected one
    Acknowledgement,    ///< "O","K"
    CalibrationValue,   ///< "T","z" or "T","g" with the value
    WriteEcho,          ///< "W" with the configuration written
    ConfigurationRead,  ///< "R" with the configuration
    Ignored,            ///< reached the configuration window, but no kind it handles ("!" and others)
    User = 128,         ///< the first kind of the replies that added rows decode themselves
};

/// The decoder an added row carries for its reply: the decoded value of a report that is its reply,
/// an empty value for any other report.
using ReplyDecoder = std::any (*)(std::span<const std::uint8_t, kReportSize> report);

struct RequestRow {
    RequestKind kind;
    std::array<std::uint8_t, 2> letters;  ///< the second is 0 for a one-letter request
    ArgumentLayout arguments;
    ReplyKind reply;                      ///< the reply that answers it
    std::optional<ReplyKind> endsWith;    ///< the reply that ends a watched request of the kind; none: nothing does
    std::string_view progressKey;         ///< catalog key of the progress window's text; empty: not watched
    std::string_view logKey;              ///< the format of the sent frame's log lines (config/LogText)
    ReplyDecoder decoder = nullptr;       ///< an added row's own decoder of its reply; none for the built-in rows

    std::size_t letterCount() const { return letters[1] == 0 ? 1 : 2; }
    /// Whether the reply that answers it also ends a watched request of the kind.
    bool replyEndsWatched() const { return endsWith == reply; }
};

/// The argument bytes of one request: those after its letters.
inline constexpr std::size_t kMaxArguments = kMaxPayload - 1;
struct RequestArguments {
    std::array<std::uint8_t, kMaxArguments> bytes{};
    std::size_t length = 0;
    bool tooLong = false;   ///< more bytes were given than a frame carries; no request is built of them

    std::span<const std::uint8_t> span() const { return std::span(bytes).first(length); }
    /// The argument bytes given, those cut off included.
    std::size_t givenLength() const { return tooLong ? kMaxArguments + 1 : length; }
    bool operator==(const RequestArguments& o) const
    {
        return length == o.length && tooLong == o.tooLong && std::equal(span().begin(), span().end(), o.span().begin());
    }
};

/// The built-in rows, one per kind, in the order of RequestKind.
std::span<const RequestRow> requestTable();
/// The built-in row of a built-in kind.
const RequestRow& requestRow(RequestKind kind);
/// The row of a kind in a table; nothing for a kind the table has no row of.
const RequestRow* findRequestRow(std::span<const RequestRow> table, RequestKind kind);
/// Whether a reply of the kind ends a watched request of some row of the table.
bool endsSomeRequest(std::span<const RequestRow> table, ReplyKind reply);

/// The fewest argument bytes a layout needs (Bytes needs none here; its receiver checks the length).
std::size_t minimumArguments(ArgumentLayout layout);

/// The arguments of the layouts that carry fixed fields.
RequestArguments outputAndValue(std::uint8_t output, std::uint8_t value);
RequestArguments value16(std::int16_t value);
RequestArguments argumentBytes(std::span<const std::uint8_t> bytes);

/// A request payload: the kind's letters and its arguments (at most 55 bytes).
struct RequestPayload {
    std::array<std::uint8_t, kMaxPayload> bytes{};
    std::size_t length = 0;
    std::span<const std::uint8_t> span() const { return std::span(bytes).first(length); }
};

/// Why a payload or frame is no request this program knows.
enum class RequestProblem : std::uint8_t {
    Short,            ///< fewer bytes than a frame's header, checksum or the kind's arguments need
    NotARequest,      ///< the frame header is not the one of a request
    LengthMismatch,   ///< byte 1 does not fit byte 5, or the payload length is outside 1 .. 55
    BadChecksum,      ///< the frame checksum does not fit
    UnknownKind,      ///< letters no row has
    BadArguments,     ///< arguments that do not fit the kind's layout
};

/// The payload of a request of a row; a problem when the arguments do not fit its layout or the payload.
std::variant<RequestPayload, RequestProblem> buildRequestPayload(const RequestRow& row, const RequestArguments& arguments);
/// The same for a kind of the built-in table (UnknownKind for another).
std::variant<RequestPayload, RequestProblem> buildRequestPayload(RequestKind kind, const RequestArguments& arguments);

/// A request frame's device code and payload.
struct ParsedFrame {
    std::uint8_t deviceCode = 0;
    RequestPayload payload;
};
/// Checks a request frame (header, lengths, checksum); missing bytes count as 0.
std::variant<ParsedFrame, RequestProblem> parseRequestFrame(std::span<const std::uint8_t> frame);

/// A request of a kind and its arguments: one parsed from a payload, or one a sequence sends.
struct ParsedRequest {
    RequestKind kind = RequestKind::LiveValues;
    RequestArguments arguments;
};
/// The kind of a request payload among the rows of a table (the built-in one unless given), and its arguments.
std::variant<ParsedRequest, RequestProblem> parseRequestPayload(std::span<const std::uint8_t> payload,
                                                                std::span<const RequestRow> table = requestTable());

/// A request frame: its device code, kind and arguments, or why it is none.
struct Request {
    std::uint8_t deviceCode = 0;
    RequestKind kind = RequestKind::LiveValues;
    RequestArguments arguments;
};
std::variant<Request, RequestProblem> parseRequest(std::span<const std::uint8_t> frame);

} // namespace protocol
