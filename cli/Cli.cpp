// konfigsoftware-cli: the commands, each a short conversation with the device session.
#include "cli/Cli.h"
#include "cli/BatchLog.h"
#include "cli/Tool.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>

#include "base/CliTexts.h"
#include "cli/ArchiveCommands.h"
#include "base/ItemTexts.h"
#include "base/Messages.h"
#include "base/RegularFile.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "config/ConfigChanges.h"
#include "config/ConfigFile.h"
#include "config/ConfigModel.h"
#include "config/DeviceTypes.h"
#include "document/ConfigDocument.h"
#include "hid/HidPort.h"
#include "hid/TEasyHID.h"
#include "i18n/CatalogLanguage.h"
#include "i18n/PoTranslator.h"
#include "link/DeviceSession.h"
#include "sim/SimFaults.h"
#include "sim/SimHidPort.h"

namespace cli {
namespace {

constexpr std::string_view kProgramVersion = KONFIG_FILE_VERSION;
/// The reader's pause before opening the simulated transmitter (see simulatedPort).
constexpr unsigned long kSimOpenIntervalMs = 5;

/* Where the unit in use is plugged ("USB 1-2.3"): the unit of the chosen path, else the first one. */
QString unitPortName(const std::vector<HidUnitInfo>& units, const std::string& path)
{
    for (const HidUnitInfo& unit : units)
        if (path.empty() || unit.path == path)
            return QString::fromStdString(unit.port);
    return {};
}

QString codeList()
{
    QStringList codes;
    for (const auto& t : config::kDeviceTypes)
        codes << QString::number(t.code);
    return codes.join(QStringLiteral(", "));
}

std::optional<int> deviceCode(const QString& text)
{
    bool ok = false;
    const int code = text.toInt(&ok);
    if (ok && config::deviceByCode(code))
        return code;
    return std::nullopt;
}

std::string_view view(const QByteArray& b) { return {b.constData(), static_cast<std::size_t>(b.size())}; }

/// Why bytes are no configuration file, in the language in force, worded as the file menu words it;
/// empty when they are one.
QString foreignText(std::string_view bytes) { return reasonText(config::foreignFileReason(bytes)); }

QString typeName(const config::DeviceTypeInfo& type)
{
    return QString::fromUtf8(type.listText.data(), static_cast<qsizetype>(type.listText.size()));
}

/// A file whose saved sections are another device type's is refused for the type to be written. A
/// file that fits no single type (sections missing, or saved over another type's file) is written as
/// "Öffnen" loads it into the type chosen.
Failure typeRefusal(const QString& name, std::string_view bytes, const config::DeviceTypeInfo& type)
{
    const config::DeviceTypeInfo* fileType = config::deviceTypeOfFile(bytes);
    if (!fileType || fileType->code == type.code)
        return {};
    return {FileFault, cl(Cl::othertype).arg(name, typeName(*fileType)).arg(fileType->code).arg(typeName(type)).arg(type.code)};
}


/// The catalogs are the program's: the folder "languages" beside the tool (the program lies in the
/// same folder) holds konfigsoftware.cc.po.
constexpr char kCatalogProgram[] = "konfigsoftware";

QString catalogFolder(const Hooks& hooks)
{
    return hooks.languageFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/languages")
                                          : hooks.languageFolder;
}

QString languageList(const QStringList& codes)
{
    return codes.isEmpty() ? QStringLiteral("-") : codes.join(QStringLiteral(", "));
}

/// The language of the messages while it lives: the catalog of --lang, or of the language the
/// program last used; German when there is none. The program's own texts (rs) follow it too.
class ToolLanguage {
public:
    ~ToolLanguage()
    {
        if (m_catalog.language().isEmpty())
            return;
        m_catalog.remove();
    }

    /// Chooses the language; a --lang without a catalog is a usage fault. A catalog that cannot be
    /// read leaves German in force and a note in note.
    Failure choose(const QString& folder, const std::optional<QString>& wanted, QString& note)
    {
        m_codes = i18n::catalogLanguages(folder, QLatin1String(kCatalogProgram));
        QString code;
        if (wanted) {
            if (wanted->isEmpty())
                return {Usage, cl(Cl::needlanguage).arg(QStringLiteral("--lang"), languageList(m_codes))};
            code = *wanted;
        } else {
            /* The start window keeps the position of the language in its list. */
            const int stored = settings::read().lang;
            if (stored < 0 || stored >= m_codes.size())
                return {};
            code = m_codes[stored];
        }
        QString error;
        switch (m_catalog.install(folder, QLatin1String(kCatalogProgram), code, &error)) {
        case i18n::InstalledCatalog::Result::NoFile:
            return {Usage, cl(Cl::nolanguage).arg(code, languageList(m_codes))};
        case i18n::InstalledCatalog::Result::Unusable:
            note = cl(Cl::languageunusable).arg(code, error);
            return {};
        case i18n::InstalledCatalog::Result::Installed: break;
        }
        return {};
    }

