// konfigsoftware-cli gang: every chosen unit programmed at once, one worker thread per unit.
// Each worker owns its session, document and event loop, so a silent or unplugged unit waits in its
// own thread and never holds up the others; the tool's thread only starts, collects and logs.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCryptographicHash>
#include <QTextStream>
#include <QThread>
#include <atomic>
#include <csignal>
#include <memory>
#include <unistd.h>

#include "base/CliTexts.h"
#include "base/Messages.h"
#include "cli/BatchLog.h"
#include "cli/Tool.h"
#include "config/ConfigChanges.h"
#include "config/ConfigFile.h"
#include "config/DeviceTypes.h"

namespace cli {
namespace {

/// How often the tool's thread looks at its workers (and, with --watch, at the ports).
constexpr unsigned long kPollMs = 20;
constexpr unsigned long kWatchScanMs = 200;

std::atomic<bool> g_interrupted{false};

extern "C" void onInterrupt(int) { g_interrupted.store(true); }

/// While it lives, Ctrl+C (SIGINT) only sets the stop flag; the previous handling comes back after.
class InterruptGuard {
public:
    InterruptGuard()
    {
        g_interrupted.store(false);
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_previous);
    }
    ~InterruptGuard() { ::sigaction(SIGINT, &m_previous, nullptr); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction m_previous {};
};

enum class State { Waiting, Writing, Passed, Failed };

/// One port's line: its state, and the worker programming the unit there.
struct Port {
    QString name;
    std::string path;
    State state = State::Waiting;
    QString text;
    bool armed = true; ///< the next unit seen here is programmed
    std::unique_ptr<QThread> worker;
    UnitOutcome outcome;
    /// Set by the worker once outcome holds its result; read before the outcome is.
    std::atomic<bool> ended{false};
    bool present = false;
};

QString stateKey(State s)
{
    switch (s) {
    case State::Waiting: return QStringLiteral("waiting");
    case State::Writing: return QStringLiteral("writing");
    case State::Passed: return QStringLiteral("ok");
    case State::Failed: return QStringLiteral("failed");
    }
    return {};
}

QString resultText(const UnitOutcome& r) { return r.failure ? r.failure.message : QStringLiteral("OK"); }

class Gang {
public:
    Gang(const Options& o, HidPort& port, QTextStream& out, QTextStream& err, const Hooks& hooks)
        : m_o(o), m_port(port), m_out(out), m_err(err), m_hooks(hooks), m_workerHooks(hooks)
    {
        /* The workers share nothing they write: the wait counter is the one-unit commands'. */
        m_workerHooks.waitedNs = nullptr;
        m_workerHooks.unitState = nullptr;
        m_terminal = !o.quiet && !o.json && ::isatty(STDOUT_FILENO);
    }

    int run()
    {
        /* A --units entry naming no unit is a usage fault: nothing is opened or written. */
        if (!m_o.watch)
            if (Failure f = choose())
                return fail(f);
        if (Failure f = prepare())
            return fail(f);
        InterruptGuard guard;
        if (m_o.watch)
            watch();
        else
            once();
        return finish();
    }

private:
    int fail(const Failure& f)
    {
        m_err << f.message << '\n' << Qt::flush;
        return f.code;
    }

    /// The file, read once and checked for its type, and the log opened, before any unit is touched.
    Failure prepare()
    {
        const QString& name = m_o.files[0];
        m_input = files::readRegularFile(name, static_cast<qint64>(config::kMaxConfigFileBytes));
        if (m_input.status == files::FileRead::Status::TooLarge)
            return {FileFault, ms(Ms::notloaded).arg(name, ms(Ms::toolarge).arg(m_input.size).arg(config::kMaxConfigFileBytes))};
        if (m_input.status == files::FileRead::Status::Missing)
            return {FileFault, ms(Ms::notloaded).arg(name, m_input.error)};
        if (m_input.status != files::FileRead::Status::Read)
            return {FileFault, ms(Ms::notloaded).arg(name, files::notReadText(m_input))};
        /* Every unit is written as the file's own type (or --type's): a unit of another type is refused. */
        m_unitOptions = m_o;
        if (!m_unitOptions.type) {
            const std::string_view bytes(m_input.bytes.constData(), static_cast<std::size_t>(m_input.bytes.size()));
            const config::DeviceTypeInfo* type = config::deviceTypeOfFile(bytes);
            if (!type)
                return {Usage, usageFault(cl(Cl::needtype).arg(m_o.command))};
            m_unitOptions.type = type->code;
        }
        const QString checksum = QString::fromLatin1(QCryptographicHash::hash(m_input.bytes, QCryptographicHash::Sha256).toHex());
        if (Failure f = m_log.open(m_o.log))
            return f;
        if (m_log.fresh())
            if (Failure f = m_log.append({cl(Cl::logtime), cl(Cl::logport), cl(Cl::logcode), cl(Cl::logresult),
                                          cl(Cl::logdiffering), cl(Cl::logseconds), cl(Cl::logfile).arg(checksum)}))
                return f;
        return {};
    }

