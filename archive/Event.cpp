// The canonical form of an event and its hash.
#include "archive/Event.h"

#include <nettle/sha2.h>

#include <charconv>
#include <chrono>
#include <cstdio>

namespace archive {
namespace {

constexpr std::string_view kHeader = "konfig-event";

// An enumerator's value is its index here: kindKey indexes by it and kindOfKey casts the index
// back, so the order is tied to EventKind's.
constexpr std::array<std::string_view, 7> kKindKeys{"read", "written", "loaded", "loopcheck", "note", "hidden", "point"};
constexpr std::array<std::string_view, 2> kOriginKeys{"program", "imported"};

/* Escaped, a value holds no line break, no "=" and no "|": lines split at the first "=", changes at "|". */
void appendEscaped(std::string& out, std::string_view text)
{
    // Lowercase only, matching hexDigit, which rejects uppercase.
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        // With "=" and "|" escaped, the first raw "=" of a line and the first raw "|" of a change
        // value are always separators.
        case '=': out += "\\e"; break;
        case '|': out += "\\p"; break;
        default:
            // Other control bytes and DEL become a backslash, x and two hex digits (byte 0x1b
            // gives "\x1b"); bytes from 0x80 pass unchanged, so UTF-8 text stays as it is.
            if (b < 0x20 || b == 0x7f) {
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 0xf];
            } else {
                out += c;
            }
        }
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape and is malformed.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'e': out += '='; break;
        case 'p': out += '|'; break;
        case 'x': {
            // Two hex digits must follow the x; "\x4" at the end fails.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // Decoding accepts spellings the writer never makes ("\x0a" for a newline, which is
            // written "\n"); only the FormCheck::Exact comparison rejects them.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        // Any other letter after a backslash is malformed.
        default: return std::nullopt;
        }
    }
    return out;
}

/* Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). */
bool validUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 would only start overlong two-byte forms, bytes 0x80 to 0xbf are continuation
        // bytes, and F5 and above would exceed U+10FFFF, so none may lead.
        if (b >= 0xc2 && b <= 0xdf) {
            n = 1;
            cp = b & 0x1f;
        } else if (b >= 0xe0 && b <= 0xef) {
            n = 2;
            cp = b & 0x0f;
        } else if (b >= 0xf0 && b <= 0xf4) {
            n = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // The last continuation byte is at i + n, which must lie inside the text; a sequence cut
        // off at the end fails.
        if (i + n >= s.size())
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xc0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3f);
        }
        // Three-byte forms below U+0800 are overlong and D800 to DFFF are surrogates; four-byte
        // forms must lie from U+10000 to U+10FFFF. E0 80 80 gives 0 and fails.
        if ((n == 2 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) || (n == 3 && (cp < 0x10000 || cp > 0x10ffff)))
            return false;
        i += n + 1;
    }
    return true;
}

void line(std::string& out, std::string_view key, std::string_view value)
{
    out += key;
    out += '=';
    appendEscaped(out, value);
    out += '\n';
}

/* The scalar fields in the form's order; items and changes follow them. */
struct Field {
    std::string_view key;
    // A pointer to member lets this one table drive both writing and reading, in the same order.
    std::string Event::*text = nullptr;
};
constexpr std::array<Field, 12> kTextFields{{
    {"point", &Event::point},
    {"plant", &Event::plant},
    {"location", &Event::location},
    {"port", &Event::port},
    {"user", &Event::user},
    {"username", &Event::userName},
    {"host", &Event::host},
    {"reason", &Event::reason},
    {"note", &Event::note},
    {"file", &Event::fileName},
    {"target", &Event::target},
    {"detail", &Event::detail},
}};

// The fixed fields in written order; knownKey uses them to tell a misplaced key from an unknown
// one.
constexpr std::array<std::string_view, 9> kFixedKeys{"id", "workstation", "sequence", "kind", "origin", "device", "interval", "time", "offset"};

bool knownKey(std::string_view key)
{
    for (std::string_view k : kFixedKeys)
        if (k == key)
            return true;
    for (const Field& f : kTextFields)
        if (f.key == key)
            return true;
    // Any item or change key counts as known, so one among the fixed fields is reported as
    // OutOfOrder.
    return key.starts_with("item.") || key.starts_with("change.");
}