    const QStringList& codes() const { return m_codes; }

private:
    i18n::InstalledCatalog m_catalog;
    QStringList m_codes;
};

/// The value of the last --lang; none when the option is not given, empty when its value is missing.
std::optional<QString> languageOption(const QStringList& args)
{
    std::optional<QString> value;
    for (qsizetype i = 0; i < args.size(); ++i)
        if (args[i] == QLatin1String("--lang"))
            value = i + 1 < args.size() ? args[i + 1] : QString();
    return value;
}

/// Parses the arguments; a usage fault carries its message.
Failure parse(const QStringList& args, Options& o)
{
    auto bad = [](const QString& m) { return Failure{Usage, m}; };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&](QString& value) {
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--verify")) o.verify = true;
        else if (a == QLatin1String("--quiet")) o.quiet = true;
        else if (a == QLatin1String("--json")) o.json = true;
        else if (a == QLatin1String("--any-type")) o.anyType = true;
        else if (a == QLatin1String("--help") || a == QLatin1String("-h")) o.command = QStringLiteral("help");
        else if (a == QLatin1String("--watch")) o.watch = true;
        else if (a == QLatin1String("--unit")) {
            if (!next(v) || v.isEmpty())
                return bad(cl(Cl::needport).arg(a));
            o.unit = v;
        } else if (a == QLatin1String("--units")) {
            if (!next(v) || v.isEmpty())
                return bad(cl(Cl::needport).arg(a));
            o.units.clear();
            if (v != QLatin1String("all"))
                for (const QString& port : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    o.units << port.trimmed();
        } else if (a == QLatin1String("--type") || a == QLatin1String("--sim")) {
            if (!next(v))
                return bad(cl(Cl::needcode).arg(a, codeList()));
            /* --sim takes several codes too: one simulated unit each, on the ports SIM 1, SIM 2, … */
            const bool simulated = a == QLatin1String("--sim");
            std::vector<int> codes;
            for (const QString& part : simulated ? v.split(QLatin1Char(',')) : QStringList{v}) {
                const auto code = deviceCode(part.trimmed());
                if (!code)
                    return bad(cl(Cl::notacode).arg(a, part, codeList()));
                codes.push_back(*code);
            }
            if (!simulated) {
                o.type = codes[0];
            } else {
                o.simCodes = codes;
                o.sim = codes.size() == 1 ? codes[0] : 0;
            }
        } else if (a == QLatin1String("--count") || a == QLatin1String("--timeout")) {
            bool ok = false;
            const int n = next(v) ? v.toInt(&ok) : 0;
            if (!ok || n < 1 || n > 100000)
                return bad(cl(Cl::needcount).arg(a));
            (a == QLatin1String("--count") ? o.count : o.timeoutS) = n;
        } else if (a == QLatin1String("--log")) {
            if (!next(v) || v.isEmpty())
                return bad(cl(Cl::needfilename).arg(a));
            o.log = v;
        } else if (a == QLatin1String("--tag") || a == QLatin1String("--reason") || a == QLatin1String("--archive")) {
            if (!next(v) || (a == QLatin1String("--archive") && v.isEmpty()))
                return bad(a == QLatin1String("--archive") ? cl(Cl::needfilename).arg(a) : cl(Cl::needtext).arg(a));
            (a == QLatin1String("--tag") ? o.recording.tag : a == QLatin1String("--reason") ? o.recording.reason : o.recording.file) = v;
        } else if (a == QLatin1String("--lang")) {
            /* Chosen before the arguments were parsed (see run); only its value is skipped here. */
            next(v);
        } else if (a.startsWith(QLatin1String("--"))) {
            return bad(cl(Cl::unknownoption).arg(a));
        } else if (o.command.isEmpty()) {
            o.command = a;
        } else {
            o.files << a;
        }
    }
    if (o.command == QLatin1String("help"))
        return {};
    /* Without --sim, KONFIG_SIMULATOR names the simulated units as it does for the program. */
    if (const QString env = qEnvironmentVariable("KONFIG_SIMULATOR").trimmed(); o.simCodes.empty() && !env.isEmpty()) {
        const auto codes = sim::parseDeviceCodes(env.toStdString());
        if (!codes)
            return bad(cl(Cl::notacode).arg(QStringLiteral("KONFIG_SIMULATOR"), env, codeList()));
        o.simCodes.assign(codes->begin(), codes->end());
        o.sim = o.simCodes.size() == 1 ? o.simCodes[0] : 0;
    }
    /* A configuration file does not say which device type wrote it: writing needs the type named. */
    if ((o.command == QLatin1String("write") || o.command == QLatin1String("batch")) && !o.type && !o.sim)
        return bad(cl(Cl::needtype).arg(o.command));
    const int files = static_cast<int>(o.files.size());
    if (o.command == QLatin1String("info")) {
        if (files != 0) return bad(cl(Cl::nofile).arg(o.command));
    } else if (o.command == QLatin1String("read") || o.command == QLatin1String("write")) {
        if (files != 1) return bad(cl(Cl::onefile).arg(o.command));
    } else if (o.command == QLatin1String("list")) {
        if (files != 0) return bad(cl(Cl::nofile).arg(o.command));
    } else if (o.command == QLatin1String("gang")) {
        if (files != 1) return bad(cl(Cl::onefile).arg(o.command));
        if (o.log.isEmpty()) return bad(cl(Cl::needlog).arg(o.command));
    } else if (o.command == QLatin1String("batch")) {
        if (files != 1) return bad(cl(Cl::onefile).arg(o.command));
        if (o.log.isEmpty()) return bad(cl(Cl::needlog).arg(o.command));
    } else if (o.command.isEmpty()) {
        return bad(cl(Cl::nocommand));
    } else {
        return bad(cl(Cl::unknowncommand).arg(o.command));
    }
    if (const QString why = o.recording.problem(o.command); !why.isEmpty())
        return bad(why);
    return {};
}

/// Lets the event loop run until done() holds or the deadline passes; returns done(). The loop sleeps
/// until an event comes (the session's signals from the reader are events) or the check timer ticks.
bool waitUntil(const std::function<bool()>& done, QDeadlineTimer deadline, qint64* waitedNs = nullptr)
{
    if (done())
        return true;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    check.start(10);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (waitedNs)
        *waitedNs += clock.nsecsElapsed();
    return done();
}


/// One attached unit: what it told about itself and its configuration.
struct Unit {
    int code = 0;
    QString product;
    QString manufacturer;
    std::array<std::uint16_t, 6> checksums{};
};

class Tool {
public:
    /// A tool on port (nullptr: the one --sim or the system gives), tied to the unit at path (empty:
    /// the first unit).
    Tool(const Options& o, QTextStream& out, QTextStream& err, const Hooks& hooks, HidPort* port = nullptr,
         const std::string& path = {})
        : m_o(o), m_out(out), m_err(err), m_hooks(hooks)
    {
        /* The replies the tool reads: the checksum status that names a unit, another device's answer, and
           the configuration read back. */
        m_session.subscribe({config::ReplyKind::ChecksumStatus, config::ReplyKind::OtherDevice,
                             config::ReplyKind::ConfigurationRead},
                            &m_session, [this](const config::ReplyClass& r) { m_replies.push_back(r); });
        QObject::connect(&m_session, &DeviceSession::requestFinished, [this] { m_end = End::Finished; });
        QObject::connect(&m_session, &DeviceSession::requestTimedOut, [this] { m_end = End::TimedOut; });
        QObject::connect(&m_session, &DeviceSession::requestFailed, [this](const RequestFailure& f) {
            m_end = End::Failed;
            m_failure = f;
        });
        if (port) {
            m_session.hid()->setPort(*port);
            m_session.hid()->SetUnitPath(path);
        } else if (o.sim) {
            useSimulator();
        }
    }
    ~Tool() { m_session.close(); }

