#pragma once
/// The configuration file (".zav"): what each device type writes into it and what loading it asks
/// the configuration window to set.
///
/// The file holds the window's values as displayed: combo-box item indexes, check states, spin-edit
/// values in the displayed unit, delay texts and the colours of the colour panels. Nothing in it
/// says which device type wrote it; a file is read by the device type selected at the moment, and
/// saving keeps every section and key of the file that this type does not write.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/DeviceTypes.h"
#include "config/Items.h"
#include "config/Payload.h"
#include "config/Ranges.h"

namespace config {

/* The struct form of the items a file holds, for callers that still build a file's content member by
   member: displayed values (range unit per cm, °C, percent, seconds); the member initialisers are
   the defaults of a fresh configuration window. */

struct LedValues {
    double redFrom = 20, redTo = 100, greenFrom = 0, greenTo = 50;
};

struct PiezoValues {
    bool active = true;
    bool latching = false;
    double from = 95, to = 100;
    int onDelay = 8, offDelay = 0;   ///< seconds; only the low 8 bits are sent
};

struct RelayValues {
    Source source = Source::Conductivity;
    OutputFunction function = OutputFunction::SwitchingPoints;
    bool inverted = false;
    double from = 20, to = 100;      ///< conductivity or °C, by source
    int onDelay = 0, offDelay = 0;
};

struct OptoValues {
    Source source = Source::Conductivity;
    OutputFunction function = OutputFunction::SwitchingPoints;
    bool inverted = false;
    bool pulse1kHz = true;           ///< full-scale pulse frequency 1 kHz, else 100 Hz
    double from = 4000, to = 5000;   ///< always converted like conductivities
    int onDelay = 0, offDelay = 0;
};

struct AnalogValues {
    Source source = Source::Conductivity;
    CurrentRange current = CurrentRange::From0mA;
};

/// One configuration as displayed values. Blocks a device type does not have are ignored.
struct ConfigValues {
    int rangeIndex = kDefaultStandardRange;  ///< index into the range list of the type's header form
    CellConstant cell = CellConstant::K1;    ///< standard form only
    bool tkLinear = false;                   ///< linear temperature compensation, else natural
    double tkCoefficient = 0.0;              ///< percent, 0.0 .. 6.0
    bool ntcSensor = true;                   ///< TQ types only: NTC, else Pt1000
    LedValues led;
    PiezoValues piezo;
    RelayValues relay;
    OptoValues opto1, opto2;
    AnalogValues analog1{Source::Temperature, CurrentRange::From0mA};
    AnalogValues analog2{Source::Conductivity, CurrentRange::From0mA};
};

/// The texts of the delay edits; the initialisers are the window's initial texts.
struct DelayTexts {
    std::string relayOn = "0", relayOff = "0";   ///< the relay's delays (on, off)
    std::string piezoOn = "8", piezoOff = "0";   ///< the acoustic signal's delays
    std::string opto1On = "0", opto1Off = "0";   ///< opto-coupler 1's delays
    std::string opto2On = "0", opto2Off = "0";   ///< opto-coupler 2's delays
};

/// Window states that ConfigValues cannot hold, all of them left behind by loading a file: a combo
/// box without selection (saved as -1) and a radio group with neither button checked (saved as two
/// zeros). A range list without selection is ConfigValues::rangeIndex -1. The opto-couplers'
/// frequency buttons need no flag: the file holds only the state of the "1kHz" button.
struct UnsetControls {
    bool compensation = false;   ///< neither natural nor linear compensation checked (either sheet)
    bool sensor = false;         ///< neither Pt1000 nor NTC checked
    bool relaySource = false, relayFunction = false;
    bool opto1Source = false, opto1Function = false;
    bool opto2Source = false, opto2Function = false;
    bool analog1Source = false, analog1Current = false;
    bool analog2Source = false, analog2Current = false;
};

/// Everything a configuration file takes from the window.
struct ConfigFileContent {
    ConfigValues values;     ///< the delays in here are not used: the file takes the edit texts
    PanelColours colours;
    DelayTexts delays;
    UnsetControls unset;
};

/// A configuration file holds under 2 KB; a file above this size is no configuration file and is
/// refused before it is read.
inline constexpr std::uint64_t kMaxConfigFileBytes = 1U << 20;

/// Why a file of `size` bytes is refused unread: "Die Datei ist 52428800 Bytes groß; ...".
std::string tooLargeReason(std::uint64_t size);

/// What makes the bytes of a file no configuration file that may be read or written back.
struct ForeignFile {
    enum class Kind : std::uint8_t { None, TooLarge, NulBytes, OtherEncoding };
    Kind kind = Kind::None;
    std::uint64_t size = 0;     ///< TooLarge: the file's size in bytes
    std::string_view encoding;  ///< OtherEncoding: the name of its encoding (static text)
};

/// The same judgement as foreignFileReason, as a kind with its details, for callers that word it
/// themselves (in the language in force).
ForeignFile classifyForeignFile(std::string_view bytes);

/// Why the bytes of a file are no configuration file that may be read or written back, or empty
/// when they may be: more than kMaxConfigFileBytes, or no 8-bit text (a UTF-16 or UTF-32 file).
/// Saving over such a file would corrupt it, so it is never written back.
std::string foreignFileReason(std::string_view bytes);

/// The window's initial content for a device type.
ConfigFileContent initialFileContent(const DeviceTypeInfo& type);

/* ---- Saving ---- */

/// Saves the items of a device type (see saveConfigFile below for the ConfigFileContent form): the keys of
/// the Device section and of the sections the type writes, each from its item's row of the table.
struct SaveResult;
SaveResult saveConfigFile(const DeviceTypeInfo& type, const ItemStore& items, std::string_view existingFile,
                          std::string_view programVersion, const ItemTable& table = kProgramItems);

/// One value a loaded file asks the window to set. Loading lists them in the order they are applied:
/// the cell constant, the keys of Device, then the sections the type reads, each in its keys' order.
struct FileValue {
    enum class Action : std::uint8_t {
        Set,       ///< set the item (or the colour) to `value`
        SetText,   ///< set the delay's text to `text`
        Clear,     ///< the file says -1: the list has no selection
        Keep,      ///< an item index the list does not have (`value`): the list stays as it is
    };
    ItemId item = 0;
    ColourValue PanelColours::*colour = nullptr;   ///< a colour panel's colour instead of an item
    Action action = Action::Set;
    double value = 0;
    std::string text;
};

/// A relay or acoustic-signal delay text that is no whole number (int range); the save is refused.
/// The caller shows the platform's integer-conversion message for `text`.
struct DelayTextError {
    std::string_view section;   ///< "RELAIS1" or "PIEZO" (static text)
    std::string_view key;       ///< "VerzEin" or "VerzAus" (static text)
    std::string text;
};

struct SaveResult {
    std::string bytes;                     ///< the complete new file; empty when anything below is set
    std::optional<DelayTextError> error;   ///< set when a delay text cannot be converted
    /// Set when the existing file may not be written back (foreignFileReason): the caller leaves
    /// it as it is and asks for another name.
    std::string foreignFile;
    /// Set when a text of the window cannot stand in the file as one value (a line break in it).
    std::string valueError;
    /// With foreignFile set because the new file would be too large: its size in bytes; else 0.
    std::uint64_t grownSize = 0;