template <typename T>
std::optional<T> number(std::string_view text)
{
    T value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "+7", " 7" and "7 " fail, "-1" fails for unsigned types;
    // "07" gives 7 and is caught only by the exact comparison.
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

/* Reads the lines of canonical bytes one after another, in the form's order. */
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_rest(bytes) {}

    // True only once every byte, including the last line break, has been read.
    bool atEnd() const { return m_rest.empty(); }
    std::size_t lineNumber() const { return m_line; }

    /* The next line without its line break; nothing when the bytes do not end in one. */
    std::optional<std::string_view> next()
    {
        // Counted before reading, so an error reports the 1-based number of the line that was
        // attempted.
        ++m_line;
        const std::size_t end = m_rest.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view l = m_rest.substr(0, end);
        m_rest.remove_prefix(end + 1);
        return l;
    }

private:
    std::string_view m_rest;
    std::size_t m_line = 0;
};

struct KeyValue {
    std::string_view key;
    std::string_view value;
};
std::optional<KeyValue> split(std::string_view l)
{
    // The key ends at the first "=", since an escaped key holds none.
    const std::size_t eq = l.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return KeyValue{l.substr(0, eq), l.substr(eq + 1)};
}

} // namespace

std::string_view kindKey(EventKind kind) { return kKindKeys[static_cast<std::size_t>(kind)]; }
std::optional<EventKind> kindOfKey(std::string_view key)
{
    for (std::size_t i = 0; i < kKindKeys.size(); ++i)
        if (kKindKeys[i] == key)
            return static_cast<EventKind>(i);
    return std::nullopt;
}
std::string_view originKey(Origin origin) { return kOriginKeys[static_cast<std::size_t>(origin)]; }
std::optional<Origin> originOfKey(std::string_view key)
{
    for (std::size_t i = 0; i < kOriginKeys.size(); ++i)
        if (kOriginKeys[i] == key)
            return static_cast<Origin>(i);
    return std::nullopt;
}

std::string canonicalBytes(const Event& e)
{
    std::string out;
    out.reserve(512 + 24 * e.configuration.size());
    out += kHeader;
    out += ' ';
    out += std::to_string(kCanonicalVersion);
    out += '\n';
    line(out, "id", e.id);
    line(out, "workstation", e.workstation);
    line(out, "sequence", std::to_string(e.sequence));
    line(out, "kind", kindKey(e.kind));
    line(out, "origin", originKey(e.origin));
    line(out, "device", std::to_string(e.deviceCode));
    line(out, "interval", std::to_string(e.intervalMonths));
    line(out, "time", utcText(e.at.utcMilliseconds));
    line(out, "offset", offsetText(e.at.offsetMinutes));
    // Every text field is written, even an empty one as "key=", so the reader requires all twelve.
    for (const Field& f : kTextFields)
        line(out, f.key, e.*f.text);
    // Items and changes keep their vector order; order is part of the bytes and so of the hash.
    for (const ItemValue& v : e.configuration) {
        out += "item.";
        appendEscaped(out, v.control);
        out += '=';
        appendEscaped(out, v.value);
        out += '\n';
    }
    for (const ItemChange& c : e.changes) {
        out += "change.";
        appendEscaped(out, c.control);
        out += '=';
        appendEscaped(out, c.before);
        out += '|';
        appendEscaped(out, c.after);
        out += '\n';
    }
    return out;
}

