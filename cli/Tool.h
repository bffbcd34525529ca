#pragma once
/// What the tool's commands share: the options read from the command line, a failure with its exit
/// code, and the work done on one unit, which list and gang run on each unit in a thread of its own.
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "base/RegularFile.h"
#include "cli/ArchiveCommands.h"
#include "cli/Cli.h"
#include "hid/HidPort.h"



namespace cli {

struct Options {
    QString command;
    QStringList files;
    int count = 1;
    QString log;
    bool verify = false;
    int type = 0;       ///< --type; 0: the attached device's
    int sim = 0;        ///< --sim with one code; 0: real hardware or several simulated units
    std::vector<int> simCodes; ///< --sim's codes, one simulated unit each
    int timeoutS = 30;
    bool quiet = false;
    bool json = false;
    bool anyType = false; ///< --any-type: a file of another device type is written too
    QString unit;         ///< --unit PORT; empty: the only unit attached
    QStringList units;    ///< --units PORT,…; empty: all
    bool watch = false;   ///< gang --watch
    Recording recording;  ///< --tag, --reason, --archive: read and write record their events
};

/// A failure: its exit code and message.
struct Failure {
    int code = Ok;
    QString message;
    explicit operator bool() const { return code != Ok; }
};

/// A usage fault: its reason and where the calls are explained, on one line.
QString usageFault(const QString& reason);

/// One unit's work: naming it (its checksum status), or programming it from the file's bytes.
struct UnitTask {
    enum class Job { Identify, Program };
    Job job = Job::Identify;
    HidPort* port = nullptr;
    std::string path;  ///< the unit's path on the port
    int number = 1;    ///< for Hooks::afterWriteSent
    std::optional<files::FileRead> input;
    /// When it holds before the write would start, the unit is left as it is ("not done").
    const std::atomic<bool>* stop = nullptr;
};

/// What one unit came to.
struct UnitOutcome {
    Failure failure;
    bool notDone = false;
    int code = 0;
    QString product;
    QString differing;
    double seconds = 0;
};

/// Runs the task through a session and document of its own; blocks until it is done. Safe to call
/// from any thread with an event dispatcher (the session lives in the calling thread).
UnitOutcome runUnit(const Options& options, const Hooks& hooks, const UnitTask& task);

/// The attached units (port order), and choosing among them by port.
std::vector<HidUnitInfo> attachedUnits(HidPort& port);
QString portList(const std::vector<HidUnitInfo>& units);
/// The unit info, read, write talk to: the one at --unit, else the only one; several and no --unit,
/// or a --unit no unit is at, are usage faults naming the attached units. An empty path: none is
/// attached yet, the first to come is taken.
Failure chooseUnit(const Options& o, const std::vector<HidUnitInfo>& units, std::string& path);

int listCommand(const Options& o, HidPort& port, QTextStream& out, QTextStream& err, const Hooks& hooks);
int gangCommand(const Options& o, HidPort& port, QTextStream& out, QTextStream& err, const Hooks& hooks);

} // namespace cli