    bool ok() const noexcept { return !error && foreignFile.empty() && valueError.empty(); }
};

/// The bytes of the file after saving `content` as device type `type` over `existingFile` (the
/// current bytes of the file, empty for a new one). Writes Prog (Type "Konfigsoftware", Version
/// `programVersion`), Device and the type's sections in the file's order; keys that exist keep
/// their place and letter case, new ones are appended, everything else of the existing file stays.
/// The delay texts are checked before anything is written: with an error the caller must leave
/// the file untouched. The opto-couplers' delay texts are written without blanks at their ends,
/// which reading drops anyway.
SaveResult saveConfigFile(const DeviceTypeInfo& type, const ConfigFileContent& content,
                          std::string_view existingFile, std::string_view programVersion);

/* ---- Loading ---- */

/// Prog/Type and Prog/Version as read: "" and "n/f" when missing.
struct FileHeader {
    std::string type;
    std::string version;
};

/// Which message a load shows before it goes on, if any.
enum class HeaderVerdict : std::uint8_t {
    Accepted,          ///< no message
    VersionMismatch,   ///< warning box, then the file is loaded
    Rejected,          ///< error box, no control changes
};

/// Rejected unless Type is exactly "Konfigsoftware"; VersionMismatch when Version differs from the
/// program's version text in any way.
HeaderVerdict checkHeader(const FileHeader& header, std::string_view programVersion) noexcept;

/// The text of the rejection box: rsdevicefalsch ("Nicht unterstütztes Gerät ", trailing blank
/// included) directly followed by the file's Type, e.g. "Nicht unterstütztes Gerät " for a file
/// without one.
std::string rejectionMessage(std::string_view rsdevicefalsch, const FileHeader& header);

/// The text of the version warning, four lines joined by "\n":
///   rsversionswarnung1 ("Die Version der Konfig stimmt nicht mit der des Programms überein"),
///   rsversionswarnung2 ("Version der Konfig") + ": " + the file's version,
///   rsversionswarnung3 ("Version des Programms") + ": " + the program's version,
///   rsversionswarnung4 ("Die Konfig wird geladen, es können jedoch fehler entstehen").
std::string versionWarningMessage(std::string_view rsversionswarnung1, std::string_view rsversionswarnung2,
                                  std::string_view rsversionswarnung3, std::string_view rsversionswarnung4,
                                  const FileHeader& header, std::string_view programVersion);

/// What a combo box does with the item index read from the file.
struct ComboPick {
    enum class Action : std::uint8_t {
        Select,   ///< select `index`
        Clear,    ///< the file says -1: no item selected
        Keep,     ///< index past the end of the list or below -1: the selection stays as it is
    };
    Action action = Action::Keep;
    int index = 0;   ///< the index read (after defaults)

