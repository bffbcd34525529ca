// The item table drives the configuration file: every row's key is written by the device types that
// have its section, its value read back unchanged, and a missing key reads as the row says. The cases
// come from the table, so a new row is covered without a new test.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "config/ConfigModel.h"
#include "config/IniFile.h"
#include "config/Payload.h"
#include "support/CaseNames.h"

using config::ConfigModel;
using config::FileValue;
using config::ItemId;
using config::kItems;

namespace {

constexpr const char* kVersion = "0.0.0.5";

const config::DeviceTypeInfo& typeOf(int code) { return *config::deviceByCode(code); }

std::set<std::string_view> sectionsOf(const config::DeviceTypeInfo& type, bool saved)
{
    std::set<std::string_view> s{config::file::kDevice};
    for (config::FileSection f : saved ? config::savedSections(type) : config::loadedSections(type))
        s.insert(config::sectionName(f));
    return s;
}

/// Whether a row's key belongs to a type: its section is one the type writes, and a Device key is
/// the one of the type's settings sheet.
bool belongs(const config::FileKey& k, const config::DeviceTypeInfo& type, bool saved)
{
    if (!k.inFile() || !sectionsOf(type, saved).contains(k.section))
        return false;
    return k.section != config::file::kDevice || k.oneSForm == (type.header == config::HeaderForm::OneS);
}

class ItemTableFile : public testing::TestWithParam<int> {};

} // namespace

TEST_P(ItemTableFile, EachRowsDefaultIsWrittenOnceAndReadBack)
{
    const config::DeviceTypeInfo& type = typeOf(GetParam());
    ConfigModel m;
    m.start(type.code);
    const config::SaveResult saved = config::saveConfigFile(type, m.items(), "", kVersion);
    ASSERT_TRUE(saved.ok());
    const config::IniDocument doc = config::IniDocument::parse(saved.bytes);

    /* Every key of the type's rows stands in the file. */
    std::size_t expectedKeys = 0;
    for (const config::ConfigItem& item : kItems)
        if (belongs(item.file, type, true)) {
            ++expectedKeys;
            EXPECT_TRUE(doc.value(item.file.section, item.file.key)) << item.control;
        }
    for (const config::ColourPanel& panel : config::kColourPanels)
        if (belongs(panel.file, type, true)) {
            ++expectedKeys;
            EXPECT_EQ(doc.value(panel.file.section, panel.file.key), config::formatInteger(m.colours().*panel.colour))
                << panel.file.section << "/" << panel.file.key;
        }
    EXPECT_GT(expectedKeys, 0U);

    /* Each value read back is the one written, for each row of the sections the type reads. */
    const config::LoadResult loaded = config::loadConfigFile(type, saved.bytes, kVersion);
    ASSERT_TRUE(loaded.items);
    std::set<ItemId> seen;
    for (const FileValue& f : *loaded.items) {
        if (f.colour) {
            EXPECT_EQ(f.value, m.colours().*f.colour);
            continue;
        }
        seen.insert(f.item);
        const config::ConfigItem& item = kItems[f.item];
        /* A section the type reads but does not write ("KRT-2x Optorelais": Temp) reads as missing. */
        const bool written = !item.file.inFile() || belongs(item.file, type, true);
        if (f.action == FileValue::Action::SetText)
            EXPECT_EQ(f.text, m.text(f.item)) << item.control;
        else
            EXPECT_EQ(f.value, written ? m.value(f.item) : item.file.missing) << item.control;
    }
    for (ItemId id = 0; id < kItems.size(); ++id) {
        if (belongs(kItems[id].file, type, false)) {
            EXPECT_TRUE(seen.contains(id)) << kItems[id].control << " is not read";
        }
    }

    /* Applied to a fresh window, the file gives the same items and the same bytes again. */
    ConfigModel b;
    b.start(type.code);
    b.applyFile(type, *loaded.items);
    for (ItemId id = 0; id < config::kModelItemCount; ++id) {
        if (id < kItems.size() && kItems[id].file.inFile() && !belongs(kItems[id].file, type, true))
            continue;
        EXPECT_EQ(b.value(id), m.value(id)) << config::itemName(id);
        EXPECT_EQ(b.text(id), m.text(id)) << config::itemName(id);
    }
    EXPECT_EQ(config::saveConfigFile(type, b.items(), "", kVersion).bytes, saved.bytes);
}

