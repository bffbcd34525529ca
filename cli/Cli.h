#pragma once
/// konfigsoftware-cli: reads, writes and verifies transmitters from the command line, one unit or a
/// batch, through the device session, the configuration model and the file code. No window.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class QTextStream;
namespace sim {
class SimHidPort;
}

namespace cli {

/// Exit codes.
enum Exit : int { Ok = 0, DeviceFault = 1, Usage = 2, FileFault = 3, TimedOut = 4 };

/// Hooks for tests: called with the unit number (1-based) right after its "W" went out (in a gang:
/// on that unit's worker thread, numbered in the order the units started).
struct Hooks {
    std::function<void(int unit)> afterWriteSent;
    /// When set, the time spent waiting for the device (plugging, replies, unplugging) is added here.
    qint64* waitedNs = nullptr;
    /// The folder of the translation catalogs; empty: the folder "languages" beside the tool.
    QString languageFolder;
    /// The simulated transmitter --sim talks to; nullptr: the tool makes its own.
    sim::SimHidPort* simulator = nullptr;
    /// gang: called on the tool's thread whenever a port's line changes, with the port and its state
    /// ("waiting", "writing", "ok", "failed").
    std::function<void(const QString& port, const QString& state)> unitState;
};

/// The usage text with an example per command, in the language in force; languages are the codes
/// --lang takes.
QString usage(const QStringList& languages);

/// The command line as the tool reads it: each argument (without the program name) decoded as file
/// names are, and the arguments whose bytes do not come back unchanged from that text (bytes that are
/// no text in the system's encoding).
struct CommandLine {
    QStringList args;
    QStringList unconvertible;
};
CommandLine commandLine(int argc, char** argv);

/// Runs the tool with its arguments (without the program name); output and messages go to out and
/// err. Needs a running QCoreApplication; returns the exit code. The messages are in the language of
/// --lang CODE, else in the language the program last used (German by default); the catalog is
/// installed for the run alone. Any unconvertible argument (see CommandLine) is a usage fault: the
/// file it names could not be opened by its name.
int run(const QStringList& args, QTextStream& out, QTextStream& err, const Hooks& hooks = {},
        const QStringList& unconvertible = {});

} // namespace cli
