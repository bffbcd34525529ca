// konfigsoftware-cli: the commands, each a short conversation with the device session.
#include "cli/Cli.h"

#include <QCoreApplication>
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
#include <cstdio>
#include <optional>
#include <unistd.h>

#include "config/ConfigFile.h"
#include "config/ConfigModel.h"
#include "config/DeviceTypes.h"
#include "hid/HidPort.h"
#include "hid/TEasyHID.h"
#include "link/DeviceSession.h"
#include "sim/SimFaults.h"
#include "sim/SimHidPort.h"

namespace cli {
namespace {

constexpr std::string_view kProgramVersion = KONFIG_FILE_VERSION;

struct Options {
    QString command;
    QStringList files;
    int count = 1;
    QString log;
    bool verify = false;
    int type = 0;       ///< --type; 0: the attached device's
    int sim = 0;        ///< --sim; 0: real hardware
    int timeoutS = 30;
    bool quiet = false;
    bool json = false;
};

/// A failure: its exit code and message.
struct Failure {
    int code = Ok;
    QString message;
    explicit operator bool() const { return code != Ok; }
};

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
        else if (a == QLatin1String("--help") || a == QLatin1String("-h")) o.command = QStringLiteral("help");
        else if (a == QLatin1String("--type") || a == QLatin1String("--sim")) {
            if (!next(v))
                return bad(QStringLiteral("%1 braucht einen Gerätecode (%2).").arg(a, codeList()));
            const auto code = deviceCode(v);
            if (!code)
                return bad(QStringLiteral("%1 %2: kein Gerätecode (%3).").arg(a, v, codeList()));
            (a == QLatin1String("--type") ? o.type : o.sim) = *code;
        } else if (a == QLatin1String("--count") || a == QLatin1String("--timeout")) {
            bool ok = false;
            const int n = next(v) ? v.toInt(&ok) : 0;
            if (!ok || n < 1 || n > 100000)
                return bad(QStringLiteral("%1 braucht eine ganze Zahl ab 1.").arg(a));
            (a == QLatin1String("--count") ? o.count : o.timeoutS) = n;
        } else if (a == QLatin1String("--log")) {
            if (!next(v) || v.isEmpty())
                return bad(QStringLiteral("--log braucht einen Dateinamen."));
            o.log = v;
        } else if (a.startsWith(QLatin1String("--"))) {
            return bad(QStringLiteral("Unbekannte Option %1.").arg(a));
        } else if (o.command.isEmpty()) {
            o.command = a;
        } else {
            o.files << a;
        }
    }
    if (o.command == QLatin1String("help"))
        return {};
    /* A configuration file does not say which device type wrote it: writing needs the type named. */
    if ((o.command == QLatin1String("write") || o.command == QLatin1String("batch")) && !o.type && !o.sim)
        return bad(QStringLiteral("%1 braucht --type CODE: die Datei sagt nicht, für welchen Gerätetyp sie ist.")
                       .arg(o.command));
    const int files = static_cast<int>(o.files.size());
    if (o.command == QLatin1String("info")) {
        if (files != 0) return bad(QStringLiteral("info nimmt keine Datei."));
    } else if (o.command == QLatin1String("read") || o.command == QLatin1String("write")) {
        if (files != 1) return bad(QStringLiteral("%1 braucht genau eine Datei.").arg(o.command));
    } else if (o.command == QLatin1String("batch")) {
        if (files != 1) return bad(QStringLiteral("batch braucht genau eine Datei."));
        if (o.log.isEmpty()) return bad(QStringLiteral("batch braucht --log DATEI.csv."));
    } else if (o.command.isEmpty()) {
        return bad(QStringLiteral("Kein Befehl (info, read, write, batch)."));
    } else {
        return bad(QStringLiteral("Unbekannter Befehl %1.").arg(o.command));
    }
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
    Tool(const Options& o, QTextStream& out, QTextStream& err, const Hooks& hooks)
        : m_o(o), m_out(out), m_err(err), m_hooks(hooks)
    {
        QObject::connect(&m_session, &DeviceSession::replyReceived, [this](const config::ReplyClass& r, const auto&) {
            m_replies.push_back(r);
        });
        QObject::connect(&m_session, &DeviceSession::requestFinished, [this] { m_end = End::Finished; });
        QObject::connect(&m_session, &DeviceSession::requestTimedOut, [this] { m_end = End::TimedOut; });
        QObject::connect(&m_session, &DeviceSession::requestFailed, [this](const RequestFailure& f) {
            m_end = End::Failed;
            m_failure = f;
        });
        if (o.sim) {
            sim::simReset(static_cast<std::uint8_t>(o.sim));
            sim::simSetPlugged(false);
            setHidPort(&sim::simHidPort());
        }
    }
    ~Tool()
    {
        m_session.close();
        if (m_o.sim)
            setHidPort(nullptr);
    }