    int run();
    UnitOutcome unitTask(const UnitTask& task);

private:
    enum class End { None, Finished, Failed, TimedOut, Unplugged };

    /* The simulated transmitter's port. The reader's pause before opening paces the operating system's
       enumeration of real devices; the simulated one is a function call in this process, plugged in the
       moment the tool waits for a unit, so a short pause is enough and the tool does not wait 2 x 200 ms
       for it. Real devices keep the full pause (the system's port). */
    void useSimulator()
    {
        if (!m_hooks.simulator)
            m_ownSimulator = std::make_unique<sim::SimHidPort>();
        m_sim = m_hooks.simulator ? m_hooks.simulator : m_ownSimulator.get();
        m_sim->reset(static_cast<std::uint8_t>(m_o.sim));
        m_sim->setPlugged(false);
        m_sim->openIntervalMs = kSimOpenIntervalMs;
        m_session.hid()->setPort(*m_sim);
    }

    QString unitPort() const { return unitPortName(m_session.hid()->Units(), m_session.hid()->UnitPath()); }

    void say(const QString& line)
    {
        if (!m_o.quiet && !m_o.json)
            m_out << line << '\n' << Qt::flush;
    }
    int fail(const Failure& f)
    {
        if (m_o.json) {
            m_out << QJsonDocument(QJsonObject{{QStringLiteral("result"), f.message}, {QStringLiteral("exit"), f.code}})
                         .toJson(QJsonDocument::Compact)
                  << '\n' << Qt::flush;
        }
        m_err << f.message << '\n' << Qt::flush;
        return f.code;
    }

    /// Waits for a unit (plugging in a fresh simulated one) and asks for its checksums, which names it.
    Failure attach(Unit& unit);
    /// Waits until the unit is gone (unplugging the simulated one).
    Failure detach();
    /// Sends one request and waits for its end; the replies it brought are in m_replies.
    Failure request(protocol::RequestKind kind, const protocol::RequestArguments& arguments, const QString& what);
    Failure readConfig(const config::DeviceTypeInfo& type, std::vector<std::uint8_t>& payload);
    /// The input file's bytes, read once: every later unit gets the same bytes, whatever happens to
    /// the file meanwhile. Only a regular file of at most the size limit is read.
    Failure inputFile(const QString& name, QByteArray& bytes);
    /// Loads a file into a unit's document for a type, through the file menu's rules; the file becomes
    /// the document's, saved.
    Failure loadFile(const QString& name, const config::DeviceTypeInfo& type, ConfigDocument& document);
    Failure resolveType(const Unit& unit, const config::DeviceTypeInfo*& type);
    /// Writes the file to the attached unit, with or without reading it back; differing names the
    /// first item that differs.
    Failure writeUnit(const Unit& unit, int number, bool verify, QString& differing);
    /// Loads the file for the type to be written before any unit is waited for: a broken file, or one
    /// of another device type, programs nothing.
    Failure checkFile();

    int info();
    int read();
    int write();
    int batch();