    /// The units --units names (all attached ones without it).
    Failure choose()
    {
        const std::vector<HidUnitInfo> units = attachedUnits(m_port);
        for (const QString& wanted : m_o.units) {
            bool found = false;
            for (const auto& u : units)
                found = found || QString::fromStdString(u.port) == wanted;
            if (!found)
                return {Usage, usageFault(cl(Cl::nounitthere).arg(wanted, portList(units)))};
        }
        for (const auto& u : units)
            if (m_o.units.isEmpty() || m_o.units.contains(QString::fromStdString(u.port)))
                portFor(u);
        if (m_ports.empty())
            return {DeviceFault, cl(Cl::nounits)};
        return {};
    }

    /// Every chosen unit at once; the tool's thread waits for the last.
    void once()
    {
        for (auto& p : m_ports)
            start(*p);
        while (running()) {
            QThread::msleep(kPollMs);
            collect();
        }
    }

    /// Programs each unit as it is plugged in, until Ctrl+C; the running ones finish first.
    void watch()
    {
        scan();
        show();
        qint64 sinceScan = 0;
        while (!g_interrupted.load() || running()) {
            if (!g_interrupted.load() && sinceScan >= static_cast<qint64>(kWatchScanMs)) {
                scan();
                sinceScan = 0;
            }
            if (collect())
                show();
            QThread::msleep(kPollMs);
            sinceScan += kPollMs;
        }
    }

    /// Starts a worker on each listed port where a unit newly is; a port left empty is armed again.
    void scan()
    {
        for (auto& p : m_ports)
            p->present = false;
        bool changed = false;
        for (const auto& u : attachedUnits(m_port)) {
            if (!m_o.units.isEmpty() && !m_o.units.contains(QString::fromStdString(u.port)))
                continue;
            Port& p = portFor(u);
            p.present = true;
            p.path = u.path;
            if (p.armed && !p.worker) {
                start(p);
                changed = true;
            }
        }
        for (auto& p : m_ports)
            if (!p->present && !p->worker)
                p->armed = true;
        if (changed)
            show();
    }

    Port& portFor(const HidUnitInfo& unit)
    {
        const QString name = QString::fromStdString(unit.port);
        for (auto& p : m_ports)
            if (p->name == name)
                return *p;
        m_ports.push_back(std::make_unique<Port>());
        m_ports.back()->name = name;
        m_ports.back()->path = unit.path;
        tell(*m_ports.back());
        return *m_ports.back();
    }

    void start(Port& p)
    {
        p.armed = false;
        p.state = State::Writing;
        p.text.clear();
        UnitTask task;
        task.job = UnitTask::Job::Program;
        task.port = &m_port;
        task.path = p.path;
        task.number = ++m_started;
        task.input = m_input;
        task.stop = &g_interrupted;
        Port* target = &p;
        p.ended.store(false);
        p.worker.reset(QThread::create([this, target, task] {
            target->outcome = runUnit(m_unitOptions, m_workerHooks, task);
            target->ended.store(true, std::memory_order_release);
        }));
        p.worker->start();
        tell(p);
    }

    bool running() const
    {
        for (const auto& p : m_ports)
            if (p->worker)
                return true;
        return false;
    }

    /// Logs each unit whose worker has ended; true when a line changed.
    bool collect()
    {
        bool changed = false;
        for (auto& p : m_ports) {
            if (!p->worker || !p->ended.load(std::memory_order_acquire))
                continue;
            p->worker->wait();
            p->worker.reset();
            const UnitOutcome& r = p->outcome;
            p->state = r.failure ? State::Failed : State::Passed;
            p->text = resultText(r);
            ++m_done;
            if (!r.failure)
                ++m_passed;
            record(*p);
            tell(*p);
            changed = true;
        }
        return changed;
    }