    int run();

private:
    enum class End { None, Finished, Failed, TimedOut, Unplugged };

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
    Failure request(std::span<const std::uint8_t> payload, const QString& what);
    Failure readConfig(const config::DeviceTypeInfo& type, std::vector<std::uint8_t>& payload);
    /// Loads a file into a model for a type, through the file menu's rules.
    Failure loadFile(const QString& name, const config::DeviceTypeInfo& type, config::ConfigModel& model);
    Failure resolveType(const Unit& unit, const config::DeviceTypeInfo*& type);
    /// Writes the file to the attached unit, with or without reading it back; differing names the
    /// first item that differs.
    Failure writeUnit(const Unit& unit, int number, bool verify, QString& differing);

    int info();
    int read();
    int write();
    int batch();

    const Options& m_o;
    QTextStream& m_out;
    QTextStream& m_err;
    const Hooks& m_hooks;
    DeviceSession m_session;
    std::vector<config::ReplyClass> m_replies;
    End m_end = End::None;
    RequestFailure m_failure;
    int m_unitNumber = 1;
};

Failure Tool::attach(Unit& unit)
{
    if (m_o.sim) {
        sim::simReset(static_cast<std::uint8_t>(m_o.sim));
        sim::applyFaultsFromEnvironment();
    }
    if (!m_session.hid()->reader())
        m_session.open();
    if (!waitUntil([this] { return m_session.isConnected(); }, QDeadlineTimer(m_o.timeoutS * 1000LL), m_hooks.waitedNs))
        return {TimedOut, QStringLiteral("Kein Transmitter angeschlossen (nach %1 s).").arg(m_o.timeoutS)};
    static constexpr std::uint8_t kChecksums[] = {'C'};
    m_session.setSelectedCode(m_o.type ? m_o.type : (m_o.sim ? m_o.sim : 1));
    /* The checksum status names the answering device whatever type was asked for; it is enough. */
    m_replies.clear();
    m_end = End::None;
    if (!m_session.send(kChecksums))
        return {DeviceFault, QStringLiteral("Prüfsummen: die Anfrage konnte nicht gesendet werden.")};
    m_session.beginRequest(QStringLiteral("Prüfsummen"));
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
        return {DeviceFault, QStringLiteral("Prüfsummen: der Transmitter wurde getrennt.")};
    } else if (m_end == End::Failed) {
        return {DeviceFault, m_failure.kind == RequestFailure::Kind::DeviceError
                                 ? QStringLiteral("Prüfsummen: der Transmitter meldet einen Fehler.")
                                 : QStringLiteral("Prüfsummen: Prüfsummenfehler.")};
    } else {
        return {TimedOut, QStringLiteral("Prüfsummen: keine Antwort des Transmitters.")};
    }
    if (!unit.code)
        return {DeviceFault, QStringLiteral("Der Transmitter hat seine Prüfsummen nicht gemeldet.")};
    unit.product = m_session.hid()->GetProductString();
    unit.manufacturer = m_session.hid()->GetManufacturerString();
    return {};
}

Failure Tool::detach()
{
    if (m_o.sim)
        sim::simSetPlugged(false);
    if (!waitUntil([this] { return !m_session.isConnected(); }, QDeadlineTimer(m_o.timeoutS * 1000LL), m_hooks.waitedNs))
        return {TimedOut, QStringLiteral("Der Transmitter wurde nicht abgezogen (nach %1 s).").arg(m_o.timeoutS)};
    return {};
}

