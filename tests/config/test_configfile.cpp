/*
 * Checks how configuration files are written and read for each device type: which sections and
 * keys a save writes and in what order, the round trip from content to bytes to a LoadPatch,
 * header verdicts, per-key reading rules, and how garbage, oversized and non-8-bit files are
 * handled. Saves go through saveConfigFile with the bytes of the file being saved over, and loads
 * go through loadConfigFile followed by patchOf, which the Loaded wrapper combines. Most tests
 * build content with initialFileContent, change parts of it, save it and load it back. Expected
 * bytes and awkward inputs come from files under the test data directory.
 */
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "config/ConfigFile.h"
#include "config/IniFile.h"
#include "support/CaseNames.h"
#include "support/FileForms.h"

using namespace config;
using namespace fileforms;
using Action = fileforms::ComboPick::Action;
using Names = std::vector<std::string_view>;

/* Case tables live outside the anonymous namespace so that ctest lists them by name. */
struct LayoutCase {
    // Becomes the instance name through the suite's naming lambda, so it may hold only letters,
    // digits and underscores.
    const char* name;
    int code;
    // Section names in writing order. The list is compared whole, so an extra or reordered section
    // fails.
    Names sections;
};

struct RuleCase {
    const char* name;
    int code;
    // loadBody appends this after kHeader, so it is read as the body of a file whose header is
    // accepted.
    std::string_view body;
    // Expectations for one reading rule, called with the patch of the loaded body.
    std::function<void(const LoadPatch&)> check;
};

