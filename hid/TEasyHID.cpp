#include "hid/TEasyHID.h"
#include "hid/LogCategory.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <cwchar>
#include <mutex>
#include <utility>

hid_device* DeviceHandle = nullptr;

namespace {

constexpr int kReportSize = 64;
constexpr int kReadTimeoutMs = 100;
constexpr std::size_t kStringChars = 255;

/* DeviceHandle is written by the reader and read by the GUI thread; every access goes through
   these so that the two threads never tear the pointer. */
hid_device* loadHandle() { return std::atomic_ref<hid_device*>(DeviceHandle).load(); }
void storeHandle(hid_device* h) { std::atomic_ref<hid_device*>(DeviceHandle).store(h); }
hid_device* takeHandle() { return std::atomic_ref<hid_device*>(DeviceHandle).exchange(nullptr); }

/* Held by a reader for its whole run. Normally a reader has ended before the next one starts;
   when a handler restarts the reader, the old one can only end after the handler returned, and
   this keeps its successor from touching the shared handle until then. */
std::mutex& readerRunMutex()
{
    static std::mutex m;
    return m;
}

using StringGetter = int (*)(hid_device*, wchar_t*, std::size_t);

QString deviceString(StringGetter getter, hid_device* dev)
{
    wchar_t buf[kStringChars] = {};
    if (getter(dev, buf, kStringChars) < 0)
        return {};
    buf[kStringChars - 1] = L'\0';
    return QString::fromWCharArray(buf, static_cast<qsizetype>(std::wcslen(buf)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reader thread

TUsbHidBackgroundThread::TUsbHidBackgroundThread(TEasyHID* owner)
    : QThread(nullptr), m_owner(owner)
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
    std::lock_guard<std::mutex> runLock(readerRunMutex());

    StatusText = QStringLiteral("easy HID USB Running... away");
    notify(&TEasyHID::threadStatus);
    qint64 readCount = 0;
    msleep(hidPort().openIntervalMs);
    // Lets the window show "disconnected" shortly after start even when no device is there.
    notify(&TEasyHID::threadDisconnected);

    while (!isInterruptionRequested()) {
        if (!loadHandle())
            openDevice();
        else
            readReport(readCount);
    }

    if (hid_device* h = takeHandle())
        hidPort().close(h);
}

void TUsbHidBackgroundThread::openDevice()
{
    msleep(hidPort().openIntervalMs);
    hid_device* h = hidPort().open(VID, PID, nullptr);
    if (!h)
        return;
    storeHandle(h);

    StatusText = QStringLiteral("device is open, now going to read data from it");
    notify(&TEasyHID::threadStatus);
    StatusText = QStringLiteral("Manufacturer: ") + deviceString(hidPort().get_manufacturer_string, h);
    notify(&TEasyHID::threadStatus);
    StatusText = QStringLiteral("Product: ") + deviceString(hidPort().get_product_string, h);
    notify(&TEasyHID::threadStatus);
    notify(&TEasyHID::threadConnected);
}

void TUsbHidBackgroundThread::readReport(qint64& readCount)
{
    const int n = hidPort().read_timeout(loadHandle(), ReadBuffer, kReportSize, kReadTimeoutMs);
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
        if (hid_device* h = takeHandle())
            hidPort().close(h);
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

TEasyHID::TEasyHID(QObject* owner) : QObject(owner) {}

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
    std::unique_lock<std::mutex> noReader(readerRunMutex(), std::try_to_lock);
    if (!noReader.owns_lock() || !loadHandle())
        return;
    if (announce)
        showStatus(QStringLiteral("EasyHIDDevice wird erst noch gekillt."));
    hidPort().close(takeHandle());
}

int TEasyHID::WriteReport(const std::uint8_t* buffer)
{
    hid_device* h = loadHandle();
    if (!h)
        return -1;
    return hidPort().write(h, buffer, static_cast<std::size_t>(OutputReportByteLength));
}

QString TEasyHID::GetProductString()
{
    hid_device* h = loadHandle();
    return h ? deviceString(hidPort().get_product_string, h) : QString();
}

QString TEasyHID::GetManufacturerString()
{
    hid_device* h = loadHandle();
    return h ? deviceString(hidPort().get_manufacturer_string, h) : QString();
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