    const Options& m_o;
    QTextStream& m_out;
    QTextStream& m_err;
    const Hooks& m_hooks;
    std::unique_ptr<sim::SimHidPort> m_ownSimulator;
    sim::SimHidPort* m_sim = nullptr;
    DeviceSession m_session;
    std::vector<config::ReplyClass> m_replies;
    End m_end = End::None;
    RequestFailure m_failure;
    int m_unitNumber = 1;
    std::optional<files::FileRead> m_input;
    bool m_fileNoted = false; ///< the file's warnings were shown
};

Failure Tool::attach(Unit& unit)
{
    if (m_sim) {
        m_sim->reset(static_cast<std::uint8_t>(m_o.sim));
        sim::applyFaultsFromEnvironment(*m_sim);
    }
    if (!m_session.hid()->reader())
        m_session.open();
    if (!waitUntil([this] { return m_session.isConnected(); }, QDeadlineTimer(m_o.timeoutS * 1000LL), m_hooks.waitedNs))
        return {TimedOut, cl(Cl::nodevice).arg(m_o.timeoutS)};
    m_session.setSelectedCode(m_o.type ? m_o.type : (m_o.sim ? m_o.sim : 1));
    /* The checksum status names the answering device whatever type was asked for; it is enough. */
    m_replies.clear();
    m_end = End::None;
    const QString what = cl(Cl::checksums);
    if (!m_session.request(protocol::RequestKind::ChecksumStatus, {}, DeviceSession::IfNotSent::DoNotWatch))
        return {DeviceFault, cl(Cl::notsent).arg(what)};
    auto status = [this]() -> const config::ReplyClass* {
        for (const auto& r : m_replies)
            if (r.kind == config::ReplyKind::ChecksumStatus)
                return &r;
        return nullptr;
    };
    /* The request ends with the acknowledgement after the status; a device of another type is known
       by its status alone (its acknowledgement ends nothing). */
    waitUntil([&] {
        const config::ReplyClass* r = status();
        return m_end != End::None || !m_session.isConnected() || (r && r->reportedCode != m_session.selectedCode());
    },
              QDeadlineTimer((DeviceSession::kReplyTicks + 5) * DeviceSession::kTickMs), m_hooks.waitedNs);
    /* A device of another type still sends its acknowledgement; it is waited for here, so that it
       cannot end the next request once that device's type is selected. */
    if (const config::ReplyClass* r = status(); r && r->reportedCode != m_session.selectedCode())
        waitUntil([&] { return m_replies.back().kind == config::ReplyKind::OtherDevice || !m_session.isConnected(); },
                  QDeadlineTimer(3 * DeviceSession::kTickMs), m_hooks.waitedNs);
    m_session.endRequest();
    if (const config::ReplyClass* r = status()) {
        unit.checksums = r->checksums;
        unit.code = r->reportedCode;
    } else if (!m_session.isConnected()) {
        return {DeviceFault, cl(Cl::unplugged).arg(what)};
    } else if (m_end == End::Failed) {
        return {DeviceFault, cl(m_failure.kind == RequestFailure::Kind::DeviceError ? Cl::deviceerror : Cl::checksumerror)
                                 .arg(what)};
    } else {
        return {TimedOut, cl(Cl::noreply).arg(what)};
    }
    if (!unit.code)
        return {DeviceFault, cl(Cl::nochecksums)};
    unit.product = m_session.hid()->GetProductString();
    unit.manufacturer = m_session.hid()->GetManufacturerString();
    return {};
}

Failure Tool::detach()
{
    if (m_sim)
        m_sim->setPlugged(false);
    if (!waitUntil([this] { return !m_session.isConnected(); }, QDeadlineTimer(m_o.timeoutS * 1000LL), m_hooks.waitedNs))
        return {TimedOut, cl(Cl::notunplugged).arg(m_o.timeoutS)};
    return {};
}

Failure Tool::request(protocol::RequestKind kind, const protocol::RequestArguments& arguments, const QString& what)
{
    m_replies.clear();
    m_end = End::None;
    if (!m_session.request(kind, arguments, DeviceSession::IfNotSent::DoNotWatch))
        return {DeviceFault, cl(Cl::notsent).arg(what)};
    if (kind == protocol::RequestKind::WriteConfiguration && m_hooks.afterWriteSent)
        m_hooks.afterWriteSent(m_unitNumber);
    /* The session's reply window ends every request; the deadline only guards against a stuck loop. */
    waitUntil([this] { return m_end != End::None || !m_session.isConnected(); },
              QDeadlineTimer((DeviceSession::kReplyTicks + 5) * DeviceSession::kTickMs), m_hooks.waitedNs);
    if (m_end == End::None)
        m_end = m_session.isConnected() ? End::TimedOut : End::Unplugged;
    m_session.endRequest();
    switch (m_end) {
    case End::Finished: return {};
    case End::TimedOut: return {TimedOut, cl(Cl::noreply).arg(what)};
    case End::Unplugged: return {DeviceFault, cl(Cl::unplugged).arg(what)};
    default: break;
    }
    switch (m_failure.kind) {
    case RequestFailure::Kind::DeviceError:
        return {DeviceFault, cl(Cl::deviceerror).arg(what)};
    case RequestFailure::Kind::ConfigChecksum:
    case RequestFailure::Kind::FrameChecksum:
        return {DeviceFault, cl(Cl::checksumvalues)
                                 .arg(what)
                                 .arg(m_failure.expected, 4, 16, QLatin1Char('0'))
                                 .arg(m_failure.received, 4, 16, QLatin1Char('0'))};
    default: return {DeviceFault, cl(Cl::failed).arg(what)};
    }
}

Failure Tool::readConfig(const config::DeviceTypeInfo& type, std::vector<std::uint8_t>& payload)
{
    if (Failure f = request(protocol::RequestKind::ReadConfiguration, {}, cl(Cl::readconfig)))
        return f;
    for (const auto& r : m_replies)
        if (r.kind == config::ReplyKind::ConfigurationRead && r.configuration.type == &type) {
            const auto p = r.configuration.payload();
            payload.assign(p.begin(), p.end());
            return {};
        }
    return {DeviceFault, cl(Cl::noconfig).arg(cl(Cl::readconfig))};
}

Failure Tool::resolveType(const Unit& unit, const config::DeviceTypeInfo*& type)
{
    const int wanted = m_o.type ? m_o.type : (m_o.command == QLatin1String("info") || m_o.command == QLatin1String("read") ? 0 : m_o.sim);
    if (wanted && wanted != unit.code)
        return {DeviceFault, cl(Cl::wronghardware).arg(unit.code).arg(wanted)};
    type = config::deviceByCode(unit.code);
    if (!type)
        return {DeviceFault, cl(Cl::unknowncode).arg(unit.code)};
    m_session.setSelectedCode(unit.code);
    return {};
}

Failure Tool::inputFile(const QString& name, QByteArray& bytes)
{
    if (!m_input)
        m_input = files::readRegularFile(name, static_cast<qint64>(config::kMaxConfigFileBytes));
    switch (m_input->status) {
    case files::FileRead::Status::Read: bytes = m_input->bytes; return {};
    case files::FileRead::Status::TooLarge:
        return {FileFault, ms(Ms::notloaded).arg(name, ms(Ms::toolarge).arg(m_input->size).arg(config::kMaxConfigFileBytes))};
    case files::FileRead::Status::Missing: return {FileFault, ms(Ms::notloaded).arg(name, m_input->error)};
    default: return {FileFault, ms(Ms::notloaded).arg(name, files::notReadText(*m_input))};
    }
}

Failure Tool::loadFile(const QString& name, const config::DeviceTypeInfo& type, ConfigDocument& document)
{
    QByteArray bytes;
    if (Failure f = inputFile(name, bytes))
        return f;
    const config::LoadResult result = config::loadConfigFile(type, view(bytes), kProgramVersion);
    if (!result.refusal.empty())
        return {FileFault, ms(Ms::notloaded).arg(name, foreignText(view(bytes)))};
    if (!m_o.anyType)
        if (Failure f = typeRefusal(name, view(bytes), type))
            return f;
    if (result.verdict == config::HeaderVerdict::Rejected || !result.items)
        return {FileFault, QString::fromStdString(config::rejectionMessage(rs(Rs::devicefalsch).toStdString(), result.header))};
    /* The file is loaded before the first unit and again for each: its warnings are shown once. */
    const bool noted = std::exchange(m_fileNoted, true);
    if (result.verdict == config::HeaderVerdict::VersionMismatch && !noted)
        m_err << QString::fromStdString(config::versionWarningMessage(
                     rs(Rs::versionswarnung1).toStdString(), rs(Rs::versionswarnung2).toStdString(),
                     rs(Rs::versionswarnung3).toStdString(), rs(Rs::versionswarnung4).toStdString(), result.header,
                     kProgramVersion))
              << '\n' << Qt::flush;
    if (const QString note = missingSectionsNote(type, view(bytes)); !note.isEmpty() && !noted && !m_o.quiet)
        m_err << note << '\n' << Qt::flush;
    document.model().start(type.code);
    document.model().applyFile(type, *result.items);
    document.setFileName(name);
    document.recordLoaded(ms(Ms::stepload));
    return {};
}

/// The first item whose value or text differs between what was written and what was read back,
/// both applied to a fresh model as a received configuration; empty when none differs.
QString firstDifference(const config::DeviceTypeInfo& type, std::span<const std::uint8_t> written,
                        std::span<const std::uint8_t> read)
{
    config::ConfigModel a, b;
    a.start(type.code);
    b.start(type.code);
    a.applyReceived(type, written);
    b.applyReceived(type, read);
    const auto& x = a.items();
    const auto& y = b.items();
    for (std::size_t id = 0; id < x.value.size(); ++id)
        if (x.value[id] != y.value[id] || x.text[id] != y.text[id])
            return QString::fromUtf8(config::itemName(static_cast<config::ItemId>(id)));
    return {};
}

Failure Tool::writeUnit(const Unit& unit, int number, bool verify, QString& differing)
{
    const config::DeviceTypeInfo* type = nullptr;
    if (Failure f = resolveType(unit, type))
        return f;
    ConfigDocument document([code = type->code] { return code; });
    if (Failure f = loadFile(m_o.files[0], *type, document))
        return f;
    const config::PayloadResult built = document.model().payload(*type);
    if (built.payload.empty())
        return {FileFault, reasonText(built.reason)};
    m_unitNumber = number;
    if (Failure f = request(protocol::RequestKind::WriteConfiguration,
                            protocol::argumentBytes(config::checkedData(built.payload)), cl(Cl::writeconfig)))
        return f;
    document.keepDeviceState(config::HistoryDirection::Written, QTime::currentTime());
    /* A batch programs many units: only a single write belongs to one measuring point. */
    if (m_o.recording.wanted() && m_o.command == QLatin1String("write"))
        recordToolEvent(m_o.recording, true, document, type->code, unitPort(), m_out, m_err);
    if (!verify)
        return {};
    std::vector<std::uint8_t> back;
    if (Failure f = readConfig(*type, back))
        return f;
    differing = firstDifference(*type, built.payload, back);
    if (!differing.isEmpty())
        return {DeviceFault, cl(Cl::verifyfailed).arg(differing)};
    return {};
}

/// What the file to be replaced by read holds (nothing when there is none), so that its other sections are
/// kept; a file that is no regular file, too large or unreadable is refused, and left as it is.
Failure existingOutput(const QString& name, QByteArray& existing)
{
    const files::FileRead old = files::readRegularFile(name, static_cast<qint64>(config::kMaxConfigFileBytes));
    switch (old.status) {
    case files::FileRead::Status::Read: existing = old.bytes; return {};
    case files::FileRead::Status::Missing: return {};
    case files::FileRead::Status::TooLarge:
        return {FileFault, ms(Ms::notoverwritten).arg(name, ms(Ms::toolarge).arg(old.size).arg(config::kMaxConfigFileBytes))};
    default: return {FileFault, ms(Ms::notoverwritten).arg(name, files::notReadText(old))};
    }
}

QString checksumText(const std::array<std::uint16_t, 6>& c)
{
    QStringList words;
    for (const auto w : c)
        words << QStringLiteral("%1").arg(w, 4, 16, QLatin1Char('0')).toUpper();
    return words.join(QLatin1Char(' '));
}

int Tool::info()
{
    Unit unit;
    if (Failure f = attach(unit))
        return fail(f);
    const config::DeviceTypeInfo* type = config::deviceByCode(unit.code);
    const QString name = type ? QString::fromUtf8(type->listText.data(), static_cast<qsizetype>(type->listText.size()))
                              : QStringLiteral("?");
    if (m_o.json) {
        QJsonArray sums;
        for (const auto w : unit.checksums)
            sums.append(w);
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("code"), unit.code},
                                           {QStringLiteral("name"), name},
                                           {QStringLiteral("manufacturer"), unit.manufacturer},
                                           {QStringLiteral("product"), unit.product},
                                           {QStringLiteral("checksums"), sums},
                                           {QStringLiteral("result"), QStringLiteral("OK")},
                                           {QStringLiteral("exit"), 0}})
                     .toJson(QJsonDocument::Compact)
              << '\n' << Qt::flush;
        return Ok;
    }
    say(cl(Cl::devicecode).arg(unit.code).arg(name));
    say(cl(Cl::manufacturer).arg(unit.manufacturer));
    say(cl(Cl::product).arg(unit.product));
    say(cl(Cl::checksumlist).arg(checksumText(unit.checksums)));
    return Ok;
}

