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

#include "hid/HidPort.h"

/// The one open device handle of the program (set and cleared by the reader thread).
extern hid_device* DeviceHandle;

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
    QString StatusText;
    QString RecvText;

protected:
    void run() override;

private:
    friend class TEasyHID;
    /* Runs handler on the owner's (GUI) thread and waits until it has run. */
    void notify(void (TEasyHID::*handler)());
    void openDevice();
    void readReport(qint64& readCount);

    TEasyHID* m_owner;
    /* Set on the GUI thread when the owner gave up on this reader while inside one of its
       handlers: from then on the reader delivers nothing and only closes its handle. */
    std::atomic<bool> m_orphaned{false};
};

class TEasyHID : public QObject {
    Q_OBJECT
public:
    explicit TEasyHID(QObject* owner = nullptr);
    ~TEasyHID() override;

    TUSBSettings& USBSettings() { return m_settings; }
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
    bool m_connected = false;
    TUsbHidBackgroundThread* m_reader = nullptr;
    /* The reader whose notification is being handled right now, if any. */
    TUsbHidBackgroundThread* m_source = nullptr;
};