std::variant<Event, ParseError> parseCanonical(std::string_view bytes, FormCheck check)
{
    Reader r(bytes);
    const auto bad = [&r](ParseProblem p) { return ParseError{p, r.lineNumber()}; };
    const auto header = r.next();
    // The header needs the word, a space and at least one more character: "konfig-event" alone or
    // "konfig-eventX 1" is NotAnEvent.
    if (!header || !header->starts_with(kHeader) || header->size() <= kHeader.size() + 1 || (*header)[kHeader.size()] != ' ')
        return ParseError{ParseProblem::NotAnEvent, 1};
    // "konfig-event 01" reads as version 1 here; the exact comparison rejects the form later.
    const auto version = number<int>(header->substr(kHeader.size() + 1));
    if (!version || *version < 1)
        return ParseError{ParseProblem::NotAnEvent, 1};
    if (*version > kCanonicalVersion)
        return ParseError{ParseProblem::NewerVersion, 1};
    // Validity is checked for all bytes before any field, so this error carries no line number.
    if (!validUtf8(bytes))
        return ParseError{ParseProblem::BadLine, 0};

    Event e;
    /* The fixed fields, each once and in order. */
    const auto expect = [&](std::string_view key) -> std::variant<std::string, ParseError> {
        const auto l = r.next();
        if (!l)
            return bad(ParseProblem::BadLine);
        const auto kv = split(*l);
        if (!kv)
            return bad(ParseProblem::BadLine);
        if (kv->key != key)
            return bad(knownKey(kv->key) ? ParseProblem::OutOfOrder : ParseProblem::UnknownKey);
        auto value = unescaped(kv->value);
        if (!value)
            return bad(ParseProblem::BadLine);
        return std::move(*value);
    };
    // A scratch buffer that takeAs reuses for each converted field.
    std::string text;
    const auto take = [&](std::string_view key, std::string& into) -> std::optional<ParseError> {
        auto v = expect(key);
        if (auto* err = std::get_if<ParseError>(&v))
            return *err;
        into = std::move(std::get<std::string>(v));
        return std::nullopt;
    };
    /* A field read by a parser that gives nothing for a value out of its form. */
    const auto takeAs = [&](std::string_view key, const auto& parse, auto& into) -> std::optional<ParseError> {
        if (auto err = take(key, text))
            return err;
        const auto value = parse(text);
        if (!value)
            return bad(ParseProblem::BadLine);
        into = *value;
        return std::nullopt;
    };
    // Makes a parser closure for a bounded int: for the device, "255" passes and "256" is BadLine.
    const auto inRange = [](int low, int high) {
        return [low, high](std::string_view t) {
            const auto v = number<int>(t);
            return v && *v >= low && *v <= high ? v : std::nullopt;
        };
    };
    // The chain of || stops at the first assignment that holds an error, so later fields are not
    // read and the calls follow the form's order.
    std::optional<ParseError> err;
    (err = take("id", e.id)) || (err = take("workstation", e.workstation)) ||
        (err = takeAs("sequence", number<std::uint64_t>, e.sequence)) || (err = takeAs("kind", kindOfKey, e.kind)) ||
        (err = takeAs("origin", originOfKey, e.origin)) || (err = takeAs("device", inRange(0, 255), e.deviceCode)) ||
        (err = takeAs("interval", inRange(0, kMaxIntervalMonths), e.intervalMonths)) ||
        (err = takeAs("time", utcOfText, e.at.utcMilliseconds)) || (err = takeAs("offset", offsetOfText, e.at.offsetMinutes));
    if (err)
        return *err;
    for (const Field& f : kTextFields)
        if (auto err = take(f.key, e.*f.text))
            return *err;

    /* The items, then the changes. */
    bool inChanges = false;
    // Items and changes fill the rest of the bytes; an event may have none of either.
    while (!r.atEnd()) {
        const auto l = r.next();
        if (!l)
            return bad(ParseProblem::BadLine);
        const auto kv = split(*l);
        if (!kv)
            return bad(ParseProblem::BadLine);
        const bool item = kv->key.starts_with("item.");
        const bool change = kv->key.starts_with("change.");
        if (!item && !change)
            return bad(ParseProblem::UnknownKey);
        // inChanges is set on the first change and stays true, since an item afterwards returns
        // here; so every item precedes every change.
        if (item && inChanges)
            return bad(ParseProblem::OutOfOrder);
        inChanges = change;
        // 5 and 7 are the lengths of "item." and "change."; an empty control name as in "item.=x"
        // is BadLine.
        auto control = unescaped(kv->key.substr(item ? 5 : 7));
        if (!control || control->empty())
            return bad(ParseProblem::BadLine);
        if (item) {
            auto value = unescaped(kv->value);
            if (!value)
                return bad(ParseProblem::BadLine);
            e.configuration.push_back({std::move(*control), std::move(*value)});
            continue;
        }
        // The first raw bar splits: "a|b|c" gives "a" and "b|c", but the writer would write
        // "b\pc", so the exact comparison rejects it.
        const std::size_t bar = kv->value.find('|');
        if (bar == std::string_view::npos)
            return bad(ParseProblem::BadLine);
        auto before = unescaped(kv->value.substr(0, bar));
        auto after = unescaped(kv->value.substr(bar + 1));
        if (!before || !after)
            return bad(ParseProblem::BadLine);
        e.changes.push_back({std::move(*control), std::move(*before), std::move(*after)});
    }
    /* One event, one form: anything that reads but writes back otherwise would hash otherwise. */
    if (check == FormCheck::Exact && canonicalBytes(e) != bytes)
        return ParseError{ParseProblem::NotCanonical, 0};
    // Without FormCheck::Exact the event is returned even when writing it back would give other
    // bytes.
    return e;
}