int Tool::read()
{
    /* A device or a pipe under the name is neither replaced nor waited for: refused before any unit. */
    if (files::existsButNotRegular(m_o.files[0]))
        return fail({FileFault, ms(Ms::notoverwritten).arg(m_o.files[0], ms(Ms::notregular))});
    Unit unit;
    if (Failure f = attach(unit))
        return fail(f);
    const config::DeviceTypeInfo* type = nullptr;
    if (Failure f = resolveType(unit, type))
        return fail(f);
    std::vector<std::uint8_t> payload;
    if (Failure f = readConfig(*type, payload))
        return fail(f);
    ConfigDocument document([code = type->code] { return code; });
    config::ConfigModel& model = document.model();
    model.start(type->code);
    model.applyReceived(*type, payload);
    document.recordLoaded(ms(Ms::stepread));
    document.keepDeviceState(config::HistoryDirection::Read, QTime::currentTime());
    if (m_o.recording.wanted())
        recordToolEvent(m_o.recording, false, document, type->code, unitPort(), m_out, m_err);
    const QString& name = m_o.files[0];
    QByteArray existing;
    if (Failure f = existingOutput(name, existing))
        return fail(f);
    const config::SaveResult saved = config::saveConfigFile(*type, model.items(), view(existing), kProgramVersion);
    if (!saved.foreignFile.empty()) {
        const QString why = saved.grownSize > 0 ? ms(Ms::savedtoolarge).arg(saved.grownSize).arg(config::kMaxConfigFileBytes)
                                                : foreignText(view(existing));
        return fail({FileFault, ms(Ms::notoverwritten).arg(name, why)});
    }
    if (!saved.valueError.empty())
        return fail({FileFault, ms(Ms::notsaved).arg(name, QString::fromStdString(saved.valueError))});
    if (saved.error)
        return fail({FileFault, ms(Ms::notaninteger)
                                    .arg(QString::fromStdString(saved.error->text),
                                         QString::fromUtf8(saved.error->section.data(), static_cast<qsizetype>(saved.error->section.size())),
                                         QString::fromUtf8(saved.error->key.data(), static_cast<qsizetype>(saved.error->key.size())))});
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(saved.bytes.data(), static_cast<qint64>(saved.bytes.size())) != static_cast<qint64>(saved.bytes.size())
        || !file.commit())
        return fail({FileFault, ms(Ms::cannotsave).arg(name, file.errorString())});
    document.setFileName(name);
    document.markSaved();
    say(cl(Cl::saved).arg(unit.code).arg(name));
    if (m_o.json)
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("code"), unit.code}, {QStringLiteral("file"), name},
                                           {QStringLiteral("result"), QStringLiteral("OK")}, {QStringLiteral("exit"), 0}})
                     .toJson(QJsonDocument::Compact)
              << '\n' << Qt::flush;
    return Ok;
}