Failure Tool::request(std::span<const std::uint8_t> payload, const QString& what)
{
    m_replies.clear();
    m_end = End::None;
    if (!m_session.send(payload))
        return {DeviceFault, QStringLiteral("%1: die Anfrage konnte nicht gesendet werden.").arg(what)};
    m_session.beginRequest(what);
    if (payload[0] == 'W' && m_hooks.afterWriteSent)
        m_hooks.afterWriteSent(m_unitNumber);
    /* The session's reply window ends every request; the deadline only guards against a stuck loop. */
    waitUntil([this] { return m_end != End::None || !m_session.isConnected(); },
              QDeadlineTimer((DeviceSession::kReplyTicks + 5) * DeviceSession::kTickMs), m_hooks.waitedNs);
    if (m_end == End::None)
        m_end = m_session.isConnected() ? End::TimedOut : End::Unplugged;
    m_session.endRequest();
    switch (m_end) {
    case End::Finished: return {};
    case End::TimedOut: return {TimedOut, QStringLiteral("%1: keine Antwort des Transmitters.").arg(what)};
    case End::Unplugged: return {DeviceFault, QStringLiteral("%1: der Transmitter wurde getrennt.").arg(what)};
    default: break;
    }
    switch (m_failure.kind) {
    case RequestFailure::Kind::DeviceError:
        return {DeviceFault, QStringLiteral("%1: der Transmitter meldet einen Fehler.").arg(what)};
    case RequestFailure::Kind::ConfigChecksum:
    case RequestFailure::Kind::FrameChecksum:
        return {DeviceFault, QStringLiteral("%1: Prüfsummenfehler (erwartet %2, erhalten %3).")
                                 .arg(what)
                                 .arg(m_failure.expected, 4, 16, QLatin1Char('0'))
                                 .arg(m_failure.received, 4, 16, QLatin1Char('0'))};
    default: return {DeviceFault, QStringLiteral("%1: fehlgeschlagen.").arg(what)};
    }
}

Failure Tool::readConfig(const config::DeviceTypeInfo& type, std::vector<std::uint8_t>& payload)
{
    static constexpr std::uint8_t kRead[] = {'R'};
    if (Failure f = request(kRead, QStringLiteral("Konfiguration lesen")))
        return f;
    for (const auto& r : m_replies)
        if (r.kind == config::ReplyKind::ConfigurationRead && r.configuration.type == &type) {
            const auto p = r.configuration.payload();
            payload.assign(p.begin(), p.end());
            return {};
        }
    return {DeviceFault, QStringLiteral("Konfiguration lesen: keine Konfiguration erhalten.")};
}

Failure Tool::resolveType(const Unit& unit, const config::DeviceTypeInfo*& type)
{
    const int wanted = m_o.type ? m_o.type : (m_o.command == QLatin1String("info") || m_o.command == QLatin1String("read") ? 0 : m_o.sim);
    if (wanted && wanted != unit.code)
        return {DeviceFault, QStringLiteral("Falsche Hardware: angeschlossen ist Gerätecode %1, verlangt %2.")
                                 .arg(unit.code)
                                 .arg(wanted)};
    type = config::deviceByCode(unit.code);
    if (!type)
        return {DeviceFault, QStringLiteral("Unbekannter Gerätecode %1.").arg(unit.code)};
    m_session.setSelectedCode(unit.code);
    return {};
}

Failure Tool::loadFile(const QString& name, const config::DeviceTypeInfo& type, config::ConfigModel& model)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {FileFault, QStringLiteral("%1 kann nicht gelesen werden: %2").arg(name, file.errorString())};
    const QByteArray bytes = file.read(static_cast<qint64>(config::kMaxConfigFileBytes) + 1);
    const config::LoadResult result = config::loadConfigFile(type, view(bytes), kProgramVersion);
    if (!result.refusal.empty())
        return {FileFault, QStringLiteral("%1 wurde nicht geladen: %2").arg(name, QString::fromStdString(result.refusal))};
    if (result.verdict == config::HeaderVerdict::Rejected || !result.items)
        return {FileFault, QString::fromStdString(config::rejectionMessage("Nicht unterstütztes Gerät ", result.header))};
    if (result.verdict == config::HeaderVerdict::VersionMismatch)
        m_err << QString::fromStdString(config::versionWarningMessage(
                     "Die Version der Konfig stimmt nicht mit der des Programms überein", "Version der Konfig",
                     "Version des Programms", "Die Konfig wird geladen, es können jedoch fehler entstehen",
                     result.header, kProgramVersion))
              << '\n' << Qt::flush;
    model.start(type.code);
    model.applyFile(type, *result.items);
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
    config::ConfigModel model;
    if (Failure f = loadFile(m_o.files[0], *type, model))
        return f;
    const config::PayloadResult built = model.payload(*type);
    if (built.payload.empty())
        return {FileFault, QString::fromStdString(built.reason)};
    m_unitNumber = number;
    if (Failure f = request(built.payload, QStringLiteral("Konfiguration schreiben")))
        return f;
    if (!verify)
        return {};
    std::vector<std::uint8_t> back;
    if (Failure f = readConfig(*type, back))
        return f;
    differing = firstDifference(*type, built.payload, back);
    if (!differing.isEmpty())
        return {DeviceFault, QStringLiteral("Prüfung fehlgeschlagen: %1 weicht ab.").arg(differing)};
    return {};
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
    say(QStringLiteral("Gerätecode: %1 (%2)").arg(unit.code).arg(name));
    say(QStringLiteral("Hersteller: %1").arg(unit.manufacturer));
    say(QStringLiteral("Produkt: %1").arg(unit.product));
    say(QStringLiteral("Prüfsummen: %1").arg(checksumText(unit.checksums)));
    return Ok;
}