    void record(const Port& p)
    {
        const UnitOutcome& r = p.outcome;
        /* Local time with its offset from UTC, so a log read elsewhere is unambiguous. */
        const QDateTime now = QDateTime::currentDateTime();
        const QStringList fields{now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate), p.name,
                                 r.code ? QString::number(r.code) : QString(), resultText(r), r.differing,
                                 QString::number(r.seconds, 'f', 2)};
        if (!m_logFailure)
            if (Failure f = m_log.append(fields)) {
                m_logFailure = f;
                m_err << f.message << '\n' << Qt::flush;
            }
        m_results.append(QJsonObject{{QStringLiteral("port"), p.name}, {QStringLiteral("code"), r.code},
                                     {QStringLiteral("result"), resultText(r)}, {QStringLiteral("differing"), r.differing},
                                     {QStringLiteral("seconds"), r.seconds}});
        if (!m_o.watch && !m_o.quiet && !m_o.json)
            m_out << cl(Cl::portresult).arg(p.name, resultText(r)) << '\n' << Qt::flush;
    }

    QString lineOf(const Port& p) const
    {
        switch (p.state) {
        case State::Waiting: return cl(Cl::portresult).arg(p.name, cl(Cl::statewaiting));
        case State::Writing: return cl(Cl::portresult).arg(p.name, cl(Cl::statewriting));
        case State::Passed: return cl(Cl::portresult).arg(p.name, QStringLiteral("OK"));
        case State::Failed: return cl(Cl::portresult).arg(p.name, cl(Cl::statefailed).arg(p.text));
        }
        return {};
    }

    /// A port's line changed: the hook hears it, and without a terminal the line is printed.
    void tell(const Port& p)
    {
        if (m_hooks.unitState)
            m_hooks.unitState(p.name, stateKey(p.state));
        if (m_o.watch && !m_terminal && !m_o.quiet && !m_o.json)
            m_out << lineOf(p) << '\n' << Qt::flush;
    }

    /// On a terminal, the lines of all ports redrawn in place.
    void show()
    {
        if (!m_o.watch || !m_terminal)
            return;
        if (m_shown > 0)
            m_out << QStringLiteral("\x1b[%1A").arg(m_shown);
        for (const auto& p : m_ports)
            m_out << "\r\x1b[K" << lineOf(*p) << '\n';
        if (m_ports.empty())
            m_out << "\r\x1b[K" << cl(Cl::nounits) << '\n';
        m_shown = std::max<int>(1, static_cast<int>(m_ports.size()));
        m_out << Qt::flush;
    }

    int finish()
    {
        /* The units never started (stopped first) are logged as not done. */
        for (auto& p : m_ports)
            if (p->state == State::Waiting && !m_o.watch) {
                p->outcome = {};
                p->outcome.notDone = true;
                p->outcome.failure = {DeviceFault, cl(Cl::notdone)};
                record(*p);
                ++m_done;
            }
        if (!m_o.quiet && !m_o.json)
            m_out << cl(Cl::summary).arg(m_passed).arg(m_done) << '\n' << Qt::flush;
        const int code = m_logFailure ? m_logFailure.code : (m_passed == m_done && m_done > 0 ? Ok : DeviceFault);
        if (m_o.json)
            m_out << QJsonDocument(QJsonObject{{QStringLiteral("units"), m_results}, {QStringLiteral("ok"), m_passed},
                                               {QStringLiteral("exit"), code}})
                         .toJson(QJsonDocument::Compact)
                  << '\n' << Qt::flush;
        return code;
    }

    const Options& m_o;
    Options m_unitOptions;
    HidPort& m_port;
    QTextStream& m_out;
    QTextStream& m_err;
    const Hooks& m_hooks;
    Hooks m_workerHooks;
    bool m_terminal = false;
    files::FileRead m_input;
    BatchLog m_log;
    Failure m_logFailure;
    std::vector<std::unique_ptr<Port>> m_ports;
    QJsonArray m_results;
    int m_started = 0;
    int m_done = 0;
    int m_passed = 0;
    int m_shown = 0;
};

} // namespace

int gangCommand(const Options& o, HidPort& port, QTextStream& out, QTextStream& err, const Hooks& hooks)
{
    Gang gang(o, port, out, err, hooks);
    return gang.run();
}

} // namespace cli