int Tool::write()
{
    if (Failure f = checkFile())
        return fail(f);
    Unit unit;
    if (Failure f = attach(unit))
        return fail(f);
    QString differing;
    if (Failure f = writeUnit(unit, 1, m_o.verify, differing))
        return fail(f);
    say(cl(m_o.verify ? Cl::verified : Cl::written));
    if (m_o.json)
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("code"), unit.code}, {QStringLiteral("verified"), m_o.verify},
                                           {QStringLiteral("result"), QStringLiteral("OK")}, {QStringLiteral("exit"), 0}})
                     .toJson(QJsonDocument::Compact)
              << '\n' << Qt::flush;
    return Ok;
}

/// SHA-256 of bytes, in lower-case hex: names the file's content in the log.
QString sha256Text(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Failure Tool::checkFile()
{
    const int code = m_o.type ? m_o.type : m_o.sim;
    ConfigDocument probe;
    return loadFile(m_o.files[0], *config::deviceByCode(code), probe);
}

int Tool::batch()
{
    /* The file is checked once before any unit is waited for: a broken file programs nothing. */
    if (m_o.type || m_o.sim)
        if (Failure f = checkFile())
            return fail(f);
    /* Every unit is programmed from these bytes; the log names them by their checksum. */
    QByteArray input;
    if (Failure f = inputFile(m_o.files[0], input))
        return fail(f);
    const QString checksum = sha256Text(input);
    BatchLog log;
    if (Failure f = log.open(m_o.log))
        return fail(f);
    if (log.fresh())
        if (Failure f = log.append({cl(Cl::logtime), cl(Cl::logcode), cl(Cl::logmanufacturer), cl(Cl::logproduct),
                                    cl(Cl::logresult), cl(Cl::logdiffering), cl(Cl::logfile).arg(checksum)}))
            return fail(f);
    say(cl(Cl::filechecksum).arg(m_o.files[0]).arg(input.size()).arg(checksum));
    const bool terminal = !m_o.quiet && !m_o.json && ::isatty(STDOUT_FILENO);
    int worst = Ok;
    int okCount = 0;
    QJsonArray units;
    for (int k = 1; k <= m_o.count; ++k) {
        if (terminal)
            m_out << QLatin1Char('\r') << QLatin1Char("|/-\\"[k % 4]) << QLatin1Char(' ')
                  << cl(Cl::waiting).arg(k).arg(m_o.count) << Qt::flush;
        Unit unit;
        QString differing;
        Failure f = attach(unit);
        if (!f)
            f = writeUnit(unit, k, true, differing);
        const QString result = f ? f.message : QStringLiteral("OK");
        if (terminal)
            m_out << "\r\x1b[K";
        say(cl(Cl::unitresult).arg(k).arg(m_o.count).arg(result));
        /* Local time with its offset from UTC, so a log read elsewhere or after a clock change is unambiguous. */
        const QDateTime now = QDateTime::currentDateTime();
        const Failure logged = log.append({now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate),
                                           unit.code ? QString::number(unit.code) : QString(), unit.manufacturer,
                                           unit.product, result, differing});
        units.append(QJsonObject{{QStringLiteral("unit"), k}, {QStringLiteral("code"), unit.code},
                                 {QStringLiteral("result"), result}, {QStringLiteral("differing"), differing}});
        if (f) {
            if (worst == Ok || f.code == FileFault)
                worst = f.code;
        } else {
            ++okCount;
        }
        /* A unit that cannot be logged ends the batch: no further unit goes unrecorded. */
        if (logged) {
            m_err << logged.message << '\n' << Qt::flush;
            worst = logged.code;
            break;
        }
        /* A broken file or a time-out waiting for a unit ends the batch; a failed unit does not. */
        if (f.code == FileFault || (f.code == TimedOut && !unit.code))
            break;
        if (Failure gone = detach()) {
            say(gone.message);
            worst = gone.code;
            break;
        }
    }
    say(cl(Cl::summary).arg(okCount).arg(m_o.count));
    if (m_o.json)
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("units"), units}, {QStringLiteral("ok"), okCount},
                                           {QStringLiteral("sha256"), checksum}, {QStringLiteral("exit"), worst}})
                     .toJson(QJsonDocument::Compact)
              << '\n' << Qt::flush;
    return worst;
}

