// konfigsoftware-cli: the attached units by their port, and the command list.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QThread>
#include <atomic>
#include <memory>

#include "base/CliTexts.h"
#include "cli/Tool.h"
#include "config/DeviceTypes.h"
#include "link/DeviceSession.h"

namespace cli {

// Only units carrying DeviceSession's vendor and product ids are listed, in the order listUnits
// returns them.
std::vector<HidUnitInfo> attachedUnits(HidPort& port)
{
    return port.listUnits(DeviceSession::kVendorId, DeviceSession::kProductId);
}

// Joins the ports with ", ", so units on A and B give "A, B". An empty list gives "-", so a
// message always names something.
QString portList(const std::vector<HidUnitInfo>& units)
{
    QStringList ports;
    for (const auto& u : units)
        ports << QString::fromStdString(u.port);
    return ports.isEmpty() ? QStringLiteral("-") : ports.join(QStringLiteral(", "));
}

// The path is cleared first, so every return except a --unit match leaves it empty.
Failure chooseUnit(const Options& o, const std::vector<HidUnitInfo>& units, std::string& path)
{
    path.clear();
    if (!o.unit.isEmpty()) {
        for (const auto& u : units)
            if (QString::fromStdString(u.port) == o.unit) {
                path = u.path;
                return {};
            }
        // Ports must match exactly. With no match, the usage fault names the wanted port and every
        // attached one.
        return {Usage, usageFault(cl(Cl::nounitthere).arg(o.unit, portList(units)))};
    }
    /* Never a guess: with several units attached the technician names one. */
    if (units.size() > 1)
        return {Usage, usageFault(cl(Cl::chooseunit).arg(portList(units)))};
    return {};
}

namespace {

// A code missing from the device table shows as "?". listText is handed over with its size, since
// it need not end in a null.
QString typeText(int code)
{
    const config::DeviceTypeInfo* type = config::deviceByCode(code);
    return type ? QString::fromUtf8(type->listText.data(), static_cast<qsizetype>(type->listText.size())) : QStringLiteral("?");
}

} // namespace

// With no units, plain output fails with DeviceFault, while --json prints an empty list with exit
// 0. Otherwise each unit runs in its own thread at the same time, and each thread writes only its
// own slot in outcomes and ended, so no lock is needed.
int listCommand(const Options& o, HidPort& port, QTextStream& out, QTextStream& err, const Hooks& hooks)
{
    const std::vector<HidUnitInfo> units = attachedUnits(port);
    if (units.empty() && !o.json) {
        err << cl(Cl::nounits) << '\n' << Qt::flush;
        return DeviceFault;
    }
    /* Each unit names itself through its own session, all at once. */
    std::vector<UnitOutcome> outcomes(units.size());
    /* Each worker's result is handed over through its flag (release, then acquire below). */
    std::vector<std::atomic<bool>> ended(units.size());
    // The threads are owned here and destroyed only after every wait below.
    std::vector<std::unique_ptr<QThread>> workers;
    for (std::size_t k = 0; k < units.size(); ++k) {
        UnitTask task;
        task.port = &port;
        task.path = units[k].path;
        task.number = static_cast<int>(k) + 1;
        // Captures by reference stay valid because every thread is waited for before return; task
        // is copied so each thread keeps its own path and number.
        workers.emplace_back(QThread::create([&o, &hooks, &outcomes, &ended, k, task] {
            outcomes[k] = runUnit(o, hooks, task);
            ended[k].store(true, std::memory_order_release);
        }));
        workers.back()->start();
    }
    // wait joins the thread; the flag loop then pairs the acquire with the worker's release before
    // outcomes[k] is read.
    for (std::size_t k = 0; k < workers.size(); ++k) {
        workers[k]->wait();
        while (!ended[k].load(std::memory_order_acquire))
            QThread::yieldCurrentThread();
    }
    QJsonArray list;
    for (std::size_t k = 0; k < units.size(); ++k) {
        const UnitOutcome& r = outcomes[k];
        const QString portName = QString::fromStdString(units[k].port);
        // The product the unit reports wins; otherwise the HID product string is used.
        const QString product = r.product.isEmpty() ? QString::fromStdWString(units[k].product) : r.product;
        if (o.json) {
            QJsonObject entry{{QStringLiteral("port"), portName}, {QStringLiteral("product"), product}};
            // A non-zero code means the unit named its type, so code and name are shown. Otherwise
            // the failure message is shown in their place.
            if (r.code) {
                entry.insert(QStringLiteral("code"), r.code);
                entry.insert(QStringLiteral("name"), typeText(r.code));
            } else {
                entry.insert(QStringLiteral("result"), r.failure.message);
            }
            list.append(entry);
        } else if (r.code) {
            out << cl(Cl::unitline).arg(portName).arg(r.code).arg(typeText(r.code), product) << '\n';
        } else {
            out << cl(Cl::unitsilent).arg(portName, product, r.failure.message) << '\n';
        }
    }
    // JSON goes out as one compact line holding the units and exit 0.
    if (o.json)
        out << QJsonDocument(QJsonObject{{QStringLiteral("units"), list}, {QStringLiteral("exit"), 0}}).toJson(QJsonDocument::Compact)
            << '\n';
    out << Qt::flush;
    // Unit failures only show in their lines; the command itself still returns Ok.
    return Ok;
}

} // namespace cli
