#pragma once
/// Program start and end: the six windows, the HID library, the choice of device behind the HID port.
#include <QString>
#include <functional>
#include <cstdint>
#include <optional>
#include <vector>

#include "config/DeviceTypes.h"

class QApplication;
class DeviceSession;
class ProgramLog;
class ConfigDocument;
class TIntroForm;
class TMainForm;
class TLogForm;
class TKommunikationForm;
class TAbgleichZKForm;
class TAbgleichTempForm;
class HistoryStore;
class HistoryWindow;
class CompareWindow;
class HidPort;
class ArchiveRecorder;
namespace store {
class Archive;
}
namespace sim {
class SimHidPort;
}

/// What the program creates at start: the device session, the log channels and the six windows. Each
/// window is handed the session and the log; what one window asks of another (open it, show a value,
/// confirm a change) goes through signals and hooks that only CreateWindows connects.
class ArchiveWindow;
namespace store {
class Archive;
}

struct ProgramWindows {
    DeviceSession* session = nullptr;
    ProgramLog* programLog = nullptr;
    /// The configuration of the one device the windows work on.
    ConfigDocument* document = nullptr;
    TIntroForm* intro = nullptr;
    TMainForm* main = nullptr;
    TLogForm* log = nullptr;
    TKommunikationForm* progress = nullptr;
    TAbgleichZKForm* cellConstant = nullptr;
    TAbgleichTempForm* cable = nullptr;
    /// The configuration history, kept from the configuration window's reads and writes, and the
    /// windows "Verlauf" and "Vergleichen" of its file menu.
    HistoryStore* history = nullptr;
    HistoryWindow* historyWindow = nullptr;
    CompareWindow* compare = nullptr;
    /// The measuring-point archive (owned by whoever runs the program; null: none) and "Archiv…".
    store::Archive* archive = nullptr;
    ArchiveWindow* archiveWindow = nullptr;
    /// The simulated transmitter behind the session's port while the program simulates one (its log
    /// window's panel acts on it); nullptr with real hardware. Owned by whoever runs the program.
    sim::SimHidPort* simulator = nullptr;
    /// Records reads, writes, loop checks and loaded files into the measuring-point archive while the
    /// program runs; owned by RunProgram.
    ArchiveRecorder* recorder = nullptr;
};

/// Creates the session (talking through port), the configuration document and the six windows into
/// windows, in their fixed order (start window first, running its creation), and wires them together.
void CreateWindows(ProgramWindows& windows, HidPort& port);
/// Connects what the windows ask of each other: the start window's questions and requests to the
/// configuration window, both windows' "USB Log" to the log window, the fine-tuning windows' buttons.
/// The only place that knows all windows.
void ConnectWindows(const ProgramWindows& windows);
/// Destroys them in reverse order, the document, the session and the log last, and leaves windows
/// empty (the simulator, which it does not own, stays).
void DestroyWindows(ProgramWindows& windows);
/// Connects the recorder to the configuration window, the document and the start window: the events
/// of reads, writes (after their reason), loop checks and loaded files, the point's dialog and caption,
/// the notice of changes since the last visit, the settings dialog.
void ConnectArchive(const ProgramWindows& windows, ArchiveRecorder& recorder);
/// Takes the history folder's entries and loop-check records over into the archive once: into an
/// archive that can be written and holds no event yet.
void ImportHistoryOnce(const ProgramWindows& windows, store::Archive& archive);

/// The device codes KONFIG_SIMULATOR names, one simulated unit each ("8" or "8,8,1"), or nothing when
/// it is unset or an entry names no device code. error receives a message when it is set but unusable.
std::optional<std::vector<std::uint8_t>> simulatorCodesFromEnvironment(QString* error);

/// A friendly explanation when no graphical display can be reached (no DISPLAY, WAYLAND_DISPLAY or
/// QT_QPA_PLATFORM); empty when the program can start its windows.
QString missingDisplayMessage();

/// The configuration file a command line names, with its full name: the first argument that ends in
/// ".zav" or names an existing file (options, beginning with "-", and the program's own name are not
/// looked at). Empty when there is none; everything else on the command line is ignored.
QString HandedConfigFile(const QStringList& arguments);

/// Selects the device type as the user would in the start window (nothing when null or already chosen)
/// and shows the configuration window with "Start"; false when the type change was refused.
bool ChooseDeviceTypeAndStart(const ProgramWindows& windows, const config::DeviceTypeInfo* type);

/// Opens a configuration file handed to the program (command line, a second start) in the configuration
/// window of its device type: unsaved changes asked about first, the type chosen in the start window as
/// if the user had picked it, the file loaded by the file menu's rules, the window to the front. False
/// when nothing was loaded (the question cancelled, the type change refused, no windows).
bool OpenHandedConfigFile(const ProgramWindows& windows, const QString& fileName);

/// Everything the program does once its QApplication exists: number format, Qt's own German texts,
/// single instance, device choice, windows, main loop, and the orderly end. started runs once the start
/// window is shown (tests drive the program from there). windows, when given, receives what the program
/// creates while it runs (tests look at the windows through it). Returns the exit code.
int RunProgram(QApplication& app, const std::function<void()>& started = {}, ProgramWindows* windows = nullptr);