UnitOutcome Tool::unitTask(const UnitTask& task)
{
    QElapsedTimer clock;
    clock.start();
    if (task.input)
        m_input = task.input;
    UnitOutcome outcome;
    Unit unit;
    outcome.failure = attach(unit);
    outcome.code = unit.code;
    outcome.product = unit.product;
    if (!outcome.failure && task.job == UnitTask::Job::Program) {
        /* Once stopped, no write starts: the unit keeps what it had. */
        if (task.stop && task.stop->load()) {
            outcome.notDone = true;
            outcome.failure = {DeviceFault, cl(Cl::notdone)};
        } else {
            outcome.failure = writeUnit(unit, task.number, m_o.verify, outcome.differing);
        }
    }
    m_session.close();
    outcome.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return outcome;
}

int Tool::run()
{
    if (m_o.command == QLatin1String("info")) return info();
    if (m_o.command == QLatin1String("read")) return read();
    if (m_o.command == QLatin1String("write")) return write();
    return batch();
}

/// The simulated units of --sim with several codes (or of list and gang with one): the test's
/// simulator when it has as many units, else the tool's own, powered on with the codes.
sim::SimHidPort& simulatedUnits(const Options& o, const Hooks& hooks, std::unique_ptr<sim::SimHidPort>& own)
{
    sim::SimHidPort* port = hooks.simulator;
    if (!port || port->unitCount() != o.simCodes.size()) {
        std::vector<std::uint8_t> codes;
        for (const int c : o.simCodes)
            codes.push_back(static_cast<std::uint8_t>(c));
        own = std::make_unique<sim::SimHidPort>(codes);
        port = own.get();
    } else if (o.simCodes.size() == 1) {
        port->reset(static_cast<std::uint8_t>(o.simCodes[0]));
    }
    port->openIntervalMs = kSimOpenIntervalMs;
    sim::applyFaultsFromEnvironment(*port);
    return *port;
}

/// Runs the command on the unit chosen; list and gang on every unit.
int runCommand(const Options& o, QTextStream& out, QTextStream& err, const Hooks& hooks)
{
    const bool several = o.command == QLatin1String("list") || o.command == QLatin1String("gang");
    std::unique_ptr<sim::SimHidPort> own;
    HidPort* port = nullptr;
    if (o.simCodes.size() > 1 || (several && o.sim))
        port = &simulatedUnits(o, hooks, own);
    else if (!o.sim)
        port = &systemHidPort();
    if (several)
        return o.command == QLatin1String("list") ? listCommand(o, *port, out, err, hooks)
                                                  : gangCommand(o, *port, out, err, hooks);
    std::string path;
    if (port) {
        if (Failure f = chooseUnit(o, attachedUnits(*port), path)) {
            err << f.message << '\n' << Qt::flush;
            return f.code;
        }
    } else if (!o.unit.isEmpty() && o.unit != QLatin1String("SIM 1")) {
        /* One simulated unit: it is on SIM 1, plugged in when the tool waits for it. */
        err << usageFault(cl(Cl::nounitthere).arg(o.unit, QStringLiteral("SIM 1"))) << '\n' << Qt::flush;
        return Usage;
    }
    Tool tool(o, out, err, hooks, port, path);
    return tool.run();
}

} // namespace

