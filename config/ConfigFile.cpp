#include "config/ConfigFile.h"

#include <array>

#include "config/IniFile.h"

namespace config {

namespace {

/* Section and key names of the file. The source keys of the relay and the opto-couplers are
   written "quelle" and read "Quelle"; the case-blind lookup makes them one key. */
namespace name {
constexpr std::string_view kProg = "Prog", kDevice = "Device";
constexpr std::string_view kType = "Type", kVersion = "Version";
constexpr std::string_view kZellenkonstante = "Zellenkonstante", kMessbereich = "Messbereich", kTkNat = "TK_Nat",
                           kTkLin = "TK_Lin", kLinWert = "LinWert";
constexpr std::string_view kPtc = "PTC", kNtc = "NTC";
constexpr std::string_view kRotVon = "rot_von", kRotBis = "rot_bis", kRotColor = "rot_color", kGruenVon = "gruen_von",
                           kGruenBis = "gruen_bis", kGruenColor = "gruen_color";
constexpr std::string_view kQuelleWritten = "quelle", kQuelle = "Quelle", kFunktion = "Funktion", kVon = "von",
                           kBis = "bis", kVerzEin = "VerzEin", kVerzAus = "VerzAus", kInvertiert = "Invertiert",
                           kOut1k = "Out1k", kColor = "color";
constexpr std::string_view kAktiv = "Aktiv", kPiezoVon = "Von", kPiezoBis = "Bis", kAlarmfunktion = "Alarmfunktion";
constexpr std::string_view kScale = "Scale";
} // namespace name

constexpr std::string_view kProgramType = "Konfigsoftware";
constexpr std::string_view kMissingVersion = "n/f";
/// "KRT-2x Optorelais" writes this as the first key of Device; nothing reads it.
constexpr int kOptoDeviceVersion = 1;
constexpr int kTwoItems = 2;   // every source, function and current-range list

struct FileLayout {
    Layout layout;
    std::span<const FileSection> saved;
    std::span<const FileSection> loaded;
};

using S = FileSection;
constexpr std::array kLedRelaySections{S::Led, S::Relay, S::Piezo, S::Analog1};
constexpr std::array kLedAnalogSections{S::Led, S::Analog1, S::Analog2};
constexpr std::array kOptoSaved{S::Opto1, S::Opto2};
constexpr std::array kOptoLoaded{S::Opto1, S::Opto2, S::Temp};
constexpr std::array kAnalogSections{S::Temp, S::Analog1, S::Analog2};

constexpr std::array<FileLayout, 4> kFileLayouts{{
    {Layout::LedRelay, kLedRelaySections, kLedRelaySections},
    {Layout::LedAnalog, kLedAnalogSections, kLedAnalogSections},
    {Layout::Opto, kOptoSaved, kOptoLoaded},
    {Layout::Analog, kAnalogSections, kAnalogSections},
}};

const FileLayout& fileLayout(const DeviceTypeInfo& type) noexcept
{
    for (const auto& l : kFileLayouts)
        if (l.layout == type.layout)
            return l;
    return kFileLayouts.front();
}

/* ---- Writing ---- */

/// Sets the keys of one section; the first text the document refuses is kept in `refused`.
struct SectionWriter {
    IniDocument& doc;
    std::string_view section;
    std::string& refused;

    void integer(std::string_view key, long long v) const { set(key, formatInteger(v)); }
    void boolean(std::string_view key, bool v) const { set(key, formatBoolean(v)); }
    void decimal(std::string_view key, double v) const { set(key, formatDecimal(v)); }
    void text(std::string_view key, std::string_view v) const { set(key, v); }