namespace {

/// A load with its values also as one patch per section.
struct Loaded : LoadResult {
    // Filled by patchOf. HeaderDecidesWhetherTheFileLoads expects it to be present exactly when
    // the verdict is not Rejected.
    std::optional<LoadPatch> patch;
};

Loaded loadFile(const DeviceTypeInfo& t, std::string_view bytes, std::string_view version)
{
    // The patch starts empty and is built only afterwards, because patchOf reads the finished load
    // result.
    Loaded l{loadConfigFile(t, bytes, version), {}};
    l.patch = patchOf(t, l);
    return l;
}

// Equals the Version in kHeader, which makes files built on kHeader load as Accepted rather than
// VersionMismatch.
constexpr std::string_view kVersion = "0.0.0.5";
constexpr std::string_view kHeader = "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.5\r\n";

const DeviceTypeInfo& type(int code)
{
    // Throws instead of dereferencing a null pointer, so a wrong code fails its test with the code
    // in the message.
    const DeviceTypeInfo* t = deviceByCode(code);
    if (!t)
        throw std::invalid_argument("no device code " + std::to_string(code));
    return *t;
}

std::string dataFile(const std::string& name)
{
    // Binary mode keeps the \r\n line ends that the byte-exact comparisons with saved files depend
    // on.
    std::ifstream in(std::string(KONFIG_TEST_DATA) + "/data/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing test file " + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string save(int code, const ConfigFileContent& c, std::string_view existing = {})
{
    // existing is the file being saved over; an empty view writes a new file. A refusal is turned
    // into an exception, so callers can use the returned bytes directly.
    SaveResult r = saveConfigFile(type(code), c, existing, kVersion);
    if (r.error)
        throw std::runtime_error("save refused " + r.error->text);
    return r.bytes;
}

/// The patch of a file that must be accepted without a warning.
LoadPatch loadAccepted(int code, std::string_view bytes)
{
    // VersionMismatch throws as well, so files passed here need both the exact type and the
    // program's version.
    Loaded r = loadFile(type(code), bytes, kVersion);
    if (r.verdict != HeaderVerdict::Accepted || !r.patch)
        throw std::runtime_error("file not accepted");
    return *r.patch;
}

/// The patch of a file body behind a valid header.
LoadPatch loadBody(int code, std::string_view body)
{
    return loadAccepted(code, std::string(kHeader) + std::string(body));
}

// The pick a load gives for an index within the combo's list, as opposed to Keep or Clear.
ComboPick selected(int index) { return {Action::Select, index}; }

/// Every item of the type at a value other than its initial one, and delays with blanks and zeros.
ConfigFileContent variedContent(const DeviceTypeInfo& t)
{
    // Every value differs from initialFileContent, so a value not written or not read back shows
    // up as a mismatch. The range index is 8 under the standard header and 5 otherwise, since the
    // other list ends at index 6. expectRestores parses relay and piezo delays as whole numbers
    // but takes opto delays as written, so only opto slots can hold "abc" or an empty text.
    ConfigFileContent c = initialFileContent(t);
    ConfigValues& v = c.values;
    v.rangeIndex = t.header == HeaderForm::Standard ? 8 : 5;
    v.cell = CellConstant::K01;
    v.tkLinear = true;
    v.tkCoefficient = 3.7;
    v.ntcSensor = false;
    v.led = {1.5, 2.5, 0.5, 3.5};
    v.relay = {Source::Temperature, OutputFunction::Pulses, true, 37.5, 80.2, 0, 0};
    v.piezo = {false, true, 12.3, 45.6, 0, 0};
    v.opto1 = {Source::Temperature, OutputFunction::Pulses, true, false, 11, 22, 0, 0};
    v.opto2 = {Source::Conductivity, OutputFunction::SwitchingPoints, false, true, 33.3, 4444.4, 0, 0};
    v.analog1 = {Source::Conductivity, CurrentRange::From4mA};
    v.analog2 = {Source::Temperature, CurrentRange::From4mA};
    c.colours = {1, 2, 3, 4, 5, 6, 7, 16777215};
    c.delays = {"12", " 007 ", "255", "300", "abc", "", "007", "9"};
    return c;
}

std::string wholeNumberText(std::string_view delay)
{
    // Trims only spaces and then prints the parsed integer, as load shows relay and piezo delays:
    // " 007 " becomes "7". Text that does not parse makes value() fail.
    while (!delay.empty() && delay.front() == ' ')
        delay.remove_prefix(1);
    while (!delay.empty() && delay.back() == ' ')
        delay.remove_suffix(1);
    return std::to_string(parseInteger(delay).value());
}

// Turns an enumerator into a Select pick of its integer value, which assumes that each value is
// the enumerator's index in its combo list.
ComboPick pickOf(auto item) { return selected(static_cast<int>(item)); }

/// Checks that loading gives back what was saved, for the sections the type writes.
void expectRestores(const DeviceTypeInfo& t, const LoadPatch& p, const ConfigFileContent& c)
{
    const ConfigValues& v = c.values;
    // Only the standard header form reads Zellenkonstante; the other form loads no cell constant
    // at all.
    if (t.header == HeaderForm::Standard)
        EXPECT_EQ(p.device.cell, v.cell);
    else
        EXPECT_EQ(p.device.cell, std::nullopt);
    EXPECT_EQ(p.device.range, selected(v.rangeIndex));
    // tkLinear true maps to the second compensation button and false to the first.
    EXPECT_EQ(p.device.compensation, v.tkLinear ? RadioPair::Second : RadioPair::First);
    EXPECT_EQ(p.device.tkCoefficient, v.tkCoefficient);
    // Walks only the sections the type writes. A section the type reads but does not write, such
    // as Temp for type 3, is checked elsewhere.
    for (FileSection s : savedSections(t)) {
        SCOPED_TRACE(sectionName(s));
        switch (s) {
        case FileSection::Temp:
            // An ASSERT here ends only this helper, so sections after a missing patch part go
            // unchecked.
            ASSERT_TRUE(p.temp);
            EXPECT_EQ(p.temp->sensor, v.ntcSensor ? RadioPair::Second : RadioPair::First);
            break;
        case FileSection::Led:
            ASSERT_TRUE(p.led);
            EXPECT_EQ(p.led->redFrom, v.led.redFrom);
            EXPECT_EQ(p.led->redTo, v.led.redTo);
            EXPECT_EQ(p.led->greenFrom, v.led.greenFrom);
            EXPECT_EQ(p.led->greenTo, v.led.greenTo);
            EXPECT_EQ(p.led->redColour, c.colours.led1);
            EXPECT_EQ(p.led->greenColour, c.colours.led2);
            break;
        case FileSection::Relay:
            ASSERT_TRUE(p.relay);
            EXPECT_EQ(p.relay->source, pickOf(v.relay.source));
            EXPECT_EQ(p.relay->function, pickOf(v.relay.function));
            EXPECT_EQ(p.relay->from, v.relay.from);
            EXPECT_EQ(p.relay->to, v.relay.to);
            // Relay and piezo delays come back as the integer they parse to, so the saved text is
            // normalised the same way before the comparison.
            EXPECT_EQ(p.relay->onDelay, wholeNumberText(c.delays.relayOn));
            EXPECT_EQ(p.relay->offDelay, wholeNumberText(c.delays.relayOff));
            EXPECT_EQ(p.relay->inverted, v.relay.inverted);
            EXPECT_EQ(p.relay->colour, c.colours.relay);
            break;
        case FileSection::Piezo:
            ASSERT_TRUE(p.piezo);
            EXPECT_EQ(p.piezo->active, v.piezo.active);
            EXPECT_EQ(p.piezo->from, v.piezo.from);
            EXPECT_EQ(p.piezo->to, v.piezo.to);
            EXPECT_EQ(p.piezo->onDelay, wholeNumberText(c.delays.piezoOn));
            EXPECT_EQ(p.piezo->offDelay, wholeNumberText(c.delays.piezoOff));
            EXPECT_EQ(p.piezo->latching, v.piezo.latching);
            EXPECT_EQ(p.piezo->colour, c.colours.piezo);
            break;
        case FileSection::Opto1:
        case FileSection::Opto2: {
            const bool first = s == FileSection::Opto1;
            const auto& patch = first ? p.opto1 : p.opto2;
            const OptoValues& o = first ? v.opto1 : v.opto2;
            ASSERT_TRUE(patch);
            EXPECT_EQ(patch->source, pickOf(o.source));
            EXPECT_EQ(patch->function, pickOf(o.function));
            EXPECT_EQ(patch->from, o.from);
            EXPECT_EQ(patch->to, o.to);
            // Opto delays are compared raw, as load keeps their text as read.
            EXPECT_EQ(patch->onDelay, first ? c.delays.opto1On : c.delays.opto2On);
            EXPECT_EQ(patch->offDelay, first ? c.delays.opto1Off : c.delays.opto2Off);
            EXPECT_EQ(patch->inverted, o.inverted);
            EXPECT_EQ(patch->check1kHz, o.pulse1kHz);
            EXPECT_EQ(patch->colour, first ? c.colours.opto1 : c.colours.opto2);
            break;
        }
        case FileSection::Analog1:
        case FileSection::Analog2: {
            const bool first = s == FileSection::Analog1;
            const auto& patch = first ? p.analog1 : p.analog2;
            const AnalogValues& a = first ? v.analog1 : v.analog2;
            ASSERT_TRUE(patch);
            // The analog current range and source are compared as enumerator indices.
            EXPECT_EQ(patch->current, pickOf(a.current));
            EXPECT_EQ(patch->source, pickOf(a.source));
            EXPECT_EQ(patch->colour, first ? c.colours.analog1 : c.colours.analog2);
            break;
        }
        }
    }
}

std::vector<std::string_view> keysOf(const IniDocument& doc, std::string_view section)
{
    std::vector<std::string_view> keys;
    // Keeps the keys in the order entries() yields them, which the layout test takes to be the
    // writing order.
    for (const auto& [key, value] : doc.entries(section))
        keys.push_back(key);
    return keys;
}

/// Keys of every section as a new file gets them, in writing order.
const Names& keysInWritingOrder(std::string_view section, const DeviceTypeInfo& t)
{
    // The lists are static so the returned reference stays valid. Piezo writes capitalised Von and
    // Bis where relay and opto write von and bis. The Opto Device section starts with its own
    // Version. Any unmatched name falls through to the analog list, which ANALOG1 and ANALOG2
    // share.
    static const Names prog{"Type", "Version"};
    static const Names device{"Zellenkonstante", "Messbereich", "TK_Nat", "TK_Lin", "LinWert"};
    static const Names deviceOpto{"Version", "Zellenkonstante", "Messbereich", "TK_Nat", "TK_Lin", "LinWert"};
    static const Names device1S{"Messbereich", "TK_Nat", "TK_Lin", "LinWert"};
    static const Names temp{"PTC", "NTC"};
    static const Names led{"rot_von", "rot_bis", "rot_color", "gruen_von", "gruen_bis", "gruen_color"};
    static const Names relay{"quelle", "Funktion", "von", "bis", "VerzEin", "VerzAus", "Invertiert", "color"};
    static const Names piezo{"Aktiv", "Von", "Bis", "VerzEin", "VerzAus", "Alarmfunktion", "color"};
    static const Names opto{"quelle", "Funktion", "von", "bis", "VerzEin", "VerzAus", "Invertiert", "Out1k", "color"};
    static const Names analog{"Quelle", "Scale", "color"};
    if (section == "Prog")
        return prog;
    if (section == "Device")
        return t.header == HeaderForm::OneS ? device1S : t.layout == Layout::Opto ? deviceOpto : device;
    if (section == "Temp")
        return temp;
    if (section == "LED")
        return led;
    if (section == "RELAIS1")
        return relay;
    if (section == "PIEZO")
        return piezo;
    if (section == "OPTO1" || section == "OPTO2")
        return opto;
    return analog;
}

/* ---- Written files ---- */

TEST(ConfigFile, KrtAnalogInitialValuesGiveTheExampleFile)
{
    // The initial content of type 8 must produce the example file byte for byte, then load back
    // with an accepted header and every saved item restored.
    const ConfigFileContent initial = initialFileContent(type(8));
    const std::string bytes = save(8, initial);
    EXPECT_EQ(bytes, dataFile("krt2x_analog_initial.zav"));

    const Loaded back = loadFile(type(8), bytes, kVersion);
    EXPECT_EQ(back.verdict, HeaderVerdict::Accepted);
    ASSERT_TRUE(back.patch);
    expectRestores(type(8), *back.patch, initial);
}

TEST(ConfigFile, TqSavedOverKrtLedFileKeepsTheForeignSections)
{
    // TQ47 content saved over a KRT-LED file must equal the expected file, in which the KRT-LED
    // sections that TQ47 does not write are kept.
    ConfigFileContent tq = initialFileContent(type(9));
    tq.values.cell = CellConstant::K001;
    tq.values.rangeIndex = 12;
    tq.values.ntcSensor = true;
    tq.values.analog1 = {Source::Conductivity, CurrentRange::From4mA};
    tq.values.analog2 = {Source::Temperature, CurrentRange::From0mA};
    tq.colours.analog1 = 123456;
    EXPECT_EQ(save(9, tq, dataFile("krt_led_saved.zav")), dataFile("tq47_over_krt_led.zav"));
}

class WrittenLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(WrittenLayout, SectionsAndKeysInWritingOrder)
{
    const DeviceTypeInfo& t = type(GetParam().code);
    // Saves a new file for the type and parses it back to read its section and key order.
    const IniDocument doc = IniDocument::parse(save(t.code, initialFileContent(t)));
    // Stops if the section list differs, since the key loop would then compare against the wrong
    // lists.
    ASSERT_EQ(doc.sectionNames(), GetParam().sections);
    for (std::string_view section : doc.sectionNames())
        EXPECT_EQ(keysOf(doc, section), keysInWritingOrder(section, t)) << section;
}

INSTANTIATE_TEST_SUITE_P(
    ConfigFile, WrittenLayout,
    testing::Values(LayoutCase{"KrtLed", 1, {"Prog", "Device", "LED", "RELAIS1", "PIEZO", "ANALOG1"}},
                    LayoutCase{"KrtAnalog", 8, {"Prog", "Device", "LED", "ANALOG1", "ANALOG2"}},
                    LayoutCase{"KrtOpto", 3, {"Prog", "Device", "OPTO1", "OPTO2"}},
                    LayoutCase{"KrtAnalog1000mS", 7, {"Prog", "Device", "LED", "ANALOG1", "ANALOG2"}},
                    LayoutCase{"KrtLed1000mS", 11, {"Prog", "Device", "LED", "RELAIS1", "PIEZO", "ANALOG1"}},
                    LayoutCase{"Tq47", 9, {"Prog", "Device", "Temp", "ANALOG1", "ANALOG2"}},
                    LayoutCase{"Tq47_1000mS", 10, {"Prog", "Device", "Temp", "ANALOG1", "ANALOG2"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ConfigFile, OptoTypeWritesDeviceVersionOne)
{
    const IniDocument doc = IniDocument::parse(save(3, initialFileContent(type(3))));
    // The Opto Device section carries its own Version "1", apart from the program version under
    // Prog.
    EXPECT_EQ(doc.value("Device", "Version"), "1");
    EXPECT_EQ(doc.value("Prog", "Version"), kVersion);
}

TEST(ConfigFile, OneSFormLeavesTheCellConstantOfTheFileAlone)
{
    // An existing file with Zellenkonstante=2 and Messbereich=15 is saved over with the initial
    // content of type 10.
    const std::string existing = std::string(kHeader) + "[Device]\r\nZellenkonstante=2\r\nMessbereich=15\r\n";
    const std::string bytes = save(10, initialFileContent(type(10)), existing);
    const IniDocument doc = IniDocument::parse(bytes);
    // The OneS save leaves the existing Zellenkonstante line alone but rewrites Messbereich from
    // the content, and loading the same bytes gives no cell constant.
    EXPECT_EQ(doc.value("Device", "Zellenkonstante"), "2");
    EXPECT_EQ(doc.value("Device", "Messbereich"), "3");
    EXPECT_EQ(loadAccepted(10, bytes).device.cell, std::nullopt);
}

TEST(ConfigFile, DelayTextsThatAreNoWholeNumbersRefuseTheSave)
{
    struct Case {
        const char* name;
        int code;
        std::function<void(DelayTexts&)> change;
        // Empty when the save must succeed.
        std::optional<DelayTextError> error;
    };
    // Relay and piezo delays must parse as whole numbers within int; "300" and "-4" pass, so no
    // narrower range is enforced. The relay is checked before the piezo, so with both wrong the
    // relay key is reported. Opto texts are not checked, and TQ47 ignores relay and piezo texts.
    const Case cases[] = {
        {"relay letters", 1, [](DelayTexts& d) { d.relayOn = "abc"; }, DelayTextError{"RELAIS1", "VerzEin", "abc"}},
        {"relay empty", 11, [](DelayTexts& d) { d.relayOff = ""; }, DelayTextError{"RELAIS1", "VerzAus", ""}},
        {"piezo decimal", 1, [](DelayTexts& d) { d.piezoOff = "1,5"; }, DelayTextError{"PIEZO", "VerzAus", "1,5"}},
        {"piezo beyond int", 1, [](DelayTexts& d) { d.piezoOn = "99999999999"; },
         DelayTextError{"PIEZO", "VerzEin", "99999999999"}},
        {"relay checked before piezo", 1, [](DelayTexts& d) { d.piezoOn = "x"; d.relayOff = "y"; },
         DelayTextError{"RELAIS1", "VerzAus", "y"}},
        {"opto text is free", 3, [](DelayTexts& d) { d.opto1On = "abc"; d.relayOn = "x"; }, std::nullopt},
        {"no relay on TQ47", 9, [](DelayTexts& d) { d.relayOn = "abc"; d.piezoOn = "-"; }, std::nullopt},
        {"above 255 and negative", 1, [](DelayTexts& d) { d.relayOn = "300"; d.piezoOn = "-4"; }, std::nullopt},
    };
    for (const auto& c : cases) {
        ConfigFileContent content = initialFileContent(type(c.code));
        c.change(content.delays);
        // Saved over a small foreign section, so a refusal can be seen to return no bytes at all,
        // not even the foreign part.
        const SaveResult r = saveConfigFile(type(c.code), content, "[Alt]\r\nk=1\r\n", kVersion);
        if (c.error) {
            ASSERT_TRUE(r.error) << c.name;
            EXPECT_EQ(r.error->section, c.error->section) << c.name;
            EXPECT_EQ(r.error->key, c.error->key) << c.name;
            EXPECT_EQ(r.error->text, c.error->text) << c.name;
            EXPECT_TRUE(r.bytes.empty()) << c.name;
        } else {
            EXPECT_FALSE(r.error) << c.name;
            // rfind with position 0 checks that the output starts with the foreign section, a
            // blank line and then [Prog].
            EXPECT_EQ(r.bytes.rfind("[Alt]\r\nk=1\r\n\r\n[Prog]", 0), 0u) << c.name;
        }
    }
}

/* ---- Round trip ---- */

class RoundTrip : public testing::TestWithParam<int> {};

TEST_P(RoundTrip, LoadingWhatWasSavedRestoresEveryItem)
{
    const DeviceTypeInfo& t = type(GetParam());
    // variedContent makes every item differ from its initial value, so any value lost on the way
    // shows up.
    const ConfigFileContent content = variedContent(t);
    const Loaded r = loadFile(t, save(t.code, content), kVersion);
    ASSERT_EQ(r.verdict, HeaderVerdict::Accepted);
    ASSERT_TRUE(r.patch);
    expectRestores(t, *r.patch, content);

    /* Sections the type does not read stay empty. */
    const auto reads = [&](FileSection s) {
        for (FileSection l : loadedSections(t))
            if (l == s)
                return true;
        return false;
    };
    EXPECT_EQ(r.patch->temp.has_value(), reads(FileSection::Temp));
    EXPECT_EQ(r.patch->led.has_value(), reads(FileSection::Led));
    EXPECT_EQ(r.patch->relay.has_value(), reads(FileSection::Relay));
    EXPECT_EQ(r.patch->piezo.has_value(), reads(FileSection::Piezo));
    EXPECT_EQ(r.patch->opto1.has_value(), reads(FileSection::Opto1));
    EXPECT_EQ(r.patch->opto2.has_value(), reads(FileSection::Opto2));
    EXPECT_EQ(r.patch->analog1.has_value(), reads(FileSection::Analog1));
    EXPECT_EQ(r.patch->analog2.has_value(), reads(FileSection::Analog2));
}

// The seven device codes, each instance named "Code" followed by the number.
INSTANTIATE_TEST_SUITE_P(ConfigFile, RoundTrip, testing::Values(1, 8, 3, 7, 11, 9, 10),
                         [](const auto& param) { return "Code" + std::to_string(param.param); });

TEST(ConfigFile, OptoTypeLoadsPt1000WhateverItSaved)
{
    ConfigFileContent c = variedContent(type(3));
    // Type 3 reads Temp but never writes it, so its saved file loads the first sensor button even
    // though NTC was chosen.
    c.values.ntcSensor = true;
    const LoadPatch p = loadAccepted(3, save(3, c));
    ASSERT_TRUE(p.temp);
    EXPECT_EQ(p.temp->sensor, RadioPair::First);
}

TEST(ConfigFile, UnsetControlsAreSavedAsSuchAndLoadBack)
{
    ConfigFileContent tq = initialFileContent(type(9));
    // An index of -1 and the unset flags stand for controls with no selection.
    tq.values.rangeIndex = -1;
    tq.unset.compensation = true;
    tq.unset.sensor = true;
    tq.unset.analog2Current = true;
    const std::string tqBytes = save(9, tq);
    const IniDocument doc = IniDocument::parse(tqBytes);
    // An unset range and an unset analog current are written as -1, and an unset button pair as
    // both keys 0.
    EXPECT_EQ(doc.value("Device", "Messbereich"), "-1");
    EXPECT_EQ(doc.value("Device", "TK_Nat"), "0");
    EXPECT_EQ(doc.value("Device", "TK_Lin"), "0");
    EXPECT_EQ(doc.value("ANALOG2", "Scale"), "-1");
    const LoadPatch p = loadAccepted(9, tqBytes);
    // On load, -1 becomes Clear and two unchecked buttons become Neither, while the analog2 source
    // still selects index 0.
    EXPECT_EQ(p.device.range.action, Action::Clear);
    EXPECT_EQ(p.device.compensation, RadioPair::Neither);
    EXPECT_EQ(p.temp->sensor, RadioPair::Neither);
    EXPECT_EQ(p.analog2->current.action, Action::Clear);
    EXPECT_EQ(p.analog2->source, selected(0));

    ConfigFileContent led = initialFileContent(type(1));
    led.unset.relaySource = true;
    led.unset.analog1Source = true;
    const std::string ledBytes = save(1, led);
    // The unset relay source is written as -1 too, but loads as a selection where the analog
    // source loads as Clear.
    EXPECT_EQ(IniDocument::parse(ledBytes).value("RELAIS1", "Quelle"), "-1");
    const LoadPatch q = loadAccepted(1, ledBytes);
    EXPECT_EQ(q.relay->source, selected(0));   // the relay takes only 0 and 1
    EXPECT_EQ(q.analog1->source.action, Action::Clear);
}

/* ---- Loading ---- */

struct HeaderCase {
    const char* name;
    std::string_view text;
    HeaderVerdict verdict;
    std::string_view type;
    std::string_view version;
};

TEST(ConfigFile, HeaderDecidesWhetherTheFileLoads)
{
    // Section and key names match case-blind and without outer blanks, and a leading byte-order
    // mark is skipped, but the Type value must match exactly. Without a Type under [Prog] the file
    // is Rejected with an empty type. With the type but a missing, empty or other version the
    // verdict is VersionMismatch, and "n/f" is reported when no Version key was read.
    const HeaderCase cases[] = {
        {"exact", "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.5\r\n", HeaderVerdict::Accepted, "Konfigsoftware",
         "0.0.0.5"},
        {"names case-blind", "[prog]\r\ntype=Konfigsoftware\r\nVERSION=0.0.0.5", HeaderVerdict::Accepted,
         "Konfigsoftware", "0.0.0.5"},
        {"byte-order mark", "\xEF\xBB\xBF[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.5", HeaderVerdict::Accepted,
         "Konfigsoftware", "0.0.0.5"},
        {"blanks around the value", "[ Prog ]\r\nType = Konfigsoftware \r\nVersion=0.0.0.5", HeaderVerdict::Accepted,
         "Konfigsoftware", "0.0.0.5"},
        {"type in lower case", "[Prog]\r\nType=konfigsoftware\r\nVersion=0.0.0.5", HeaderVerdict::Rejected,
         "konfigsoftware", "0.0.0.5"},
        {"empty file", "", HeaderVerdict::Rejected, "", "n/f"},
        {"no section", "Type=Konfigsoftware\r\nVersion=0.0.0.5", HeaderVerdict::Rejected, "", "n/f"},
        {"type elsewhere", "[Device]\r\nType=Konfigsoftware", HeaderVerdict::Rejected, "", "n/f"},
        {"no version", "[Prog]\r\nType=Konfigsoftware", HeaderVerdict::VersionMismatch, "Konfigsoftware", "n/f"},
        {"empty version", "[Prog]\r\nType=Konfigsoftware\r\nVersion=", HeaderVerdict::VersionMismatch,
         "Konfigsoftware", ""},
        {"older version", "[Prog]\r\nVersion=0.0.0.4\r\nType=Konfigsoftware", HeaderVerdict::VersionMismatch,
         "Konfigsoftware", "0.0.0.4"},
    };
    for (const auto& c : cases) {
        const Loaded r = loadFile(type(1), c.text, kVersion);
        EXPECT_EQ(r.verdict, c.verdict) << c.name;
        EXPECT_EQ(r.header.type, c.type) << c.name;
        EXPECT_EQ(r.header.version, c.version) << c.name;
        // Every verdict except Rejected gives a patch, so a version mismatch still loads.
        EXPECT_EQ(r.patch.has_value(), c.verdict != HeaderVerdict::Rejected) << c.name;
    }
}

TEST(ConfigFile, MessagesAreBuiltFromTheTranslatedParts)
{
    // The type read from the file is appended to the given text and the version is not used; an
    // empty type leaves the text unchanged.
    EXPECT_EQ(rejectionMessage("Nicht unterstütztes Gerät ", {"", "n/f"}), "Nicht unterstütztes Gerät ");
    EXPECT_EQ(rejectionMessage("Nicht unterstütztes Gerät ", {"konfigsoftware", "1"}),
              "Nicht unterstütztes Gerät konfigsoftware");
    // The four given texts are joined with line breaks, each label followed by ": " and the file's
    // or the program's version.
    EXPECT_EQ(versionWarningMessage("Die Version der Konfig stimmt nicht mit der des Programms überein",
                                    "Version der Konfig", "Version des Programms",
                                    "Die Konfig wird geladen, es können jedoch fehler entstehen",
                                    {"Konfigsoftware", "n/f"}, "0.0.0.5"),
              "Die Version der Konfig stimmt nicht mit der des Programms überein\n"
              "Version der Konfig: n/f\n"
              "Version des Programms: 0.0.0.5\n"
              "Die Konfig wird geladen, es können jedoch fehler entstehen");
}

TEST(ConfigFile, KrtLedFileLoadedAsTq47TakesDeviceAndAnalog1AndDefaultsTheRest)
{
    // The stored file carries another version, so the verdict is VersionMismatch while the patch
    // still exists. Device and ANALOG1 come from the file, whereas Temp and ANALOG2, which a
    // KRT-LED file lacks, take their defaults.
    const Loaded r = loadFile(type(9), dataFile("krt_led_saved.zav"), kVersion);
    EXPECT_EQ(r.verdict, HeaderVerdict::VersionMismatch);
    ASSERT_TRUE(r.patch);
    const LoadPatch& p = *r.patch;
    EXPECT_EQ(p.device.cell, CellConstant::K01);
    EXPECT_EQ(p.device.range, selected(8));   // "messbereich" in the file
    EXPECT_EQ(p.device.compensation, RadioPair::Second);
    EXPECT_EQ(p.device.tkCoefficient, 2.5);
    ASSERT_TRUE(p.temp && p.analog1 && p.analog2);
    EXPECT_EQ(p.temp->sensor, RadioPair::First);
    EXPECT_EQ(p.analog1->current, selected(1));
    EXPECT_EQ(p.analog1->source, selected(1));
    EXPECT_EQ(p.analog1->colour, 65280);
    EXPECT_EQ(p.analog2->current, selected(0));
    EXPECT_EQ(p.analog2->source, selected(1));
    EXPECT_EQ(p.analog2->colour, 65535);
    // LED, RELAIS1 and PIEZO are in the file, but TQ47 does not read them.
    EXPECT_FALSE(p.led || p.relay || p.piezo || p.opto1 || p.opto2);
}

TEST(ConfigFile, MissingKeysTakeTheFilesDefaults)
{
    // Behind a valid header an empty body gives every key the type reads its default; these
    // numbers pin those defaults.
    const LoadPatch led = loadBody(1, "");
    EXPECT_EQ(led.device.cell, CellConstant::K1);
    EXPECT_EQ(led.device.range, selected(0));
    EXPECT_EQ(led.device.compensation, RadioPair::First);
    EXPECT_EQ(led.device.tkCoefficient, 0);
    EXPECT_EQ(led.led->redFrom, 160);
    EXPECT_EQ(led.led->redTo, 200);
    EXPECT_EQ(led.led->redColour, 255);
    EXPECT_EQ(led.led->greenFrom, 40);
    EXPECT_EQ(led.led->greenTo, 120);
    EXPECT_EQ(led.led->greenColour, 32768);
    EXPECT_EQ(led.relay->source, selected(0));
    EXPECT_EQ(led.relay->function, selected(0));
    EXPECT_EQ(led.relay->from, 120);
    EXPECT_EQ(led.relay->to, 160);
    EXPECT_EQ(led.relay->onDelay, "0");
    EXPECT_EQ(led.relay->offDelay, "0");
    EXPECT_FALSE(led.relay->inverted);
    EXPECT_EQ(led.relay->colour, 32768);
    EXPECT_TRUE(led.piezo->active);
    EXPECT_EQ(led.piezo->from, 120);
    EXPECT_EQ(led.piezo->to, 200);
    EXPECT_EQ(led.piezo->onDelay, "0");
    EXPECT_FALSE(led.piezo->latching);
    EXPECT_EQ(led.piezo->colour, 32768);
    EXPECT_EQ(led.analog1->current, selected(0));
    EXPECT_EQ(led.analog1->source, selected(1));

    // Both opto sections are present but hold no keys. Most defaults are shared, while from and
    // colour differ per section.
    const LoadPatch opto = loadBody(3, "[OPTO1]\r\n[OPTO2]\r\n");
    for (const auto* o : {&*opto.opto1, &*opto.opto2}) {
        EXPECT_EQ(o->source, selected(0));
        EXPECT_EQ(o->function, selected(0));
        EXPECT_EQ(o->to, 100);
        EXPECT_EQ(o->onDelay, "0");
        EXPECT_EQ(o->offDelay, "0");
        EXPECT_FALSE(o->inverted);
        EXPECT_FALSE(o->check1kHz);
    }
    EXPECT_EQ(opto.opto1->from, 120);
    EXPECT_EQ(opto.opto2->from, 60);
    EXPECT_EQ(opto.opto1->colour, 14720512);
    EXPECT_EQ(opto.opto2->colour, 1704162);
    // Type 3 also reads Temp, defaulting to the first sensor button.
    EXPECT_EQ(opto.temp->sensor, RadioPair::First);

    // Type 7 uses the 1000mS header form: no cell constant, range index 0.
    const LoadPatch oneS = loadBody(7, "");
    EXPECT_EQ(oneS.device.cell, std::nullopt);
    EXPECT_EQ(oneS.device.range, selected(0));
}

const std::vector<RuleCase>& ruleCases()
{
    // Static so the vector outlives its use in ValuesIn. Numbers take a decimal comma, so "2.5"
    // does not parse and gives the default 0. A compensation key counts as checked only for 1, and
    // with both keys checked the second wins. Zellenkonstante values 0 to 2 map to the three
    // constants, and anything else maps to K1. A Messbereich past its list (20 standard, 7 for
    // 1000mS) or below -1 is kept, -1 clears, and unreadable text selects 0.
    static const std::vector<RuleCase> cases{
        {"LinWertWithPointReadsAsDefault", 1, "[Device]\r\nLinWert=2.5",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.tkCoefficient, 0); }},
        {"LinWertWithComma", 1, "[Device]\r\nLinWert=2,5",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.tkCoefficient, 2.5); }},
        {"TkNatTrueIsUnchecked", 1, "[Device]\r\nTK_Nat=true",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.compensation, RadioPair::Neither); }},
        {"TkNatOneIsChecked", 1, "[Device]\r\nTK_Nat=1",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.compensation, RadioPair::First); }},
        {"BothCompensationButtonsUnchecked", 7, "[Device]\r\nTK_Nat=0\r\nTK_Lin=0",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.compensation, RadioPair::Neither); }},
        {"BothCompensationButtonsCheckedEndsWithTheSecond", 1, "[Device]\r\nTK_Nat=1\r\nTK_Lin=1",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.compensation, RadioPair::Second); }},
        {"BothSensorButtonsUnchecked", 10, "[Temp]\r\nPTC=0\r\nNTC=0",
         [](const LoadPatch& p) { EXPECT_EQ(p.temp->sensor, RadioPair::Neither); }},
        {"OptoTypeReadsTempWhenPresent", 3, "[Temp]\r\nPTC=0\r\nNTC=1",
         [](const LoadPatch& p) { EXPECT_EQ(p.temp->sensor, RadioPair::Second); }},
        {"Out1kZeroOnlyUnchecksTheOneKhzButton", 3, "[OPTO1]\r\nOut1k=0\r\n[OPTO2]\r\nOut1k=1",
         [](const LoadPatch& p) {
             EXPECT_FALSE(p.opto1->check1kHz);
             EXPECT_TRUE(p.opto2->check1kHz);
         }},
        {"CellConstantTwoInRange200mSEndsWithOne", 1, "[Device]\r\nZellenkonstante=2\r\nMessbereich=0",
         [](const LoadPatch& p) {
             EXPECT_EQ(p.device.cell, CellConstant::K001);
             ASSERT_EQ(p.device.range, selected(0));
             // Selecting range 0 afterwards turns the loaded K001 into K1.
             EXPECT_EQ(cellConstantAfterSelection(kStandardRanges[0], *p.device.cell), CellConstant::K1);
         }},
        {"CellConstantOutsideZeroToTwoIsOne", 8, "[Device]\r\nZellenkonstante=3",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.cell, CellConstant::K1); }},
        {"NegativeCellConstantIsOne", 8, "[Device]\r\nZellenkonstante=-1",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.cell, CellConstant::K1); }},
        {"CellConstantOneIsZeroPointOne", 9, "[Device]\r\nZellenkonstante=1",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.cell, CellConstant::K01); }},
        {"RangePastTheStandardListKeeps", 1, "[Device]\r\nMessbereich=20",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.range, (ComboPick{Action::Keep, 20})); }},
        {"LastStandardRange", 1, "[Device]\r\nMessbereich=19",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.range, selected(19)); }},
        {"RangeMinusOneClears", 1, "[Device]\r\nMessbereich=-1",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.range.action, Action::Clear); }},
        {"RangeBelowMinusOneKeeps", 1, "[Device]\r\nMessbereich=-2",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.range.action, Action::Keep); }},
        {"RangePastThe1SListKeeps", 11, "[Device]\r\nMessbereich=7",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.range.action, Action::Keep); }},
        {"Last1SRange", 11, "[Device]\r\nMessbereich=6",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.range, selected(6)); }},
        {"UnreadableRangeIsTheDefault", 1, "[Device]\r\nMessbereich=abc",
         [](const LoadPatch& p) { EXPECT_EQ(p.device.range, selected(0)); }},
        {"RelaySourceFiveSelectsLf", 1, "[RELAIS1]\r\nquelle=5\r\nFunktion=-1",
         [](const LoadPatch& p) {
             // For the relay, source 5 and function -1 both fall back to index 0.
             EXPECT_EQ(p.relay->source, selected(0));
             EXPECT_EQ(p.relay->function, selected(0));
         }},
        {"RelaySourceOne", 11, "[relais1]\r\nQUELLE=1\r\nfunktion=1",
         [](const LoadPatch& p) {
             EXPECT_EQ(p.relay->source, selected(1));
             EXPECT_EQ(p.relay->function, selected(1));
         }},
        {"OptoSourceFiveKeepsTheSelection", 3, "[OPTO1]\r\nquelle=5\r\nFunktion=-1",
         [](const LoadPatch& p) {
             // The opto combo keeps the out-of-list 5 and clears on -1, where the relay falls back
             // to 0.
             EXPECT_EQ(p.opto1->source, (ComboPick{Action::Keep, 5}));
             EXPECT_EQ(p.opto1->function.action, Action::Clear);
         }},
        {"AnalogScaleOutOfListKeeps", 8, "[ANALOG2]\r\nScale=2\r\nQuelle=-1",
         [](const LoadPatch& p) {
             EXPECT_EQ(p.analog2->current.action, Action::Keep);
             EXPECT_EQ(p.analog2->source.action, Action::Clear);
         }},
        {"RelayDelayShowsTheInteger", 1, "[RELAIS1]\r\nVerzEin=007\r\nVerzAus=abc\r\n[PIEZO]\r\nVerzEin=-3",
         [](const LoadPatch& p) {
             // Relay and piezo delays show the parsed integer: "007" gives "7", unreadable "abc"
             // gives "0", and "-3" stays negative.
             EXPECT_EQ(p.relay->onDelay, "7");
             EXPECT_EQ(p.relay->offDelay, "0");
             EXPECT_EQ(p.piezo->onDelay, "-3");
         }},
        {"OptoDelayIsTextAsRead", 3, "[OPTO1]\r\nVerzEin=007\r\nVerzAus=\r\n[OPTO2]\r\nVerzEin=x y",
         [](const LoadPatch& p) {
             EXPECT_EQ(p.opto1->onDelay, "007");
             EXPECT_EQ(p.opto1->offDelay, "");
             EXPECT_EQ(p.opto2->onDelay, "x y");
         }},
        {"ColourIsAnyInteger", 1, "[LED]\r\nrot_color=-16777201\r\ngruen_color=grün",
         [](const LoadPatch& p) {
             // Any integer, even a negative one, is taken as a colour; text that does not parse
             // gives the default.
             EXPECT_EQ(p.led->redColour, -16777201);
             EXPECT_EQ(p.led->greenColour, 32768);
         }},
        {"PiezoKeysAreTheCapitalisedOnes", 11, "[PIEZO]\r\nvon=1\r\nBis=2\r\nAktiv=0\r\nAlarmfunktion=1",
         [](const LoadPatch& p) {
             EXPECT_EQ(p.piezo->from, 1);   // case-blind: "von" is "Von"
             EXPECT_EQ(p.piezo->to, 2);
             EXPECT_FALSE(p.piezo->active);
             EXPECT_TRUE(p.piezo->latching);
         }},
    };
    return cases;
}

