/*
 * Builds one compile-time table of text rows, each a key and a German text. Rs and message texts
 * sit at texts::kRsBegin and texts::kMsBegin, and item captions start at texts::kItemsBegin. Unit,
 * command-line and engine texts follow back to back in that order. A TextId is a plain offset into
 * that table, and any offset past it reads as an empty row. germanText fills a row's %1, %2 …
 * placeholders from a Reason's arguments, which are literal strings or further TextIds.
 */
#include "config/TextTable.h"

#include <array>
#include <ostream>

#include "config/Items.h"

namespace {

using config::kItems;
using config::kModelItemCount;
using config::kUnitTexts;

constexpr std::size_t kRsCount = static_cast<std::size_t>(Rs::Count);
constexpr std::size_t kMsCount = static_cast<std::size_t>(Ms::Count);
constexpr std::size_t kClCount = static_cast<std::size_t>(Cl::Count);
constexpr std::size_t kEtCount = static_cast<std::size_t>(report::Et::Count);

constexpr std::array<TextRow, kRsCount> kRsRows{{
#define KONFIG_RS_ROW(id, key, german) {key, german},
    KONFIG_RS_TEXTS(KONFIG_RS_ROW)
#undef KONFIG_RS_ROW
}};
constexpr std::array<TextRow, kMsCount> kMsRows{{
#define KONFIG_MESSAGE_ROW(id, identifier, german) {"meldungen." identifier, german},
    KONFIG_MESSAGES(KONFIG_MESSAGE_ROW)
#undef KONFIG_MESSAGE_ROW
}};
constexpr std::array<TextRow, kClCount> kClRows{{
#define KONFIG_CLI_TEXT_ROW(id, identifier, german) {"kommandozeile." identifier, german},
    KONFIG_CLI_TEXTS(KONFIG_CLI_TEXT_ROW)
#undef KONFIG_CLI_TEXT_ROW
}};
constexpr std::array<TextRow, kEtCount> kEtRows{{
#define KONFIG_ENGINE_TEXT_ROW(id, key, german) {key, german},
    KONFIG_ENGINE_TEXTS(KONFIG_ENGINE_TEXT_ROW)
#undef KONFIG_ENGINE_TEXT_ROW
}};

/* An item's key is its group and its control name in lower case, as the windows' keys are. */
struct Key {
    // Zero-initialised, and lowerKey always leaves at least one trailing zero, so text is a C
    // string.
    char text[48]{};
};

constexpr Key lowerKey(std::string_view group, std::string_view name)
{
    Key k;
    // The >= test keeps room for the terminator. Throwing during constant evaluation turns an
    // over-long key into a compile error.
    if (group.size() + name.size() >= sizeof k.text)
        throw "key too long";
    std::size_t at = 0;
    for (char c : group)
        k.text[at++] = c;
    for (char c : name)
        k.text[at++] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return k;
}

constexpr std::string_view controlOf(std::size_t id)
{
    // Ids past kItems are controls without an item row, found in kRowlessControls at id -
    // kItems.size().
    return id < kItems.size() ? kItems[id].control : config::kRowlessControls[id - kItems.size()];
}

constexpr std::string_view captionOf(std::size_t id)
{
    return id < kItems.size() ? kItems[id].caption : config::kRowlessCaptions[id - kItems.size()];
}

constexpr auto kCaptionKeys = [] {
    std::array<Key, kModelItemCount> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = lowerKey("elemente.", controlOf(i));
    return keys;
}();

constexpr auto kUnitKeys = [] {
    std::array<Key, kUnitTexts.size()> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = lowerKey("einheiten.", kUnitTexts[i].key);
    return keys;
}();

constexpr std::size_t kCaptionsBegin = texts::kItemsBegin;
constexpr std::size_t kUnitsBegin = kCaptionsBegin + kModelItemCount;
constexpr std::size_t kClBegin = kUnitsBegin + kUnitTexts.size();
constexpr std::size_t kEtBegin = kClBegin + kClCount;
// One past the last row; id-lookup helpers return it for indexes they do not know.
constexpr std::size_t kTableSize = kEtBegin + kEtCount;

template <std::size_t N>
constexpr void put(std::array<TextRow, kTableSize>& table, std::size_t at, const std::array<TextRow, N>& rows)
{
    for (std::size_t i = 0; i < N; ++i)
        table[at + i] = rows[i];
}

constexpr auto kTable = [] {
    std::array<TextRow, kTableSize> table{};
    put(table, texts::kRsBegin, kRsRows);
    put(table, texts::kMsBegin, kMsRows);
    for (std::size_t i = 0; i < kModelItemCount; ++i)
        table[kCaptionsBegin + i] = {kCaptionKeys[i].text, captionOf(i).data()};
    for (std::size_t i = 0; i < kUnitTexts.size(); ++i)
        table[kUnitsBegin + i] = {kUnitKeys[i].text, kUnitTexts[i].german.data()};
    put(table, kClBegin, kClRows);
    put(table, kEtBegin, kEtRows);
    return table;
}();

constexpr bool everyRowHasKeyAndText()
{
    for (const TextRow& r : kTable)
        if (!r.key || !r.german || r.key[0] == '\0')
            return false;
    return true;
}
// Rejects at compile time any row with a null key or text or an empty key.
static_assert(everyRowHasKeyAndText());

// Returned for ids at or past kTableSize, such as captionTextId for an item beyond
// kModelItemCount.
constexpr TextRow kNoRow{"", ""};
} // namespace