bool isUtf8(std::string_view bytes) { return validUtf8(bytes); }

std::string asUtf8(std::string_view bytes)
{
    if (validUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xc0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3f));
        }
    }
    return out;
}

Hash chainHash(const Hash& previous, std::string_view canonical)
{
    sha256_ctx ctx;
    sha256_init(&ctx);
    // The fixed-length previous hash comes first, so no separator is needed before the canonical
    // bytes.
    sha256_update(&ctx, previous.size(), previous.data());
    sha256_update(&ctx, canonical.size(), reinterpret_cast<const std::uint8_t*>(canonical.data()));
    Hash out{};
    sha256_digest(&ctx, out.size(), out.data());
    return out;
}

std::string hashHex(const Hash& hash)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    // Two lowercase digits per byte, high nibble first; hashOfHex reads the same layout back.
    for (const std::uint8_t b : hash) {
        out += kHex[b >> 4];
        out += kHex[b & 0xf];
    }
    return out;
}

std::optional<Hash> hashOfHex(std::string_view hex)
{
    // Exactly 64 characters; each pair fills one byte in order, and uppercase digits fail.
    if (hex.size() != 64)
        return std::nullopt;
    Hash out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = hexDigit(hex[2 * i]);
        const int lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

std::string utcText(std::int64_t utcMilliseconds)
{
    using namespace std::chrono;
    const sys_time<milliseconds> t{milliseconds(utcMilliseconds)};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    // Milliseconds since midnight, non-negative because the day was floored: -1 gives
    // 1969-12-31T23:59:59.999Z.
    const auto ms = (t - day).count();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(ms / 3'600'000), static_cast<long long>(ms / 60'000 % 60),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return buffer;
}

std::optional<std::int64_t> utcOfText(std::string_view text)
{
    /* Exactly "YYYY-MM-DDThh:mm:ss.mmmZ", years 0000 to 9999. */
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text[19] != '.' || text[23] != 'Z')
        return std::nullopt;
    // Digits are checked first because from_chars would accept a leading "-".
    const auto field = [&](std::size_t at, std::size_t n) {
        for (std::size_t i = at; i < at + n; ++i)
            if (text[i] < '0' || text[i] > '9')
                return std::optional<int>();
        return number<int>(text.substr(at, n));
    };
    const auto y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2), mi = field(14, 2),
               s = field(17, 2), ms = field(20, 3);
    if (!y || !mo || !d || !h || !mi || !s || !ms || *h > 23 || *mi > 59 || *s > 59)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
    // Rejects impossible dates such as 2023-02-29 or month 13; the widths already bound the
    // milliseconds to 0 to 999.
    if (!ymd.ok())
        return std::nullopt;
    const auto t = sys_days(ymd) + hours(*h) + minutes(*mi) + seconds(*s) + milliseconds(*ms);
    return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

std::string offsetText(int offsetMinutes)
{
    const int a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buffer[16];
    // The sign is printed apart from the magnitude: -90 gives "-01:30", 0 gives "+00:00".
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', a / 60, a % 60);
    return buffer;
}

std::optional<int> offsetOfText(std::string_view text)
{
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':')
        return std::nullopt;
    for (const std::size_t i : {1u, 2u, 4u, 5u})
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    const int h = (text[1] - '0') * 10 + (text[2] - '0');
    const int m = (text[4] - '0') * 10 + (text[5] - '0');
    // Offsets up to 18 hours either way: "+18:00" passes, "+18:01" and "+17:60" fail.
    if (m > 59 || h * 60 + m > 18 * 60)
        return std::nullopt;
    const int minutes = h * 60 + m;
    if (text[0] == '-' && minutes == 0)
        return std::nullopt;   // "-00:00" is not the form of no offset
    return text[0] == '-' ? -minutes : minutes;
}

} // namespace archive
