#include "hid/TEasyHID.h"
#include "hid/LogCategory.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <cwchar>
#include <mutex>
#include <utility>

namespace {

constexpr int kReportSize = 64;
constexpr int kReadTimeoutMs = 100;
constexpr std::size_t kStringChars = 255;

QString deviceString(HidPort& port, bool product, hid_device* dev)
{
    wchar_t buf[kStringChars] = {};
    const int rc = product ? port.get_product_string(dev, buf, kStringChars)
                           : port.get_manufacturer_string(dev, buf, kStringChars);
    if (rc < 0)
        return {};
    buf[kStringChars - 1] = L'\0';
    return QString::fromWCharArray(buf, static_cast<qsizetype>(std::wcslen(buf)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reader thread

TUsbHidBackgroundThread::TUsbHidBackgroundThread(TEasyHID* owner)
    : QThread(nullptr), m_owner(owner), m_link(owner->m_link)
{
    setObjectName(QStringLiteral("EasyHID reader"));
}

void TUsbHidBackgroundThread::notify(void (TEasyHID::*handler)())
{
    if (m_orphaned.load())
        return;
    TEasyHID* owner = m_owner;
    QMetaObject::invokeMethod(
        owner, [this, owner, handler] { owner->dispatch(this, handler); },
        Qt::BlockingQueuedConnection);
}

void TUsbHidBackgroundThread::run()
{
    /* Normally a reader has ended before the next one starts; when a handler restarts the reader, the
       old one can only end after the handler returned, and this keeps its successor from touching
       the unit's handle until then. */
    std::lock_guard<std::mutex> runLock(m_link->running);
    HidPort& port = m_link->port;

    StatusText = QStringLiteral("easy HID USB Running... away");
    notify(&TEasyHID::threadStatus);
    qint64 readCount = 0;
    msleep(port.openIntervalMs);
    // Lets the window show "disconnected" shortly after start even when no device is there.
    notify(&TEasyHID::threadDisconnected);

    while (!isInterruptionRequested()) {
        if (!m_link->handle.load())
            openDevice();
        else
            readReport(readCount);
    }

    m_link->closeHandle();
}

void TUsbHidBackgroundThread::openDevice()
{
    HidPort& port = m_link->port;
    msleep(port.openIntervalMs);
    hid_device* h = openChosenUnit();
    if (!h)
        return;
    m_link->handle.store(h);

    StatusText = QStringLiteral("device is open, now going to read data from it");
    notify(&TEasyHID::threadStatus);
    StatusText = QStringLiteral("Manufacturer: ") + deviceString(port, false, h);
    notify(&TEasyHID::threadStatus);
    StatusText = QStringLiteral("Product: ") + deviceString(port, true, h);
    notify(&TEasyHID::threadStatus);
    notify(&TEasyHID::threadConnected);
}

/* The unit the component chose: by its port when one is named, and only a unit that says it is there. */
hid_device* TUsbHidBackgroundThread::openChosenUnit()
{
    HidPort& port = m_link->port;
    const HidUnitLink::Target target = m_link->target();
    if (target.hold)
        return nullptr;
    if (target.port.empty())
        return port.openUnit(VID, PID, Path);
    std::string path;
    for (const HidUnitInfo& u : port.listUnits(VID, PID))
        if (u.port == target.port)
            path = u.path;
    hid_device* h = path.empty() ? nullptr : port.openUnit(VID, PID, path);
    if (!h)
        return nullptr;
    if (const auto info = port.device_info(h); !info || info->port != target.port) {
        port.closeUnit(h);
        return nullptr;
    }
    return h;
}

void TUsbHidBackgroundThread::readReport(qint64& readCount)
{
    const int n = m_link->port.read_timeout(m_link->handle.load(), ReadBuffer, kReportSize, kReadTimeoutMs);
    LastReadResult = n;

    if (n == 0)
        return;
    if (n == kReportSize) {
        ++readCount;
        notify(&TEasyHID::threadRecvData);
        RecvText = QString::fromLatin1(reinterpret_cast<const char*>(ReadBuffer), kReportSize);
        notify(&TEasyHID::threadRecvText);
        return;
    }

    const QString prefix = QString::number(readCount) + QStringLiteral(", ") + QString::number(n);
    if (n == -1) {
        StatusText = prefix + QStringLiteral(" : Device link broken / unpluged");
        notify(&TEasyHID::threadStatus);
        // The window learns of the loss before the handle goes away, so it never writes to a closed one.
        notify(&TEasyHID::threadDisconnected);
        m_link->closeHandle();
        return;
    }

    QString text = prefix + QStringLiteral(" : Read not ok");
    for (int i = 0; i < std::min(n, kReportSize); ++i)
        text += QStringLiteral(" %1").arg(static_cast<uint>(ReadBuffer[i]), 2, 16, QLatin1Char('0')).toUpper();
    StatusText = text;
    notify(&TEasyHID::threadStatus);
}

// ---------------------------------------------------------------------------------------------
// Component

TEasyHID::TEasyHID(QObject* owner, HidPort* port)
    : QObject(owner), m_link(std::make_shared<HidUnitLink>(port ? *port : systemHidPort()))
{
}

void TEasyHID::setPort(HidPort& port)
{
    if (&port == &m_link->port)
        return;
    closeIdleHandle(false);
    const HidUnitLink::Target target = m_link->target();
    m_link = std::make_shared<HidUnitLink>(port);
    m_link->setTarget(target);
}

std::string TEasyHID::OpenUnitPort()
{
    std::lock_guard lock(m_link->inUse);
    hid_device* h = m_link->handle.load();
    if (!h)
        return {};
    const auto info = m_link->port.device_info(h);
    return info ? info->port : std::string();
}

TEasyHID::~TEasyHID()
{
    StopReader();
    closeIdleHandle(false);
}

void TEasyHID::StartReader()
{
    // A handler run while waiting may start another reader; stop that one as well.
    if (m_reader) {
        showStatus(QStringLiteral("ReadThread läuft schon und wird erst beendet."));
        while (m_reader)
            retire(std::exchange(m_reader, nullptr));
    }
    closeIdleHandle(true);

    showStatus(QStringLiteral("ReadThread wird nun gestartet"));
    m_reader = new TUsbHidBackgroundThread(this);
    m_reader->VID = m_settings.VID;
    m_reader->PID = m_settings.PID;
    m_reader->Path = m_unitPath;
    m_reader->start();
}

void TEasyHID::StopReader()
{
    if (!m_reader)
        return;
    retire(std::exchange(m_reader, nullptr));
    threadDisconnected();
}

/* Asks reader to end and waits for it. The wait keeps executing the reader's pending hand-overs,
   otherwise the reader blocked in one and this thread blocked here would wait for each other.
   Inside a handler the reader cannot end before the handler returns (it is the one waiting for
   the handler, or it waits for that one to release the device), so it is cut loose instead: it
   delivers nothing more, closes its handle on its way out and deletes itself. */
void TEasyHID::retire(TUsbHidBackgroundThread* reader)
{
    reader->requestInterruption();
    if (m_source) {
        reader->m_orphaned = true;
        connect(reader, &QThread::finished, reader, &QObject::deleteLater);
        return;
    }
    while (!reader->wait(10))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    delete reader;
}

/* Closes a handle that no reader owns. A reader that is still on its way out closes its own. */
void TEasyHID::closeIdleHandle(bool announce)
{
    std::unique_lock<std::mutex> noReader(m_link->running, std::try_to_lock);
    if (!noReader.owns_lock() || !m_link->handle.load())
        return;
    if (announce)
        showStatus(QStringLiteral("EasyHIDDevice wird erst noch gekillt."));
    m_link->closeHandle();
}

int TEasyHID::WriteReport(const std::uint8_t* buffer)
{
    std::lock_guard lock(m_link->inUse);
    hid_device* h = m_link->handle.load();
    if (!h)
        return -1;
    return m_link->port.write(h, buffer, static_cast<std::size_t>(OutputReportByteLength));
}

QString TEasyHID::GetProductString()
{
    std::lock_guard lock(m_link->inUse);
    hid_device* h = m_link->handle.load();
    return h ? deviceString(m_link->port, true, h) : QString();
}

QString TEasyHID::GetManufacturerString()
{
    std::lock_guard lock(m_link->inUse);
    hid_device* h = m_link->handle.load();
    return h ? deviceString(m_link->port, false, h) : QString();
}

void TEasyHID::showStatus(const QString& text)
{
    /* The status lines the log window shows, also for a run without one (konfig.hid.debug=true). */
    qCDebug(lcHid, "%s", qPrintable(text));
    if (OnShowStatus)
        OnShowStatus(text);
}

void TEasyHID::dispatch(TUsbHidBackgroundThread* source, void (TEasyHID::*handler)())
{
    if (source->m_orphaned.load())
        return;
    TUsbHidBackgroundThread* outer = std::exchange(m_source, source);
    // A handler may delete the component.
    QPointer<TEasyHID> alive(this);
    (this->*handler)();
    if (alive)
        m_source = outer;
}

void TEasyHID::threadStatus() { showStatus(m_source->StatusText); }

void TEasyHID::threadConnected()
{
    m_connected = true;
    if (OnConnectionEvent)
        OnConnectionEvent(true);
}

void TEasyHID::threadDisconnected()
{
    m_connected = false;
    if (OnConnectionEvent)
        OnConnectionEvent(false);
}

void TEasyHID::threadRecvData()
{
    if (OnRecvData)
        OnRecvData(m_source->ReadBuffer, m_source->LastReadResult);
}

void TEasyHID::threadRecvText()
{
    if (OnRecvText)
        OnRecvText(m_source->RecvText);
}