int Tool::read()
{
    Unit unit;
    if (Failure f = attach(unit))
        return fail(f);
    const config::DeviceTypeInfo* type = nullptr;
    if (Failure f = resolveType(unit, type))
        return fail(f);
    std::vector<std::uint8_t> payload;
    if (Failure f = readConfig(*type, payload))
        return fail(f);
    config::ConfigModel model;
    model.start(type->code);
    model.applyReceived(*type, payload);
    const QString& name = m_o.files[0];
    QByteArray existing;
    if (QFile old(name); old.open(QIODevice::ReadOnly))
        existing = old.read(static_cast<qint64>(config::kMaxConfigFileBytes) + 1);
    const config::SaveResult saved = config::saveConfigFile(*type, model.items(), view(existing), kProgramVersion);
    if (!saved.ok())
        return fail({FileFault, QStringLiteral("%1 wurde nicht gespeichert: %2")
                                    .arg(name, QString::fromStdString(!saved.foreignFile.empty() ? saved.foreignFile
                                                                      : !saved.valueError.empty() ? saved.valueError
                                                                      : std::string("Verzögerung ist keine ganze Zahl")))});
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(saved.bytes.data(), static_cast<qint64>(saved.bytes.size())) != static_cast<qint64>(saved.bytes.size())
        || !file.commit())
        return fail({FileFault, QStringLiteral("%1 kann nicht gespeichert werden: %2").arg(name, file.errorString())});
    say(QStringLiteral("Konfiguration von Gerätecode %1 gespeichert: %2").arg(unit.code).arg(name));
    if (m_o.json)
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("code"), unit.code}, {QStringLiteral("file"), name},
                                           {QStringLiteral("result"), QStringLiteral("OK")}, {QStringLiteral("exit"), 0}})
                     .toJson(QJsonDocument::Compact)
              << '\n' << Qt::flush;
    return Ok;
}

int Tool::write()
{
    Unit unit;
    if (Failure f = attach(unit))
        return fail(f);
    QString differing;
    if (Failure f = writeUnit(unit, 1, m_o.verify, differing))
        return fail(f);
    say(m_o.verify ? QStringLiteral("Geschrieben und geprüft: OK") : QStringLiteral("Geschrieben: OK"));
    if (m_o.json)
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("code"), unit.code}, {QStringLiteral("verified"), m_o.verify},
                                           {QStringLiteral("result"), QStringLiteral("OK")}, {QStringLiteral("exit"), 0}})
                     .toJson(QJsonDocument::Compact)
              << '\n' << Qt::flush;
    return Ok;
}