class ReadingRule : public testing::TestWithParam<RuleCase> {};

TEST_P(ReadingRule, Applies)
{
    // Loads the case's body behind the valid header and runs the case's own checks on the patch.
    GetParam().check(loadBody(GetParam().code, GetParam().body));
}

INSTANTIATE_TEST_SUITE_P(ConfigFile, ReadingRule, testing::ValuesIn(ruleCases()),
                         [](const auto& param) { return std::string(param.param.name); });

/* ---- Garbage ---- */

std::string randomBytes(std::size_t n, unsigned seed)
{
    // Seeded, so a given seed gives the same bytes on each run with the same standard library.
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(byte(gen));
    return s;
}

TEST(ConfigFile, GarbageIsRejectedWithoutCrashing)
{
    for (const auto& t : kDeviceTypes) {
        // The seed is the type code, so each type gets its own garbage. At 256 KiB it is under the
        // size limit, so the rejection comes from the header rather than the size.
        const Loaded r = loadFile(t, randomBytes(256 * 1024, t.code), kVersion);
        EXPECT_EQ(r.verdict, HeaderVerdict::Rejected) << t.listText;
        EXPECT_FALSE(r.patch) << t.listText;
    }
}

TEST(ConfigFile, GarbageBehindAValidHeaderLoadsDefaults)
{
    /* As large as a file may be: two long numbers and a value of NUL bytes fill it. */
    const std::string huge(400 << 10, '7');
    // 64 KiB of garbage, two 400 KiB numbers and 100 KiB of NULs make 964 KiB plus the keys, still
    // under the 1 MiB limit. The range and coefficient too large to read fall back to 0, and the
    // NUL value falls back to the default 160.
    const LoadPatch p = loadBody(1, randomBytes(64 * 1024, 5) + "\r\n[Device]\r\nMessbereich=" + huge +
                                        "\r\nLinWert=" + huge + "\r\n[LED]\r\nrot_von=" + std::string(100 << 10, '\0'));
    EXPECT_EQ(p.device.range, selected(0));
    EXPECT_EQ(p.device.tkCoefficient, 0);
    EXPECT_EQ(p.led->redFrom, 160);
}