std::span<const TextRow> textTable() { return kTable; }

std::span<const TextRow> cliTextRows() { return std::span(kTable).subspan(kClBegin, kClCount); }

std::span<const TextRow> engineTextRows() { return std::span(kTable).subspan(kEtBegin, kEtCount); }

TextId textId(Cl id) { return TextId{kClBegin + static_cast<std::size_t>(id)}; }

TextId textId(report::Et id) { return TextId{kEtBegin + static_cast<std::size_t>(id)}; }

TextId captionTextId(std::size_t item)
{
    return item < kModelItemCount ? TextId{kCaptionsBegin + item} : TextId{kTableSize};
}

TextId unitTextId(std::size_t unit) { return unit < kUnitTexts.size() ? TextId{kUnitsBegin + unit} : TextId{kTableSize}; }

const TextRow& textRow(TextId id)
{
    const auto at = static_cast<std::size_t>(id);
    return at < kTable.size() ? kTable[at] : kNoRow;
}

std::string germanText(const Reason& reason)
{
    // A Reason without a text id expands to an empty string.
    if (!reason.text)
        return {};
    const std::string_view pattern = textRow(*reason.text).german;
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Digits after position i are read as n whatever character sits at i. Only a '%' followed
        // by 1..arguments.size() is replaced; "%0", a lone '%' or "%3" with two arguments are
        // copied character by character.
        std::size_t n = 0, end = i + 1;
        while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9')
            n = n * 10 + static_cast<std::size_t>(pattern[end++] - '0');
        if (pattern[i] != '%' || end == i + 1 || n == 0 || n > reason.arguments.size()) {
            out += pattern[i];
            continue;
        }
        // Example: "Wert %2 zu %1" with arguments {"a", "b"} gives "Wert b zu a".
        const Reason::Argument& a = reason.arguments[n - 1];
        // A TextId argument gives its row's German text as it stands; placeholders inside it are
        // not expanded.
        out += std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : textRow(std::get<TextId>(a)).german;
        // Jumps to the last digit read so the loop's ++i resumes after the placeholder.
        i = end - 1;
    }
    return out;
}

// Compares the fully expanded German text, placeholders filled.
bool operator==(const Reason& reason, std::string_view german) { return germanText(reason) == german; }

std::ostream& operator<<(std::ostream& out, const Reason& reason) { return out << germanText(reason); }