    friend bool operator==(const ComboPick&, const ComboPick&) = default;
};

/// The checked states of a two-button radio group after the file's two booleans were set one after
/// the other: the second one read "1" -> Second; else the first one read "1" -> First; else Neither
/// (both buttons unchecked).
enum class RadioPair : std::uint8_t { First, Second, Neither };

/// Items of the Device section. Apply in this order: cell constant, range (then ApplyMeasuringRange),
/// compensation, coefficient. Checking the cell-constant button while the old range is still
/// selected lets that range's rule replace it; the file's value survives when the rule of the new
/// range is applied to it instead: cellConstantAfterSelection(new range, *cell).
struct DevicePatch {
    std::optional<CellConstant> cell;   ///< standard form only: the cell constant to check
    ComboPick range;                    ///< the measuring range (of the type's settings sheet)
    RadioPair compensation = RadioPair::First;   ///< First natural, Second linear compensation
    double tkCoefficient = 0;           ///< the linear compensation coefficient
};

struct TempPatch {
    RadioPair sensor = RadioPair::First;   ///< First Pt1000, Second NTC
};

struct LedPatch {
    double redFrom = 0, redTo = 0;       ///< red LED's thresholds
    ColourValue redColour = 0;           ///< ColorPanelLED1
    double greenFrom = 0, greenTo = 0;   ///< green LED's thresholds
    ColourValue greenColour = 0;         ///< ColorPanelLED2
};

struct RelayPatch {
    ComboPick source, function;          ///< the relay's source and function (always Select 0 or 1)
    double from = 0, to = 0;             ///< the relay's switching points
    std::string onDelay, offDelay;       ///< the relay's delays: the integer as decimal text
    bool inverted = false;               ///< the relay's inverted flag
    ColourValue colour = 0;              ///< ColorPanelRelais
};

struct PiezoPatch {
    bool active = false;                 ///< the acoustic signal is active
    double from = 0, to = 0;             ///< its thresholds
    std::string onDelay, offDelay;       ///< its delays: the integer as decimal text
    bool latching = false;               ///< latching alarm
    ColourValue colour = 0;              ///< ColorPanelPiezo
};

struct OptoPatch {
    ComboPick source, function;          ///< the opto-coupler's source and function
    double from = 0, to = 0;             ///< its thresholds
    std::string onDelay, offDelay;       ///< its delays: the text as read
    bool inverted = false;               ///< its inverted flag
    /// The state to set on the 1 kHz button: checking it unchecks the 100 Hz one; unchecking it
    /// leaves the 100 Hz button as it is, so both can end unchecked.
    bool check1kHz = false;
    ColourValue colour = 0;              ///< ColorPanelOptoN
};

/// Read in this order: current range ("Scale"), source ("Quelle"), colour.
struct AnalogPatch {
    ComboPick current;                   ///< the output's current range
    ComboPick source;                    ///< the output's source
    ColourValue colour = 0;              ///< ColorPanelAnalogN
};

/// Sections after Prog and Device.
enum class FileSection : std::uint8_t { Temp, Led, Relay, Piezo, Opto1, Opto2, Analog1, Analog2 };

/// "Temp", "LED", "RELAIS1", "PIEZO", "OPTO1", "OPTO2", "ANALOG1", "ANALOG2".
std::string_view sectionName(FileSection section) noexcept;

/// The sections a device type writes after Device, in the order it writes them.
std::span<const FileSection> savedSections(const DeviceTypeInfo& type) noexcept;
/// The sections a device type reads after Device, in the order it applies them. "KRT-2x
/// Optorelais" reads Temp although it does not write it.
std::span<const FileSection> loadedSections(const DeviceTypeInfo& type) noexcept;

/// What loading a file asks the window to set: one member per section the device type reads,
/// every item of it filled (from the file, or its default when the key is missing or unreadable).
/// Members of sections the type does not read stay empty. Apply Device first, then the others in
/// the order of loadedSections(); within a section in the order of the members.
struct LoadPatch {
    DevicePatch device;
    std::optional<TempPatch> temp;
    std::optional<LedPatch> led;
    std::optional<RelayPatch> relay;
    std::optional<PiezoPatch> piezo;
    std::optional<OptoPatch> opto1, opto2;
    std::optional<AnalogPatch> analog1, analog2;
};

struct LoadResult {
    FileHeader header;
    HeaderVerdict verdict = HeaderVerdict::Rejected;
    std::optional<std::vector<FileValue>> items;   ///< empty when the file is rejected
    std::optional<LoadPatch> patch;   ///< the same as `items` in the struct form; empty when rejected
    /// Set, with verdict Rejected, for a file that is refused for what it is (foreignFileReason)
    /// before its header is looked at; the message shows this instead of the header's type.
    std::string refusal;
};

/* The struct form of a file's content, for callers that still hold it. */

/// The items a ConfigFileContent describes for a device type.
ItemStore itemsOf(const DeviceTypeInfo& type, const ConfigFileContent& content);
/// The LoadPatch of a device type that a file's values describe.
LoadPatch patchOf(const DeviceTypeInfo& type, std::span<const FileValue> values);

/// Reads a configuration file for device type `type`. Any bytes are accepted; a missing file is
/// read as empty (and so rejected), a foreign one (foreignFileReason) is refused.
/// The items are those of `table` (the program's by default).
LoadResult loadConfigFile(const DeviceTypeInfo& type, std::string_view bytes, std::string_view programVersion,
                          const ItemTable& table = kProgramItems);

} // namespace config