    void set(std::string_view key, std::string_view v) const
    {
        std::string why = doc.set(section, key, v);
        if (!why.empty() && refused.empty())
            refused = std::string(section) + ", " + std::string(key) + ": " + why;
    }
};

std::string_view withoutOuterBlanks(std::string_view t) noexcept
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

template <typename E>
int comboIndex(E item, bool unset) noexcept
{
    return unset ? -1 : static_cast<int>(item);
}

int cellConstantKey(CellConstant c) noexcept
{
    return c == CellConstant::K001 ? 2 : c == CellConstant::K01 ? 1 : 0;
}

/// Relay and acoustic-signal delays, converted before anything is written.
struct CheckedDelays {
    int relayOn = 0, relayOff = 0, piezoOn = 0, piezoOff = 0;
};

std::optional<DelayTextError> checkDelay(std::string_view section, std::string_view key, const std::string& text,
                                         int& out)
{
    const std::optional<int> v = parseInteger(withoutOuterBlanks(text));
    if (!v)
        return DelayTextError{section, key, text};
    out = *v;
    return std::nullopt;
}

std::optional<DelayTextError> checkDelays(const FileLayout& layout, const DelayTexts& d, CheckedDelays& out)
{
    const auto writes = [&](FileSection s) {
        for (FileSection w : layout.saved)
            if (w == s)
                return true;
        return false;
    };
    if (writes(S::Relay)) {
        if (auto e = checkDelay(sectionName(S::Relay), name::kVerzEin, d.relayOn, out.relayOn))
            return e;
        if (auto e = checkDelay(sectionName(S::Relay), name::kVerzAus, d.relayOff, out.relayOff))
            return e;
    }
    if (writes(S::Piezo)) {
        if (auto e = checkDelay(sectionName(S::Piezo), name::kVerzEin, d.piezoOn, out.piezoOn))
            return e;
        if (auto e = checkDelay(sectionName(S::Piezo), name::kVerzAus, d.piezoOff, out.piezoOff))
            return e;
    }
    return std::nullopt;
}

void writeDevice(SectionWriter w, const DeviceTypeInfo& type, const ConfigFileContent& c)
{
    const ConfigValues& v = c.values;
    if (type.layout == Layout::Opto)
        w.integer(name::kVersion, kOptoDeviceVersion);
    if (type.header == HeaderForm::Standard)
        w.integer(name::kZellenkonstante, cellConstantKey(v.cell));
    w.integer(name::kMessbereich, v.rangeIndex);
    w.boolean(name::kTkNat, !c.unset.compensation && !v.tkLinear);
    w.boolean(name::kTkLin, !c.unset.compensation && v.tkLinear);
    w.decimal(name::kLinWert, v.tkCoefficient);
}

void writeTemp(SectionWriter w, const ConfigFileContent& c)
{
    w.boolean(name::kPtc, !c.unset.sensor && !c.values.ntcSensor);
    w.boolean(name::kNtc, !c.unset.sensor && c.values.ntcSensor);
}

void writeLed(SectionWriter w, const ConfigFileContent& c)
{
    const LedValues& v = c.values.led;
    w.decimal(name::kRotVon, v.redFrom);
    w.decimal(name::kRotBis, v.redTo);
    w.integer(name::kRotColor, c.colours.led1);
    w.decimal(name::kGruenVon, v.greenFrom);
    w.decimal(name::kGruenBis, v.greenTo);
    w.integer(name::kGruenColor, c.colours.led2);
}

void writeRelay(SectionWriter w, const ConfigFileContent& c, const CheckedDelays& d)
{
    const RelayValues& v = c.values.relay;
    w.integer(name::kQuelleWritten, comboIndex(v.source, c.unset.relaySource));
    w.integer(name::kFunktion, comboIndex(v.function, c.unset.relayFunction));
    w.decimal(name::kVon, v.from);
    w.decimal(name::kBis, v.to);
    w.integer(name::kVerzEin, d.relayOn);
    w.integer(name::kVerzAus, d.relayOff);
    w.boolean(name::kInvertiert, v.inverted);
    w.integer(name::kColor, c.colours.relay);
}

void writePiezo(SectionWriter w, const ConfigFileContent& c, const CheckedDelays& d)
{
    const PiezoValues& v = c.values.piezo;
    w.boolean(name::kAktiv, v.active);
    w.decimal(name::kPiezoVon, v.from);
    w.decimal(name::kPiezoBis, v.to);
    w.integer(name::kVerzEin, d.piezoOn);
    w.integer(name::kVerzAus, d.piezoOff);
    w.boolean(name::kAlarmfunktion, v.latching);
    w.integer(name::kColor, c.colours.piezo);
}

void writeOpto(SectionWriter w, const OptoValues& v, bool unsetSource, bool unsetFunction,
               const std::string& onDelay, const std::string& offDelay, ColourValue colour)
{
    w.integer(name::kQuelleWritten, comboIndex(v.source, unsetSource));
    w.integer(name::kFunktion, comboIndex(v.function, unsetFunction));
    w.decimal(name::kVon, v.from);
    w.decimal(name::kBis, v.to);
    w.text(name::kVerzEin, withoutOuterBlanks(onDelay));
    w.text(name::kVerzAus, withoutOuterBlanks(offDelay));
    w.boolean(name::kInvertiert, v.inverted);
    w.boolean(name::kOut1k, v.pulse1kHz);
    w.integer(name::kColor, colour);
}

void writeAnalog(SectionWriter w, const AnalogValues& v, bool unsetSource, bool unsetCurrent, ColourValue colour)
{
    w.integer(name::kQuelle, comboIndex(v.source, unsetSource));
    w.integer(name::kScale, comboIndex(v.current, unsetCurrent));
    w.integer(name::kColor, colour);
}

void writeSection(IniDocument& doc, std::string& refused, FileSection section, const ConfigFileContent& c,
                  const CheckedDelays& d)
{
    const UnsetControls& u = c.unset;
    const SectionWriter w{doc, sectionName(section), refused};
    switch (section) {
    case S::Temp: writeTemp(w, c); break;
    case S::Led: writeLed(w, c); break;
    case S::Relay: writeRelay(w, c, d); break;
    case S::Piezo: writePiezo(w, c, d); break;
    case S::Opto1:
        writeOpto(w, c.values.opto1, u.opto1Source, u.opto1Function, c.delays.opto1On, c.delays.opto1Off,
                  c.colours.opto1);
        break;
    case S::Opto2:
        writeOpto(w, c.values.opto2, u.opto2Source, u.opto2Function, c.delays.opto2On, c.delays.opto2Off,
                  c.colours.opto2);
        break;
    case S::Analog1:
        writeAnalog(w, c.values.analog1, u.analog1Source, u.analog1Current, c.colours.analog1);
        break;
    case S::Analog2:
        writeAnalog(w, c.values.analog2, u.analog2Source, u.analog2Current, c.colours.analog2);
        break;
    }
}

/* ---- Reading ---- */

struct SectionReader {
    const IniDocument& doc;
    std::string_view section;

