#pragma once
/// The start window: device-type choice, link state, live chart, settings kept between runs.
/// It watches the device session: connection, live values, and whether the device answers.
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

#include "hid/TEasyHID.h"
#include "link/DeviceSession.h"
#include "base/Controls.h"
#include "base/Language.h"
#include "report/TrendCsv.h"
#include <vector>

class QCustomPlot;
class QCPGraph;
class ProgramLog;
namespace charts {
class ThinnedGraph;
}

class TIntroForm : public QMainWindow {
    Q_OBJECT
public:
    /// log: where the window writes what it sends and receives; the window shows its start-window channel.
    TIntroForm(DeviceSession& session, ProgramLog& log, QWidget* parent = nullptr);
    ~TIntroForm() override;

    // Controls, named as in the window's design.
    QWidget* Panel4 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* CB_Gereateauswahl = nullptr;
    QPushButton* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QComboBox* Sprachwahl = nullptr;
    QCheckBox* CBSendepause = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* LabelDue = nullptr;   ///< "3 Messstellen fällig"; hidden when none is due
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QCustomPlot* Chart1 = nullptr;
    QCPGraph* Chart1LineMesswert = nullptr;   ///< every point of the series; the chart draws a thinned copy
    QCPGraph* Chart1LineTemperatur = nullptr;  ///< every point of the series; the chart draws a thinned copy
    QWidget* Panel5 = nullptr;
    QPushButton* BtnExport = nullptr;     ///< "Exportieren…": the recorded live trend as CSV
    QPushButton* BtnSaveImage = nullptr;  ///< "Als Bild speichern…": the chart as PNG or PDF
    TPanel* Panel2 = nullptr;
    TPanel* Panel3 = nullptr;
    TMemo* MemoLog = nullptr;
    QPushButton* BtnClear = nullptr;
    QPushButton* Button1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    /// Beside the connection text: "Keine Antwort seit 5 s" while the device is silent, "Abfrage
    /// angehalten" while polling is stopped; hidden otherwise.
    QLabel* LabelLinkState = nullptr;
    /// The device session: HID component, requests, polling and reply classification.
    DeviceSession* Session = nullptr;
    TEasyHID* EasyHID1 = nullptr;   ///< the session's HID component
    /// The program's log channels.
    ProgramLog* Log = nullptr;
    QTimer* TimerAutoget = nullptr; ///< the session's one-second polling timer
    /// The attached units, shown while more than one is there or one was chosen among several: each by
    /// its port, product text and (once it answered) device code. "Verwenden" (or Enter) takes the marked one.
    QGroupBox* GroupUnits = nullptr;
    QListWidget* ListUnits = nullptr;
    QPushButton* BtnUseUnit = nullptr;
    /// What the unit choice waits for: a choice among several, or the chosen unit that is not there.
    QLabel* LabelUnitNotice = nullptr;
    QTimer* TimerUnits = nullptr; ///< looks at the attached units once a second
    QList<QIcon> ImageList1;
    /// Asked before another device type is chosen: false when the choice has to wait (apply runs once
    /// the configuration window has handed its forced outputs back). Unset: the choice goes ahead.
    std::function<bool(int newCode, std::function<void()> apply)> ConfirmDeviceTypeChange;
    /// Asked before the program closes, likewise (closeAgain runs after the hand-back). Unset: it closes.
    std::function<bool(std::function<void()> closeAgain)> ConfirmProgramClose;
    /// The colour dialog: current colour in, the confirmed colour out (nothing when cancelled).
    std::function<std::optional<QColor>(const QColor&)> ColorDialog1;

    /// Item index of the chosen language.
    int Lang = 0;

    // Handlers.
    void FormCreate();
    void FormClose();
    /// The program is ending: the start window began closing (its device session is being closed).
    bool isClosing() const { return m_closed; }
    void CB_GereateauswahlChange();
    void BitBtn1Click();
    void Panel1Click();
    /// Chooses the type of the attached device (the one that answered last) and hides the banner.
    void AdoptReportedType();
    void Panel2Click();
    void Panel3Click();
    void BtnClearClick();
    void Button1Click();
    void TimerAutogetTimer();
    void EasyHID1ConnectionEvent(bool Connectstate);
    void EasyHID1RecvData(const std::uint8_t* Data, qint64 Length);
    void SprachwahlChange();
    void FillLanguageList();
    /// Puts the current language into the window's texts (on QEvent::LanguageChange).
    void RetranslateTexts();
    void UniqueInstance1OtherInstance(const QStringList& parameters);

    /// Looks at the attached units: lists them, and with more than one attached keeps to the unit in use
    /// (or, when none is in use yet, opens none until the user chooses).
    void RefreshUnits();
    /// Talks to the unit on this port from now on, and only to it ("Verwenden").
    void UseUnit(const QString& port);
    void BtnUseUnitClick();
    /// The port of the unit the program talks to or waits for ("SIM 2", "USB 1-2.3"); empty before one is known.
    QString UnitInUse() const;

    /// Builds the request of a kind from its arguments, wraps it into a request frame and writes it;
    /// dropped while not connected or while a request waits for its reply (the session's send lock,
    /// shown by CBSendepause).
    void SendFrame(protocol::RequestKind kind, const protocol::RequestArguments& arguments = {});
    /// Writes the last frame again (also while CBSendepause is checked).
    void ResendLastFrame();