TEST(ConfigFile, SavingOverGarbageGivesALoadableFile)
{
    const std::string garbage = randomBytes(64 * 1024, 11);
    const ConfigFileContent content = variedContent(type(1));
    // Random bytes with no header serve as the existing file; the save must still produce a file
    // that loads as Accepted with every value restored.
    const std::string bytes = save(1, content, garbage);
    const Loaded r = loadFile(type(1), bytes, kVersion);
    ASSERT_EQ(r.verdict, HeaderVerdict::Accepted);
    expectRestores(type(1), *r.patch, content);
    /* The garbage is still in the file, as lines of its own. */
    EXPECT_GT(bytes.size(), garbage.size() / 2);
}

/* ---- Files that once changed silently ---- */

TEST(ConfigFileFinding, TheLargestCoefficientSurvivesASave)
{
    const std::string file = dataFile("findings/linwert_largest.zav");
    ConfigFileContent content = initialFileContent(type(1));
    // The coefficient is taken from a file holding the largest double.
    content.values.tkCoefficient = loadAccepted(1, file).device.tkCoefficient;
    ASSERT_EQ(content.values.tkCoefficient, std::numeric_limits<double>::max());
    const std::string saved = save(1, content, file);
    // Written with a decimal comma and 17 significant digits in E notation, which is enough to
    // read back exactly the same double.
    EXPECT_EQ(IniDocument::parse(saved).value("Device", "LinWert"), "1,7976931348623157E308");
    EXPECT_EQ(loadAccepted(1, saved).device.tkCoefficient, std::numeric_limits<double>::max());
}