TEST_P(ItemTableFile, AMissingKeyReadsAsItsRowSays)
{
    const config::DeviceTypeInfo& type = typeOf(GetParam());
    const config::LoadResult loaded =
        config::loadConfigFile(type, std::string("[Prog]\r\nType=Konfigsoftware\r\nVersion=") + kVersion + "\r\n", kVersion);
    ASSERT_TRUE(loaded.items);
    for (const FileValue& f : *loaded.items) {
        if (f.colour) {
            for (const config::ColourPanel& panel : config::kColourPanels) {
                if (panel.colour == f.colour) {
                    EXPECT_EQ(f.value, panel.file.missing) << panel.file.section << "/" << panel.file.key;
                }
            }
            continue;
        }
        const config::ConfigItem& item = kItems[f.item];
        if (!item.file.inFile())
            continue;   // the cell-constant group's own key
        if (item.kind == config::ItemKind::Delay)
            EXPECT_EQ(f.text, config::formatInteger(static_cast<long long>(item.file.missing))) << item.control;
        else
            EXPECT_EQ(f.value, item.file.missing) << item.control;
    }
}

INSTANTIATE_TEST_SUITE_P(ItemTable, ItemTableFile, testing::Values(1, 8, 3, 7, 11, 9, 10),
                         [](const testing::TestParamInfo<int>& i) { return "code" + std::to_string(i.param); });

TEST(ItemTable, EachSectionAndKeyBelongsToOneRow)
{
    std::map<std::pair<std::string_view, std::string_view>, int> count;
    for (const config::ConfigItem& item : kItems)
        if (item.file.inFile() && !item.file.oneSForm)
            ++count[{item.file.section, item.file.key}];
    for (const config::ColourPanel& panel : config::kColourPanels)
        ++count[{panel.file.section, panel.file.key}];
    for (const auto& [key, n] : count)
        EXPECT_EQ(n, 1) << key.first << "/" << key.second;
    /* The 1S sheet's items share the keys of the standard sheet's. */
    for (const config::ConfigItem& item : kItems) {
        if (item.file.oneSForm) {
            EXPECT_EQ(count[std::pair(item.file.section, item.file.key)], 1) << item.control;
        }
    }
}

class ItemTablePayload : public testing::TestWithParam<int> {};

TEST_P(ItemTablePayload, EachFieldsItemsAreEncodedAndDecodedBack)
{
    const config::DeviceTypeInfo& type = typeOf(GetParam());
    ConfigModel m;
    m.start(type.code);
    const config::PayloadResult sent = m.payload(type);
    ASSERT_TRUE(sent.reason.empty()) << sent.reason;
    ASSERT_EQ(static_cast<int>(sent.payload.size()), type.payloadLength());

    /* A window that starts with every item off its default takes each field's items from the payload. */
    ConfigModel b;
    b.start(type.code);
    std::set<ItemId> carried;
    for (const config::WireField& f : config::wireFields(type.layout)) {
        const auto& ids = type.header == config::HeaderForm::OneS ? f.oneS : f.items;
        /* The sensor bits of the header mean something for the TQ types only. */
        const std::size_t used = f.wire == config::Wire::HeaderFlags && type.layout != config::Layout::Analog ? 2 : ids.size();
        for (std::size_t i = 0; i < used; ++i)
            if (ids[i] != config::kNoItem)
                carried.insert(ids[i]);
    }
    ASSERT_FALSE(carried.empty());
    for (ItemId id : carried) {
        const double v = b.value(id);
        switch (id < kItems.size() ? kItems[id].kind : config::ItemKind::Option) {
        case config::ItemKind::Delay: b.setText(id, "123"); break;
        case config::ItemKind::Choice: b.set(id, v == 0 ? 1 : 0); break;
        case config::ItemKind::Flag:
        case config::ItemKind::Option: b.set(id, v == 0 ? 1 : 0); break;
        default: b.set(id, v + 1.5); break;
        }
    }
    std::vector<std::uint8_t> received = sent.payload;
    received[0] = config::kKindRead;
    b.applyReceived(type, received);
    for (ItemId id : carried) {
        if (kItems.size() > id && kItems[id].kind == config::ItemKind::Delay)
            EXPECT_EQ(b.text(id), m.text(id)) << config::itemName(id);
        else
            EXPECT_EQ(b.value(id), m.value(id)) << config::itemName(id);
    }
    /* ... and sends the same bytes again. */
    EXPECT_EQ(b.payload(type).payload, sent.payload);
}

TEST_P(ItemTablePayload, TheFieldsFillTheLayoutsLength)
{
    const config::DeviceTypeInfo& type = typeOf(GetParam());
    int n = 3;
    for (const config::WireField& f : config::wireFields(type.layout))
        n += f.width();
    EXPECT_EQ(n, type.payloadLength());
}

INSTANTIATE_TEST_SUITE_P(ItemTable, ItemTablePayload, testing::Values(1, 8, 3, 7, 11, 9, 10),
                         [](const testing::TestParamInfo<int>& i) { return "code" + std::to_string(i.param); });

/* ---- A row added to a copy of the table travels without further code ---- */