    /// Appends one reply's live values to the chart's two series (x counts replies), stamped with the
    /// time of `msSinceEpoch` (now when negative).
    void AddLivePoints(double temperature, double conductivity, std::int64_t msSinceEpoch = -1);
    /// Every recorded live value with its time stamp (the whole series, not the drawn copy), the
    /// conductivity in µS/cm.
    std::vector<report::TrendSample> LiveTrend() const;

    /// Asks for a file name and style and writes the live trend as CSV; the style and folder are remembered.
    void ExportClick();
    /// Asks for a file name and saves the chart as PNG or, for a name ending in ".pdf", as PDF.
    void SaveImageClick();

    /// The language list as a report template is chosen by.
    LanguageChoice languageChoice() const;

    /// Shows how many measuring points are due ("3 Messstellen fällig"); an empty text hides the line.
    void ShowDueCount(const QString& text);

signals:
    /// Emitted once the window has closed and its settings are written.
    void closed();
    /// "Start": the configuration window of the chosen device type (its name in the list) is wanted.
    void configurationWindowRequested(const QString& deviceName);
    /// "USB Log": the log window is wanted.
    void logWindowRequested();
    /// After every reply that passed the checks: whether the attached device is of the chosen type, and
    /// what to do when it is not (empty when it is).
    void hardwareChecked(bool match, const QString& explanation);
    /// The link state beside the connection text changed: "Keine Antwort seit …", "Abfrage angehalten",
    /// or empty while values come.
    void linkStateChanged(const QString& text);
    /// The device went away.
    void deviceLost();
    /// Another language was chosen (or the list re-read); lists with translated entries are refilled.
    void languageSwitched();
    /// The unit in use is another one now, or became known (its port; empty while none is known).
    void unitInUseChanged(const QString& port);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void connectSession();
    void buildUnitList(QWidget* parent);
    void retranslateUnits();
    /// Before the reader starts: with several units attached it opens none until one is chosen.
    void holdWhileSeveralUnits();
    void fillUnitList(const std::vector<HidUnitInfo>& units);
    void showUnitNotice(const std::vector<HidUnitInfo>& units);
    void growToShowUnits();
    void unitConnectionChanged(bool connected);
    void rememberUnitCode(int code);
    void setUnitInUse(const QString& port);
    /// The link state beside the connection text, from the session's polling and silence.
    void showLinkState();
    /// Every classified reply in the start window: its log lines, the hardware match and the answering
    /// device's name.
    void applyReply(const config::ReplyClass& reply, const protocol::HidReport& report);
    void showHardwareMatch(int replyCode);
    /// A live-value reply: its log record, the chart's points and the raw value in the window's log.
    void showLiveValues(const config::ReplyClass& reply, const protocol::HidReport& report);
    void buildLayout();
    void buildChart(QWidget* parent);
    void openConfigurationWindow();
    void pickPanelColour(TPanel* panel);
    void updateCaption();
    void setUpTexts();

    void followLiveChart();
    void fitLiveValueAxes();
    void userMovedLiveChart();

    bool m_closed = false;
    /* The live chart follows the newest value unless the user has scrolled back; its width is the
       user's once wheel or drag changed it, otherwise it grows up to five minutes. */
    bool m_liveFollow = true;
    double m_liveWidth = 0;
    bool m_settingLiveRange = false;
    std::unique_ptr<charts::ThinnedGraph> m_thinMesswert;
    std::unique_ptr<charts::ThinnedGraph> m_thinTemperatur;
    /// The time stamp of each live point (ms since 1970 UTC), index for index with the two series.
    std::vector<std::int64_t> m_liveTimes;
    /// The port of the open unit (empty while none is open) and the one last named as in use.
    QString m_openPort;
    QString m_shownUnit;
    QString m_unitNotice;
    QStringList m_unitRows; ///< what the unit list was last filled from
    /// The device code each port's unit last answered with.
    std::map<QString, int> m_unitCodes;
};

/// The unit of the exported live conductivity, as the CSV header names it (the chart keeps nS/cm).
inline constexpr char kLiveConductivityUnit[] = "µS/cm";

/// Writes the live trend as CSV to `fileName` atomically: the old file stays until the new one is
/// complete. False with the reason in `error` when it cannot be written.
bool SaveTrendCsv(const QString& fileName, std::span<const report::TrendSample> samples, report::CsvStyle style,
                  QString& error);
/// Saves a chart as PDF when the name ends in ".pdf" (any case), else as PNG; false with the reason.
bool SaveChartImage(QCustomPlot& chart, const QString& fileName, QString& error);

/// The x range of the live chart that follows the newest point: the whole series while it is shorter than
/// the window (at least 10 wide), then the newest `window` points, scrolling.
std::pair<double, double> liveChartRange(double newestX, double window);

/// The newest points the live chart shows at once unless the user widens it: five minutes of polls.
inline constexpr double kLiveChartWindow = 300;

/// The words beside the disabled "Lesen"/"Schreiben" when the attached device is of another type.
QString hardwareMismatchText(int attachedCode, int selectedCode);

/// The name the status bar shows for an attached device's product string: the simulated transmitter's
/// in the language in force, any other as the device gives it.
QString ShownProductName(const QString& product);

/// Maps a device-list index to its device code (0..6 -> 1, 8, 3, 7, 11, 9, 10); nothing otherwise.
std::optional<int> deviceCodeOfIndex(int index);
/// Maps a device code back to its device-list index; nothing for codes that are no device codes.
std::optional<int> indexOfDeviceCode(int code);