QString usageFault(const QString& reason) { return cl(Cl::seehelp).arg(reason); }

UnitOutcome runUnit(const Options& options, const Hooks& hooks, const UnitTask& task)
{
    Options o = options;
    o.quiet = true;
    o.json = false;
    QString text;
    QTextStream out(&text);
    QTextStream err(&text);
    Tool tool(o, out, err, hooks, task.port, task.path);
    return tool.unitTask(task);
}

QString usage(const QStringList& languages)
{
    const auto row = [](const QString& left, const QString& text) {
        return QStringLiteral("  ") + left.leftJustified(19) + QLatin1Char(' ') + text + QLatin1Char('\n');
    };
    const QString file = cl(Cl::examplefile);
    const QString log = cl(Cl::examplelog);
    const QString call = QStringLiteral("  konfigsoftware-cli ");
    QString codes;
    for (const auto& t : config::kDeviceTypes)
        codes += QStringLiteral("  %1  %2\n").arg(t.code, 2).arg(typeName(t));
    return cl(Cl::usage) + QStringLiteral("\n\n") + cl(Cl::commands) + QLatin1Char('\n')
           + row(QStringLiteral("info"), cl(Cl::helpinfo)) + row(QStringLiteral("read ") + cl(Cl::filearg), cl(Cl::helpread))
           + row(QStringLiteral("write ") + cl(Cl::filearg), cl(Cl::helpwrite))
           + row(QStringLiteral("batch ") + cl(Cl::filearg), cl(Cl::helpbatch)) + row(QStringLiteral("list"), cl(Cl::helplist))
           + row(QStringLiteral("gang ") + cl(Cl::filearg), cl(Cl::helpgang))
           + row(QStringLiteral("archive …"), cl(Cl::helparchive)) + QLatin1Char('\n') + cl(Cl::options)
           + QLatin1Char('\n') + row(QStringLiteral("--type CODE"), cl(Cl::helptype))
           + row(QStringLiteral("--any-type"), cl(Cl::helpanytype))
           + row(QStringLiteral("--tag TAG"), cl(Cl::helptag)) + row(QStringLiteral("--reason TEXT"), cl(Cl::helpreason))
           + row(QStringLiteral("--archive FILE"), cl(Cl::helparchivefile))
           + row(QStringLiteral("--sim CODE"), cl(Cl::helpsim)) + row(QStringLiteral("--sim CODE,CODE…"), cl(Cl::helpsimunits))
           + row(QStringLiteral("--unit PORT"), cl(Cl::helpunit)) + row(QStringLiteral("--units all|PORT,…"), cl(Cl::helpunits))
           + row(QStringLiteral("--watch"), cl(Cl::helpwatch)) + row(QStringLiteral("--timeout S"), cl(Cl::helptimeout))
           + row(QStringLiteral("--lang CODE"), cl(Cl::helplang).arg(languageList(languages)))
           + row(QStringLiteral("--quiet"), cl(Cl::helpquiet)) + row(QStringLiteral("--json"), cl(Cl::helpjson))
           + row(QStringLiteral("--help"), cl(Cl::helphelp)) + QLatin1Char('\n') + cl(Cl::devicecodes) + QLatin1Char('\n') + codes
           + QLatin1Char('\n') + cl(Cl::examples) + QLatin1Char('\n') + call + QStringLiteral("info --sim 1\n") + call
           + QStringLiteral("read %1 --type 8\n").arg(file) + call + QStringLiteral("write %1 --type 8 --verify\n").arg(file)
           + call + QStringLiteral("batch %1 --type 8 --count 20 --log %2\n").arg(file, log) + call
           + QStringLiteral("batch %1 --count 3 --sim 8 --log %2\n").arg(file, log) + call
           + QStringLiteral("list --sim 8,8,1\n") + call + QStringLiteral("info --sim 8,8,1 --unit \"SIM 2\"\n") + call
           + QStringLiteral("gang %1 --sim 8,8,1 --units all --verify --log %2\n").arg(file, log) + call
           + QStringLiteral("info --sim 1 --lang en\n") + QLatin1Char('\n') + cl(Cl::exitcodes) + QLatin1Char('\n');
}

CommandLine commandLine(int argc, char** argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString text = QFile::decodeName(bytes);
        line.args << text;
        if (QFile::encodeName(text) != bytes)
            line.unconvertible << text;
    }
    return line;
}

int run(const QStringList& args, QTextStream& out, QTextStream& err, const Hooks& hooks, const QStringList& unconvertible)
{
    /* The language comes first, so that every message is in it. */
    ToolLanguage language;
    QString note;
    if (Failure f = language.choose(catalogFolder(hooks), languageOption(args), note)) {
        err << usageFault(f.message) << '\n' << Qt::flush;
        return f.code;
    }
    if (!note.isEmpty())
        err << note << '\n' << Qt::flush;
    /* A name that does not convert back would open another file than the one named. */
    if (!unconvertible.isEmpty()) {
        err << cl(Cl::badname).arg(unconvertible.front()) << "\n\n" << usage(language.codes()) << Qt::flush;
        return Usage;
    }
    if (isArchiveCommand(args))
        return runArchive(args, out, err);
    Options o;
    if (Failure f = parse(args, o)) {
        err << usageFault(f.message) << '\n' << Qt::flush;
        return f.code;
    }
    if (o.command == QLatin1String("help")) {
        out << usage(language.codes()) << Qt::flush;
        return Ok;
    }
    return runCommand(o, out, err, hooks);
}

} // namespace cli