namespace {

/// A test-only item: a threshold in the LED section under its own key, carried by a test-only
/// LED-relay layout after that layout's fields, as a conductivity in device units.
constexpr std::array<config::ConfigItem, 1> kAddedRows{{
    {"FloatSpinEdit_test", config::ItemKind::Threshold, config::ItemUnit::Range, 0, config::kThresholdDesignMaximum, 42,
     1, {config::file::kLed, "test_wert", 7, 17}, "Testschwelle"},
}};
constexpr ItemId kAddedId = config::kModelItemCount;
constexpr auto kTestLedRelay =
    config::wire::join(config::wire::kLedRelayLayout,
                       std::array<config::WireField, 1>{{config::WireField{config::Wire::Conductivity, kAddedId}}});
constexpr config::ItemTable kTestTable{kItems, kAddedRows, kTestLedRelay, config::wire::kLedAnalogLayout,
                                       config::wire::kOptoLayout, config::wire::kAnalogLayout};

class AddedRow : public testing::TestWithParam<int> {};

} // namespace

TEST_P(AddedRow, TravelsThroughFilePayloadAndModel)
{
    const config::DeviceTypeInfo& type = typeOf(GetParam());
    ASSERT_EQ(type.layout, config::Layout::LedRelay);
    ASSERT_EQ(kTestTable.row(kAddedId), &kAddedRows[0]);

    /* The model starts it at its row's default and keeps what is set. */
    ConfigModel m(kTestTable);
    m.start(type.code);
    EXPECT_EQ(m.value(kAddedId), 42);
    m.set(kAddedId, 33.34);
    EXPECT_EQ(m.value(kAddedId), 33.3);   // the row's one decimal

    /* File: its key is written in its section and read back into another window. */
    const config::SaveResult saved = config::saveConfigFile(type, m.items(), "", kVersion, kTestTable);
    ASSERT_TRUE(saved.ok());
    const config::IniDocument doc = config::IniDocument::parse(saved.bytes);
    ASSERT_TRUE(doc.value("LED", "test_wert").has_value());
    EXPECT_EQ(std::string(*doc.value("LED", "test_wert")), config::formatDecimal(33.3));
    /* The program's table does not know the key: the rest of the file is the program's file. */
    ConfigModel plain;
    plain.start(type.code);
    const config::SaveResult plainSaved = config::saveConfigFile(type, plain.items(), "", kVersion);
    EXPECT_FALSE(config::IniDocument::parse(plainSaved.bytes).value("LED", "test_wert").has_value());

    ConfigModel fromFile(kTestTable);
    fromFile.start(type.code);
    const config::LoadResult loaded = config::loadConfigFile(type, saved.bytes, kVersion, kTestTable);
    ASSERT_TRUE(loaded.items.has_value());
    fromFile.applyFile(type, *loaded.items);
    EXPECT_EQ(fromFile.value(kAddedId), 33.3);
    /* A file without the key reads it as the row's missing value. */
    const config::LoadResult old = config::loadConfigFile(type, plainSaved.bytes, kVersion, kTestTable);
    ASSERT_TRUE(old.items.has_value());
    fromFile.applyFile(type, *old.items);
    EXPECT_EQ(fromFile.value(kAddedId), 17);

    /* Payload: the test layout is the program's with the item's four bytes before the checksum. */
    const config::PayloadResult sent = m.payload(type);
    ASSERT_TRUE(sent.reason.empty()) << sent.reason;
    ASSERT_EQ(static_cast<int>(sent.payload.size()), type.payloadLength() + 4);
    const config::PayloadResult plainSent = plain.payload(type);
    ASSERT_EQ(static_cast<int>(plainSent.payload.size()), type.payloadLength());
    EXPECT_TRUE(std::equal(plainSent.payload.begin(), plainSent.payload.end() - 2, sent.payload.begin()));
    EXPECT_EQ(config::configChecksum(sent.payload),
              sent.payload[sent.payload.size() - 2] | (sent.payload[sent.payload.size() - 1] << 8));

    std::vector<std::uint8_t> received = sent.payload;
    received[0] = config::kKindRead;
    ConfigModel fromDevice(kTestTable);
    fromDevice.start(type.code);
    fromDevice.applyReceived(type, received);
    EXPECT_EQ(fromDevice.value(kAddedId), 33.3);
    /* A payload of the program's length is no payload of the test layout: nothing is taken. */
    ConfigModel unchanged(kTestTable);
    unchanged.start(type.code);
    unchanged.applyReceived(type, plainSent.payload);
    EXPECT_EQ(unchanged.value(kAddedId), 42);
}

INSTANTIATE_TEST_SUITE_P(ItemTable, AddedRow, testing::Values(1, 11),
                         [](const testing::TestParamInfo<int>& i) { return "code" + std::to_string(i.param); });
