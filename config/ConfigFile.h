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

#include "config/DeviceTypes.h"
#include "config/Payload.h"
#include "config/Ranges.h"

namespace config {

/// Colour of a colour panel as the toolkit's colour value: red + 256 * green + 65536 * blue.
using ColourValue = std::int32_t;

constexpr ColourValue colourValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept
{
    return red + 256 * green + 65536 * blue;
}

/// The colours of the eight colour panels; the initialisers are the window's initial colours.
struct PanelColours {
    ColourValue led1 = colourValue(255, 0, 0);       ///< ColorPanelLED1
    ColourValue led2 = colourValue(0, 128, 0);       ///< ColorPanelLED2
    ColourValue relay = colourValue(0, 0, 255);      ///< ColorPanelRelais
    ColourValue opto1 = colourValue(0, 158, 224);    ///< ColorPanelOpto1, 14720512
    ColourValue opto2 = colourValue(226, 0, 26);     ///< ColorPanelOpto2, 1704162
    ColourValue piezo = colourValue(255, 0, 255);    ///< ColorPanelPiezo
    ColourValue analog1 = colourValue(0, 255, 0);    ///< ColorPanelAnalog1
    ColourValue analog2 = colourValue(255, 255, 0);  ///< ColorPanelAnalog2
};

/// The texts of the delay edits; the initialisers are the window's initial texts.
struct DelayTexts {
    std::string relayOn = "0", relayOff = "0";   ///< edit_relais_verz_ein, edit_relais_verz_aus
    std::string piezoOn = "8", piezoOff = "0";   ///< edit_piezo_verz_ein, edit_piezo_verz_aus
    std::string opto1On = "0", opto1Off = "0";   ///< edit_opto_verz_ein1, edit_opto_verz_aus1
    std::string opto2On = "0", opto2Off = "0";   ///< edit_opto_verz_ein2, edit_opto_verz_aus2
};

/// Window states that ConfigValues cannot hold, all of them left behind by loading a file: a combo
/// box without selection (saved as -1) and a radio group with neither button checked (saved as two
/// zeros). A range list without selection is ConfigValues::rangeIndex -1. The opto-couplers'
/// frequency buttons need no flag: the file holds only the state of the "1kHz" button.
struct UnsetControls {
    bool compensation = false;   ///< neither RB_TK_NAT nor RB_TK_LIN (1S form: their _1S twins)
    bool sensor = false;         ///< neither RB_ST_PTC nor RB_ST_NTC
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
    std::optional<CellConstant> cell;   ///< standard form only: the RB_ZK_* button to check
    ComboPick range;                    ///< CB_Messbereich, 1S form CB_Messbereich_1S
    RadioPair compensation = RadioPair::First;   ///< First RB_TK_NAT(_1S), Second RB_TK_LIN(_1S)
    double tkCoefficient = 0;           ///< SE_TK_LIN(_1S)
};

struct TempPatch {
    RadioPair sensor = RadioPair::First;   ///< First RB_ST_PTC, Second RB_ST_NTC
};

struct LedPatch {
    double redFrom = 0, redTo = 0;       ///< FloatSpinEdit_r_min, _r_max
    ColourValue redColour = 0;           ///< ColorPanelLED1
    double greenFrom = 0, greenTo = 0;   ///< FloatSpinEdit_gr_min, _gr_max
    ColourValue greenColour = 0;         ///< ColorPanelLED2
};

struct RelayPatch {
    ComboPick source, function;          ///< CB_relias_quelle, CB_relais_funktion (always Select 0 or 1)
    double from = 0, to = 0;             ///< FloatSpinEdit_relais_min, _max
    std::string onDelay, offDelay;       ///< edit_relais_verz_ein, _aus: the integer as decimal text
    bool inverted = false;               ///< CB_Relais_Invert
    ColourValue colour = 0;              ///< ColorPanelRelais
};

struct PiezoPatch {
    bool active = false;                 ///< cbPiezoAktiv
    double from = 0, to = 0;             ///< FloatSpinEdit_piezo_min, _max
    std::string onDelay, offDelay;       ///< edit_piezo_verz_ein, _aus: the integer as decimal text
    bool latching = false;               ///< cb_piezo_alarm
    ColourValue colour = 0;              ///< ColorPanelPiezo
};

struct OptoPatch {
    ComboPick source, function;          ///< CB_opto_quelle_N, CB_optoN_funktion
    double from = 0, to = 0;             ///< FloatSpinEdit_opto_min_N, _max_N
    std::string onDelay, offDelay;       ///< edit_opto_verz_einN, _ausN: the text as read
    bool inverted = false;               ///< CB_OptoN_Invert
    /// The state to set on RB_OptoN_1k: checking it unchecks RB_OptoN_100; unchecking it leaves
    /// RB_OptoN_100 as it is, so both can end unchecked.
    bool check1kHz = false;
    ColourValue colour = 0;              ///< ColorPanelOptoN
};

/// Read in this order: current range ("Scale"), source ("Quelle"), colour.
struct AnalogPatch {
    ComboPick current;                   ///< CB_AnalogNOut
    ComboPick source;                    ///< CB_analogN_quelle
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
    std::optional<LoadPatch> patch;   ///< empty when the file is rejected
    /// Set, with verdict Rejected, for a file that is refused for what it is (foreignFileReason)
    /// before its header is looked at; the message shows this instead of the header's type.
    std::string refusal;
};

/// Reads a configuration file for device type `type`. Any bytes are accepted; a missing file is
/// read as empty (and so rejected), a foreign one (foreignFileReason) is refused.
LoadResult loadConfigFile(const DeviceTypeInfo& type, std::string_view bytes, std::string_view programVersion);

} // namespace config
