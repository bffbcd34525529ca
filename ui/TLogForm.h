#pragma once
/// The service window with the raw traffic and the checksum bookkeeping.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "base/Controls.h"

namespace sim {
class SimHidPort;
}

class DeviceSession;
class ProgramLog;
namespace protocol {
struct LiveValues;
}

/// Where a window of size goes beside anchor within room: right of it, else left of it, else as far
/// right as room allows; never above or below room.
QPoint placeBeside(const QRect& anchor, const QSize& size, const QRect& room);

class TLogForm : public QWidget {
    Q_OBJECT
public:
    /// The window shows the log's channels of traffic and checksums in its memos.
    TLogForm(DeviceSession& session, ProgramLog& log, QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr;
    QPushButton* Button1 = nullptr; // "Clear"
    QPushButton* Button2 = nullptr; // "CRC"
    QPushButton* Button3 = nullptr; // "Stop"
    QPushButton* Button4 = nullptr; // "Start"
    QTabWidget* PageControl1 = nullptr;
    TMemo* MemoLog = nullptr;
    TMemo* MemoSend = nullptr;
    TMemo* MemoEmpf = nullptr;
    QLabel* LastRecv = nullptr;
    QLabel* LabelZKLive = nullptr;
    QLabel* Label43 = nullptr;
    QLabel* LabelMWLive = nullptr;
    TMemo* MemoCRC_Last = nullptr;
    TMemo* MemoCRC_Konfig_Empf = nullptr;
    TMemo* MemoCRC_Konfig_send = nullptr;
    TMemo* Memo_CRC_Debug = nullptr;
    QLabel* Label1 = nullptr;

    /// The simulated transmitter's fault switches; only while simulating (nullptr otherwise).
    class SimulatorPanel* SimPanel = nullptr;
    void addSimulatorPanel(sim::SimHidPort& port);

    /// Shows the window; the first time beside anchor (right of it, else left), not on top of it.
    void showBeside(const QWidget* anchor);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    /// A live-value reply's values in the window's labels.
    void ShowLiveValues(const protocol::LiveValues& values);
    /// Puts the current language into the window's texts (on QEvent::LanguageChange).
    void RetranslateTexts();

signals:
    /// "CRC" asks the start window to choose the type of the attached device.
    void adoptReportedType();

protected:
    void changeEvent(QEvent* event) override;

private:
    DeviceSession* m_session;
    bool m_placed = false;
};