/// A CSV field: quoted when it holds a separator, a quote or a line break.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int Tool::batch()
{
    /* The file is checked once before any unit is waited for: a broken file programs nothing. */
    if (const int code = m_o.type ? m_o.type : m_o.sim) {
        config::ConfigModel probe;
        if (Failure f = loadFile(m_o.files[0], *config::deviceByCode(code), probe))
            return fail(f);
    }
    QFile log(m_o.log);
    const bool fresh = !log.exists() || log.size() == 0;
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return fail({FileFault, QStringLiteral("%1 kann nicht geschrieben werden: %2").arg(m_o.log, log.errorString())});
    auto logLine = [&](const QStringList& fields) {
        QStringList quoted;
        for (const QString& f : fields)
            quoted << csvField(f);
        const QByteArray line = (quoted.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
        log.write(line);
        log.flush();
        ::fsync(log.handle());
    };
    if (fresh)
        logLine({QStringLiteral("Zeit"), QStringLiteral("Gerätecode"), QStringLiteral("Hersteller"),
                 QStringLiteral("Produkt"), QStringLiteral("Ergebnis"), QStringLiteral("Erstes abweichendes Element")});
    const bool terminal = !m_o.quiet && !m_o.json && ::isatty(STDOUT_FILENO);
    int worst = Ok;
    int okCount = 0;
    QJsonArray units;
    for (int k = 1; k <= m_o.count; ++k) {
        if (terminal)
            m_out << QStringLiteral("\r%1 Warte auf Gerät %2 von %3 …").arg(QLatin1Char("|/-\\"[k % 4])).arg(k).arg(m_o.count)
                  << Qt::flush;
        Unit unit;
        QString differing;
        Failure f = attach(unit);
        if (!f)
            f = writeUnit(unit, k, true, differing);
        const QString result = f ? f.message : QStringLiteral("OK");
        if (terminal)
            m_out << "\r\x1b[K";
        say(QStringLiteral("Gerät %1 von %2: %3").arg(k).arg(m_o.count).arg(result));
        logLine({QDateTime::currentDateTime().toString(Qt::ISODate), unit.code ? QString::number(unit.code) : QString(),
                 unit.manufacturer, unit.product, result, differing});
        units.append(QJsonObject{{QStringLiteral("unit"), k}, {QStringLiteral("code"), unit.code},
                                 {QStringLiteral("result"), result}, {QStringLiteral("differing"), differing}});
        if (f) {
            if (worst == Ok || f.code == FileFault)
                worst = f.code;
        } else {
            ++okCount;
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
    say(QStringLiteral("%1 von %2 Geräten OK.").arg(okCount).arg(m_o.count));
    if (m_o.json)
        m_out << QJsonDocument(QJsonObject{{QStringLiteral("units"), units}, {QStringLiteral("ok"), okCount},
                                           {QStringLiteral("exit"), worst}})
                     .toJson(QJsonDocument::Compact)
              << '\n' << Qt::flush;
    return worst;
}

int Tool::run()
{
    if (m_o.command == QLatin1String("info")) return info();
    if (m_o.command == QLatin1String("read")) return read();
    if (m_o.command == QLatin1String("write")) return write();
    return batch();
}

} // namespace

QString usage()
{
    return QStringLiteral(
        "Aufruf: konfigsoftware-cli BEFEHL [DATEI] [OPTIONEN]\n"
        "\n"
        "Befehle:\n"
        "  info                 wartet auf einen Transmitter, zeigt Gerätecode, Hersteller, Produkt und Prüfsummen\n"
        "  read AUS.zav         liest die Konfiguration und speichert sie wie \"Speichern unter\"\n"
        "  write EIN.zav        lädt die Datei und schreibt sie; --verify liest zurück und vergleicht\n"
        "  batch EIN.zav        schreibt und prüft --count N Geräte nacheinander, Protokoll in --log DATEI.csv\n"
        "\n"
        "Optionen:\n"
        "  --type CODE          Gerätecode der Datei; ein anderes angeschlossenes Gerät wird abgelehnt\n"
        "  --sim CODE           simulierter Transmitter mit diesem Gerätecode (KONFIG_SIM_FAULTS gilt)\n"
        "  --timeout S          Sekunden Warten auf ein Gerät (Vorgabe 30)\n"
        "  --quiet              nur Fehler ausgeben\n"
        "  --json               Ergebnis als JSON-Zeile\n"
        "  --help               diese Hilfe\n"
        "\n"
        "Gerätecodes: %1\n"
        "\n"
        "Beispiele:\n"
        "  konfigsoftware-cli info --sim 1\n"
        "  konfigsoftware-cli read gerät.zav --type 8\n"
        "  konfigsoftware-cli write gerät.zav --type 8 --verify\n"
        "  konfigsoftware-cli batch gerät.zav --type 8 --count 20 --log ergebnis.csv\n"
        "  konfigsoftware-cli batch gerät.zav --count 3 --sim 8 --log ergebnis.csv\n"
        "\n"
        "Rückgabewerte: 0 OK, 1 Gerätefehler oder Abweichung, 2 falscher Aufruf, 3 Dateifehler, 4 Zeitüberschreitung\n")
        .arg(codeList());
}

int run(const QStringList& args, QTextStream& out, QTextStream& err, const Hooks& hooks)
{
    Options o;
    if (Failure f = parse(args, o)) {
        err << f.message << "\n\n" << usage() << Qt::flush;
        return f.code;
    }
    if (o.command == QLatin1String("help")) {
        out << usage() << Qt::flush;
        return Ok;
    }
    Tool tool(o, out, err, hooks);
    return tool.run();
}

} // namespace cli