TEST(ConfigFileFinding, AByteOrderMarkOnALaterLineStaysWhereItIs)
{
    for (const char* name : {"findings/bom_doubled.zav", "findings/bom_after_empty_line.zav"}) {
        const std::string file = dataFile(name);
        // In both files the [Prog] line sits behind a byte-order mark that is not at the file's
        // start, so it is not taken as a section head and the header type reads empty.
        EXPECT_EQ(loadFile(type(1), file, kVersion).header.type, "") << name << ": its [Prog] is no section";
        const ConfigFileContent content = variedContent(type(1));
        const std::string saved = save(1, content, file);
        // The saved bytes begin with the whole original file, and the written sections follow it.
        EXPECT_EQ(saved.rfind(file, 0), 0u) << name << ": the foreign lines keep their bytes and place";
        const Loaded r = loadFile(type(1), saved, kVersion);
        ASSERT_EQ(r.verdict, HeaderVerdict::Accepted) << name << ": the former [Prog] line did not become a section";
        expectRestores(type(1), *r.patch, content);
        // A second save over the result must give identical bytes, so the written sections are
        // found again rather than added twice.
        EXPECT_EQ(save(1, content, saved), saved) << name << ": a second save changes nothing";
    }
}

struct ForeignFileCase {
    const char* name;
    std::string file;
    std::string reason;
};

