#pragma once
/// The USB HID component: opens the transmitter by vendor and product ID, reads its 64-byte
/// input reports on a background thread, hands every event to the GUI thread synchronously,
/// reopens the device after it was unplugged, and writes output reports.
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "hid/HidPort.h"

/// What one component and its readers share: the port, the unit's one open handle (set and cleared by
/// the reader thread), the lock a reader holds for its whole run, and the lock held while the GUI
/// thread uses the handle, which the reader takes before it closes it. A reader cut loose keeps this
/// alive until it has closed its handle, even when the component is gone by then.
struct HidUnitLink {
    explicit HidUnitLink(HidPort& p) : port(p) {}
    HidPort& port;
    std::atomic<hid_device*> handle{nullptr};
    std::mutex running;
    std::mutex inUse;
    /// Which unit the reader may open: set on the GUI thread, read by the reader before each attempt.
    struct Target {
        bool hold = false;  ///< open none until a unit is chosen
        std::string port;   ///< only the unit on this port; empty: by path, or the first
    };
    Target target()
    {
        std::lock_guard lock(targetLock);
        return chosen;
    }
    void setTarget(Target t)
    {
        std::lock_guard lock(targetLock);
        chosen = std::move(t);
    }
    std::mutex targetLock;
    Target chosen;
    /// Closes the handle, if one is open, once no other thread uses it.
    void closeHandle()
    {
        std::lock_guard lock(inUse);
        if (hid_device* h = handle.exchange(nullptr))
            port.closeUnit(h);
    }
};

class TUSBSettings {
public:
    quint16 VID = 1240; // 0x04D8
    quint16 PID = 63;   // 0x003F
};

class TEasyHID;

class TUsbHidBackgroundThread : public QThread {
    Q_OBJECT
public:
    explicit TUsbHidBackgroundThread(TEasyHID* owner);

    std::uint8_t ReadBuffer[64] = {};
    qint64 LastReadResult = 0;
    quint16 VID = 0;
    quint16 PID = 0;
    std::string Path;
    QString StatusText;
    QString RecvText;

protected:
    void run() override;

private:
    friend class TEasyHID;
    /* Runs handler on the owner's (GUI) thread and waits until it has run. */
    void notify(void (TEasyHID::*handler)());
    void openDevice();
    hid_device* openChosenUnit();
    void readReport(qint64& readCount);

    TEasyHID* m_owner;
    std::shared_ptr<HidUnitLink> m_link;
    /* Set on the GUI thread when the owner gave up on this reader while inside one of its
       handlers: from then on the reader delivers nothing and only closes its handle. */
    std::atomic<bool> m_orphaned{false};
};

class TEasyHID : public QObject {
    Q_OBJECT
public:
    /// port: what the component talks through; the system's hidapi library when none is given.
    explicit TEasyHID(QObject* owner = nullptr, HidPort* port = nullptr);
    ~TEasyHID() override;

    /// Talks through another port from the next StartReader on; a handle still open on the old port
    /// is closed first. Call while no reader runs.
    void setPort(HidPort& port);
    HidPort& port() const { return m_link->port; }
    /// The unit's handle and reader lock (for tests: it outlives the component).
    const std::shared_ptr<HidUnitLink>& link() const { return m_link; }

    TUSBSettings& USBSettings() { return m_settings; }
    /// The unit the reader opens, by the path enumeration lists it under; it never opens another.
    /// Empty (the default): the first unit with the settings' IDs. Takes effect at the next StartReader.
    void SetUnitPath(const std::string& path) { m_unitPath = path; }
    const std::string& UnitPath() const { return m_unitPath; }
    /// The unit the reader opens, by the port it is plugged into ("USB 1-2.3", "SIM 2"): whatever path
    /// it has after a replug, never a unit on another port; an opened unit whose port differs is closed
    /// again before anything is read or written. Takes effect at the reader's next attempt to open.
    void SetUnitPort(const std::string& port) { m_link->setTarget({false, port}); }
    /// Opens no unit until SetUnitPort names one.
    void HoldUnit() { m_link->setTarget({true, {}}); }
    std::string UnitPort() const { return m_link->target().port; }
    bool UnitHeld() const { return m_link->target().hold; }
    /// Where the open unit is plugged in; empty while none is open or when the port cannot tell.
    std::string OpenUnitPort();
    /// The units attached with the settings' IDs.
    std::vector<HidUnitInfo> Units() const { return port().listUnits(m_settings.VID, m_settings.PID); }
    qint64 OutputReportByteLength = 64;
    bool IsConnected() const { return m_connected; }
    QString Version() const { return QStringLiteral("0.01b"); }

    std::function<void(bool Connectstate)> OnConnectionEvent;
    std::function<void(const std::uint8_t* Data, qint64 Length)> OnRecvData;
    std::function<void(const QString& RecvString)> OnRecvText;
    std::function<void(const QString& Status)> OnShowStatus;

    void StartReader();
    void StopReader();
    /// buffer: report ID 0 followed by the report bytes (65 bytes). Returns hid_write's result, or -1
    /// without writing when no device is open.
    int WriteReport(const std::uint8_t* buffer);
    QString GetProductString();
    QString GetManufacturerString();

    /// The running reader, if any (for tests).
    TUsbHidBackgroundThread* reader() const { return m_reader; }

private:
    friend class TUsbHidBackgroundThread;
    void threadStatus();
    void threadConnected();
    void threadDisconnected();
    void threadRecvData();
    void threadRecvText();
    void showStatus(const QString& text);
    void dispatch(TUsbHidBackgroundThread* source, void (TEasyHID::*handler)());
    void retire(TUsbHidBackgroundThread* reader);
    void closeIdleHandle(bool announce);

    TUSBSettings m_settings;
    std::string m_unitPath;
    std::shared_ptr<HidUnitLink> m_link;
    bool m_connected = false;
    TUsbHidBackgroundThread* m_reader = nullptr;
    /* The reader whose notification is being handled right now, if any. */
    TUsbHidBackgroundThread* m_source = nullptr;
};