    int integer(std::string_view key, int fallback) const { return readInteger(doc.value(section, key), fallback); }
    bool boolean(std::string_view key, bool fallback) const { return readBoolean(doc.value(section, key), fallback); }
    double decimal(std::string_view key, double fallback) const
    {
        return readDecimal(doc.value(section, key), fallback);
    }
    std::string text(std::string_view key, std::string_view fallback) const
    {
        return readText(doc.value(section, key), fallback);
    }
    /// An integer delay shown as decimal text: "007" in the file shows as "7".
    std::string delay(std::string_view key) const { return formatInteger(integer(key, 0)); }
    ColourValue colour(std::string_view key, ColourValue fallback) const { return integer(key, fallback); }
};

ComboPick pick(int index, int itemCount) noexcept
{
    if (index >= 0 && index < itemCount)
        return {ComboPick::Action::Select, index};
    if (index == -1)
        return {ComboPick::Action::Clear, index};
    return {ComboPick::Action::Keep, index};
}

/// The relay's source and function take only 0 and 1; anything else selects item 0.
ComboPick pickZeroOrOne(int index) noexcept
{
    return {ComboPick::Action::Select, index == 1 ? 1 : 0};
}

RadioPair radioPair(bool first, bool second) noexcept
{
    return second ? RadioPair::Second : first ? RadioPair::First : RadioPair::Neither;
}

CellConstant cellConstantFromKey(int key) noexcept
{
    return key == 1 ? CellConstant::K01 : key == 2 ? CellConstant::K001 : CellConstant::K1;
}

/* The defaults below are those of the file format; they differ in places from the window's
   initial values (e.g. the relay and acoustic-signal colours). */

DevicePatch readDevice(const IniDocument& doc, const DeviceTypeInfo& type)
{
    const SectionReader r{doc, name::kDevice};
    DevicePatch p;
    if (type.header == HeaderForm::Standard)
        p.cell = cellConstantFromKey(r.integer(name::kZellenkonstante, 0));
    p.range = pick(r.integer(name::kMessbereich, 0), static_cast<int>(rangeList(type.header).size()));
    p.compensation = radioPair(r.boolean(name::kTkNat, true), r.boolean(name::kTkLin, false));
    p.tkCoefficient = r.decimal(name::kLinWert, 0);
    return p;
}

TempPatch readTemp(const IniDocument& doc)
{
    const SectionReader r{doc, sectionName(S::Temp)};
    return {radioPair(r.boolean(name::kPtc, true), r.boolean(name::kNtc, false))};
}

LedPatch readLed(const IniDocument& doc)
{
    const SectionReader r{doc, sectionName(S::Led)};
    LedPatch p;
    p.redFrom = r.decimal(name::kRotVon, 160);
    p.redTo = r.decimal(name::kRotBis, 200);
    p.redColour = r.colour(name::kRotColor, 255);
    p.greenFrom = r.decimal(name::kGruenVon, 40);
    p.greenTo = r.decimal(name::kGruenBis, 120);
    p.greenColour = r.colour(name::kGruenColor, 32768);
    return p;
}

RelayPatch readRelay(const IniDocument& doc)
{
    const SectionReader r{doc, sectionName(S::Relay)};
    RelayPatch p;
    p.source = pickZeroOrOne(r.integer(name::kQuelle, 0));
    p.function = pickZeroOrOne(r.integer(name::kFunktion, 0));
    p.from = r.decimal(name::kVon, 120);
    p.to = r.decimal(name::kBis, 160);
    p.onDelay = r.delay(name::kVerzEin);
    p.offDelay = r.delay(name::kVerzAus);
    p.inverted = r.boolean(name::kInvertiert, false);
    p.colour = r.colour(name::kColor, 32768);
    return p;
}

PiezoPatch readPiezo(const IniDocument& doc)
{
    const SectionReader r{doc, sectionName(S::Piezo)};
    PiezoPatch p;
    p.active = r.boolean(name::kAktiv, true);
    p.from = r.decimal(name::kPiezoVon, 120);
    p.to = r.decimal(name::kPiezoBis, 200);
    p.onDelay = r.delay(name::kVerzEin);
    p.offDelay = r.delay(name::kVerzAus);
    p.latching = r.boolean(name::kAlarmfunktion, false);
    p.colour = r.colour(name::kColor, 32768);
    return p;
}

OptoPatch readOpto(const IniDocument& doc, FileSection section)
{
    const bool first = section == S::Opto1;
    const SectionReader r{doc, sectionName(section)};
    OptoPatch p;
    p.source = pick(r.integer(name::kQuelle, 0), kTwoItems);
    p.function = pick(r.integer(name::kFunktion, 0), kTwoItems);
    p.from = r.decimal(name::kVon, first ? 120 : 60);
    p.to = r.decimal(name::kBis, 100);
    p.onDelay = r.text(name::kVerzEin, "0");
    p.offDelay = r.text(name::kVerzAus, "0");
    p.inverted = r.boolean(name::kInvertiert, false);
    p.check1kHz = r.boolean(name::kOut1k, false);
    p.colour = r.colour(name::kColor, first ? 14720512 : 1704162);
    return p;
}

AnalogPatch readAnalog(const IniDocument& doc, FileSection section)
{
    const SectionReader r{doc, sectionName(section)};
    AnalogPatch p;
    p.current = pick(r.integer(name::kScale, 0), kTwoItems);
    p.source = pick(r.integer(name::kQuelle, 1), kTwoItems);
    p.colour = r.colour(name::kColor, section == S::Analog1 ? 65280 : 65535);
    return p;
}

void readSection(const IniDocument& doc, FileSection section, LoadPatch& p)
{
    switch (section) {
    case S::Temp: p.temp = readTemp(doc); break;
    case S::Led: p.led = readLed(doc); break;
    case S::Relay: p.relay = readRelay(doc); break;
    case S::Piezo: p.piezo = readPiezo(doc); break;
    case S::Opto1: p.opto1 = readOpto(doc, section); break;
    case S::Opto2: p.opto2 = readOpto(doc, section); break;
    case S::Analog1: p.analog1 = readAnalog(doc, section); break;
    case S::Analog2: p.analog2 = readAnalog(doc, section); break;
    }
}

} // namespace

ConfigFileContent initialFileContent(const DeviceTypeInfo& type)
{
    ConfigFileContent c;
    c.values = defaultValues(type);
    return c;
}

std::string_view sectionName(FileSection section) noexcept
{
    switch (section) {
    case S::Temp: return "Temp";
    case S::Led: return "LED";
    case S::Relay: return "RELAIS1";
    case S::Piezo: return "PIEZO";
    case S::Opto1: return "OPTO1";
    case S::Opto2: return "OPTO2";
    case S::Analog1: return "ANALOG1";
    case S::Analog2: return "ANALOG2";
    }
    return {};
}

std::span<const FileSection> savedSections(const DeviceTypeInfo& type) noexcept { return fileLayout(type).saved; }

std::span<const FileSection> loadedSections(const DeviceTypeInfo& type) noexcept { return fileLayout(type).loaded; }

SaveResult saveConfigFile(const DeviceTypeInfo& type, const ConfigFileContent& content,
                          std::string_view existingFile, std::string_view programVersion)
{
    const FileLayout& layout = fileLayout(type);
    SaveResult result;
    CheckedDelays delays;
    result.error = checkDelays(layout, content.delays, delays);
    if (result.error)
        return result;
    result.foreignFile = foreignFileReason(existingFile);
    if (!result.foreignFile.empty())
        return result;

    IniDocument doc = IniDocument::parse(existingFile);
    std::string refused;
    const SectionWriter prog{doc, name::kProg, refused};
    prog.text(name::kType, kProgramType);
    prog.text(name::kVersion, programVersion);
    writeDevice({doc, name::kDevice, refused}, type, content);
    for (FileSection s : layout.saved)
        writeSection(doc, refused, s, content, delays);
    if (!refused.empty()) {
        result.valueError = std::move(refused);
        return result;
    }
    result.bytes = doc.write();
    /* A file this program could not load again is not written. */
    if (result.bytes.size() > kMaxConfigFileBytes) {
        result.grownSize = result.bytes.size();
        result.foreignFile = "Gespeichert hätte die Datei " + std::to_string(result.bytes.size())
                             + " Bytes; eine Konfigurationsdatei hat höchstens " + std::to_string(kMaxConfigFileBytes)
                             + " Bytes (1 MB).";
        result.bytes.clear();
    }
    return result;
}

std::string tooLargeReason(std::uint64_t size)
{
    return "Die Datei ist " + std::to_string(size) + " Bytes groß; eine Konfigurationsdatei hat höchstens "
           + std::to_string(kMaxConfigFileBytes) + " Bytes (1 MB).";
}

ForeignFile classifyForeignFile(std::string_view bytes)
{
    using Kind = ForeignFile::Kind;
    if (bytes.size() > kMaxConfigFileBytes)
        return {Kind::TooLarge, bytes.size(), {}};
    const TextEncoding encoding = detectTextEncoding(bytes);
    if (encoding == TextEncoding::EightBit)
        return {};
    if (encoding == TextEncoding::OtherWithNul)
        return {Kind::NulBytes, 0, {}};
    return {Kind::OtherEncoding, 0, encodingName(encoding)};
}

std::string foreignFileReason(std::string_view bytes)
{
    const ForeignFile foreign = classifyForeignFile(bytes);
    switch (foreign.kind) {
    case ForeignFile::Kind::None: return {};
    case ForeignFile::Kind::TooLarge: return tooLargeReason(foreign.size);
    case ForeignFile::Kind::NulBytes:
        return "Die Datei ist kein 8-Bit-Text: sie hat NUL-Bytes in ihrer ersten Zeile oder einem Abschnittskopf.";
    case ForeignFile::Kind::OtherEncoding:
        return "Die Datei ist kein 8-Bit-Text, sondern " + std::string(foreign.encoding) + ".";
    }
    return {};
}

HeaderVerdict checkHeader(const FileHeader& header, std::string_view programVersion) noexcept
{
    if (header.type != kProgramType)
        return HeaderVerdict::Rejected;
    return header.version == programVersion ? HeaderVerdict::Accepted : HeaderVerdict::VersionMismatch;
}

std::string rejectionMessage(std::string_view rsdevicefalsch, const FileHeader& header)
{
    return std::string(rsdevicefalsch) + header.type;
}

std::string versionWarningMessage(std::string_view rsversionswarnung1, std::string_view rsversionswarnung2,
                                  std::string_view rsversionswarnung3, std::string_view rsversionswarnung4,
                                  const FileHeader& header, std::string_view programVersion)
{
    std::string text(rsversionswarnung1);
    text += '\n';
    text += rsversionswarnung2;
    text += ": ";
    text += header.version;
    text += '\n';
    text += rsversionswarnung3;
    text += ": ";
    text += programVersion;
    text += '\n';
    text += rsversionswarnung4;
    return text;
}

LoadResult loadConfigFile(const DeviceTypeInfo& type, std::string_view bytes, std::string_view programVersion)
{
    LoadResult result;
    result.refusal = foreignFileReason(bytes);
    if (!result.refusal.empty())
        return result;
    const IniDocument doc = IniDocument::parse(bytes);
    result.header.type = readText(doc.value(name::kProg, name::kType), "");
    result.header.version = readText(doc.value(name::kProg, name::kVersion), kMissingVersion);
    result.verdict = checkHeader(result.header, programVersion);
    if (result.verdict == HeaderVerdict::Rejected)
        return result;

    LoadPatch patch;
    patch.device = readDevice(doc, type);
    for (FileSection s : fileLayout(type).loaded)
        readSection(doc, s, patch);
    result.patch = std::move(patch);
    return result;
}

} // namespace config