TEST(ConfigFileFinding, FilesThatAreNoEightBitTextAreRefusedAndNeverWrittenBack)
{
    // Each reason names the encoding found, including big-endian UTF-16 without a mark.
    const ForeignFileCase cases[] = {
        {"utf-16 le", "findings/utf16le.zav", "Die Datei ist kein 8-Bit-Text, sondern UTF-16 LE."},
        {"utf-16 be without mark", "findings/utf16be_no_mark.zav", "Die Datei ist kein 8-Bit-Text, sondern UTF-16 BE."},
        {"utf-32 le", "findings/utf32le.zav", "Die Datei ist kein 8-Bit-Text, sondern UTF-32 LE."},
    };
    for (const auto& c : cases) {
        const std::string file = dataFile(c.file);
        const Loaded r = loadFile(type(1), file, kVersion);
        EXPECT_EQ(r.verdict, HeaderVerdict::Rejected) << c.name;
        EXPECT_FALSE(r.patch) << c.name;
        EXPECT_EQ(r.refusal, c.reason) << c.name;
        // Saving over such a file is refused with the same text in foreignFile and returns no
        // bytes.
        const SaveResult saved = saveConfigFile(type(1), initialFileContent(type(1)), file, kVersion);
        EXPECT_FALSE(saved.ok()) << c.name;
        EXPECT_EQ(saved.foreignFile, c.reason) << c.name;
        EXPECT_TRUE(saved.bytes.empty()) << c.name;
    }
}

TEST(ConfigFileFinding, FilesAboveOneMegabyteAreRefused)
{
    std::string atLimit = std::string(kHeader) + "[Device]\r\nMessbereich=3\r\n[Rest]\r\n";
    // Padding with 'x' after [Rest] brings the file exactly to kMaxConfigFileBytes, which the
    // ASSERT pins at 1 MiB (1048576 bytes).
    atLimit += std::string(kMaxConfigFileBytes - atLimit.size(), 'x');
    ASSERT_EQ(atLimit.size(), 1u << 20);
    // A file exactly at the limit still loads, and its range 3 is read.
    EXPECT_EQ(loadAccepted(1, atLimit).device.range, selected(3));
    /* Saving over it would make a file too large to load again: not written either. */
    const SaveResult grown = saveConfigFile(type(1), initialFileContent(type(1)), atLimit, kVersion);
    EXPECT_TRUE(grown.bytes.empty());
    // Only the start of the translated message is checked, which begins with the size the save
    // would have produced.
    EXPECT_EQ(germanText(grown.foreignFile).rfind("Gespeichert hätte die Datei 10", 0), 0u) << grown.foreignFile;
    // Removing 4096 bytes leaves room for the written sections, so this save succeeds.
    const std::string below = atLimit.substr(0, atLimit.size() - 4096);
    EXPECT_TRUE(saveConfigFile(type(1), initialFileContent(type(1)), below, kVersion).ok());

    const std::string above = atLimit + "x";
    // One byte over the limit, the load is refused with a message giving both sizes, and a save
    // over the same bytes reports the same text.
    const Loaded r = loadFile(type(1), above, kVersion);
    EXPECT_FALSE(r.patch);
    EXPECT_EQ(r.refusal, "Die Datei ist 1048577 Bytes groß; eine Konfigurationsdatei hat höchstens 1048576 Bytes (1 MB).");
    EXPECT_EQ(saveConfigFile(type(1), initialFileContent(type(1)), above, kVersion).foreignFile, r.refusal);
}

TEST(ConfigFile, OptoDelayTextsAreWrittenWithoutOuterBlanksAndLineBreaksRefuseTheSave)
{
    ConfigFileContent content = initialFileContent(type(3));
    // Both the leading blank and the trailing tab are removed on writing.
    content.delays.opto1On = " 5\t";
    const std::string saved = save(3, content);
    EXPECT_EQ(IniDocument::parse(saved).value("OPTO1", "VerzEin"), "5");
    // The written line holds exactly VerzEin=5 between line ends.
    EXPECT_NE(saved.find("\r\nVerzEin=5\r\n"), std::string::npos);

    // A line break would split the value into lines of its own, here a [Prog] head. The save
    // refuses it with a valueError naming the section, the key and the text, and returns no bytes.
    content.delays.opto2Off = "1\r\n[Prog]";
    const SaveResult r = saveConfigFile(type(3), content, "[Alt]\r\n", kVersion);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_EQ(r.valueError, "OPTO2, VerzAus: Der Wert „1\r\n[Prog]“ enthält einen Zeilenumbruch.");
}

} // namespace
