#pragma once
/// The configuration window: it shows and edits the configuration document of one device, adapts
/// itself to the selected device type and measuring range, and reads and writes the device.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "config/ConfigChanges.h"
#include "config/ConfigFile.h"
#include "config/ConfigModel.h"
#include "config/History.h"
#include "config/LoopCheck.h"
#include "config/OutputTests.h"
#include "config/ReplyClassifier.h"
#include "base/Controls.h"
#include "base/Dialogs.h"
#include "document/ConfigDocument.h"

class DeviceSession;
class ProgramLog;
struct LanguageChoice;
namespace protocol {
struct LiveValues;
}

class QAction;
class QTimer;
class ConfigUndo;
class ModelBinding;
class NoticeBar;
class OutputRelease;
class LoopCheckWindow;
class QCustomPlot;
class QScrollArea;
class QSplitter;
class SwitchingChart;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(ConfigDocument& document, DeviceSession& session, ProgramLog& log, QWidget* parent = nullptr);

    /// The configuration the window shows and edits, with all that belongs to it.
    ConfigDocument& document() const { return *m_document; }

    /// The device session the window's requests go through.
    DeviceSession* Session;
    /// The program's log channels the window writes into.
    ProgramLog* Log;
    /// Whether the progress window shows a request (a hand-back of forced outputs waits for its end
    /// then, rather than giving up). Unset: never.
    std::function<bool()> RequestShown;
    /// The start window's language list, by which a report template is chosen. Unset: no list.
    std::function<LanguageChoice()> LanguageList;

    /// The document's model: the truth the window's controls are bound to.
    config::ConfigModel& model() { return m_document->model(); }
    const config::ConfigModel& model() const { return m_document->model(); }
    /// Puts the model into the controls after it was changed by the program. withPage selects the
    /// model's page; fitAxis fits the conductivity axis to the range.
    void PushModel(bool withPage = false, bool fitAxis = false);
    /// Binds the item controls of another window (the fine-tuning windows) to the model.
    void AttachItemControls(QWidget* window);
    /// The control bound to an item, or nullptr.
    QWidget* ItemControl(config::ItemId id) const;
    ModelBinding* binding() const { return m_binding; }

    // Configuration sheets, in page order.
    QSplitter* Splitter = nullptr;        ///< between the sheets (above) and the live values and charts
    QScrollArea* SheetsScroll = nullptr;  ///< scrolls the sheets on a small screen
    QTabWidget* ColorPanelOC1 = nullptr;
    QWidget* TabSheetConfig = nullptr;
    QWidget* TabSheetConfig1S = nullptr;
    QWidget* TabSheetTemperatur = nullptr;
    QWidget* TabSheetLED1 = nullptr;
    QWidget* TabSheetRelais1 = nullptr;
    QWidget* TabSheetOpto1 = nullptr;
    QWidget* TabSheetOpto2 = nullptr;
    QWidget* TabSheetPiezo = nullptr;
    QWidget* TabSheetAnalog1 = nullptr;
    QWidget* TabSheetAnalog2 = nullptr;

    // "Einstellungen"
    QComboBox* CB_Messbereich = nullptr;
    QRadioButton* RB_ZK_1 = nullptr;
    QRadioButton* RB_ZK_01 = nullptr;
    QRadioButton* RB_ZK_001 = nullptr;
    QRadioButton* RB_TK_NAT = nullptr;
    QRadioButton* RB_TK_LIN = nullptr;
    QDoubleSpinBox* SE_TK_LIN = nullptr;
    QPushButton* Button5 = nullptr;
    // "Einstellungen 1S"
    QComboBox* CB_Messbereich_1S = nullptr;
    QPushButton* Button8 = nullptr;
    QRadioButton* RB_TK_NAT_1S = nullptr;
    QRadioButton* RB_TK_LIN_1S = nullptr;
    QDoubleSpinBox* SE_TK_LIN_1S = nullptr;
    // "Temperatur"
    QRadioButton* RB_ST_PTC = nullptr;
    QRadioButton* RB_ST_NTC = nullptr;
    QPushButton* Button7 = nullptr;
    // "LEDs"
    QDoubleSpinBox* FloatSpinEdit_r_min = nullptr;
    QDoubleSpinBox* FloatSpinEdit_r_max = nullptr;
    QDoubleSpinBox* FloatSpinEdit_gr_min = nullptr;
    QDoubleSpinBox* FloatSpinEdit_gr_max = nullptr;
    QLabel* eLabel1 = nullptr;
    QLabel* eLabel2 = nullptr;
    QLabel* eLabel3 = nullptr;
    QLabel* eLabel4 = nullptr;
    TPanel* ColorPanelLED1 = nullptr;
    TPanel* ColorPanelLED2 = nullptr;
    // "Relais"
    QComboBox* CB_relias_quelle = nullptr;
    QComboBox* CB_relais_funktion = nullptr;
    QLabel* Label10 = nullptr;
    QDoubleSpinBox* FloatSpinEdit_relais_min = nullptr;
    QLabel* eLabel7 = nullptr;
    QLabel* Label11 = nullptr;
    QDoubleSpinBox* FloatSpinEdit_relais_max = nullptr;
    QLabel* eLabel8 = nullptr;
    QLabel* LabelRelaisScale = nullptr;
    QCheckBox* CB_Relais_Invert = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* edit_relais_verz_ein = nullptr;
    QLabel* Label24 = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* edit_relais_verz_aus = nullptr;
    QLabel* Label25 = nullptr;
    TPanel* ColorPanelRelais = nullptr;
    QGroupBox* GroupBoxFrequenz = nullptr;
    // "Optokoppler 1" and "Optokoppler 2"
    QComboBox* CB_opto_quelle_1 = nullptr;
    QComboBox* CB_opto1_funktion = nullptr;
    QDoubleSpinBox* FloatSpinEdit_opto_min_1 = nullptr;
    QDoubleSpinBox* FloatSpinEdit_opto_max_1 = nullptr;
    QLabel* eLabel9 = nullptr;
    QLabel* eLabel10 = nullptr;
    QCheckBox* CB_Opto1_Invert = nullptr;
    QRadioButton* RB_Opto1_100 = nullptr;
    QRadioButton* RB_Opto1_1k = nullptr;
    QLineEdit* edit_opto_verz_ein1 = nullptr;
    QLineEdit* edit_opto_verz_aus1 = nullptr;
    TPanel* ColorPanelOpto1 = nullptr;
    QComboBox* CB_opto_quelle_2 = nullptr;
    QComboBox* CB_opto2_funktion = nullptr;
    QDoubleSpinBox* FloatSpinEdit_opto_min_2 = nullptr;
    QDoubleSpinBox* FloatSpinEdit_opto_max_2 = nullptr;
    QLabel* eLabel11 = nullptr;
    QLabel* eLabel12 = nullptr;
    QCheckBox* CB_Opto2_Invert = nullptr;
    QRadioButton* RB_Opto2_100 = nullptr;
    QRadioButton* RB_Opto2_1k = nullptr;
    QLineEdit* edit_opto_verz_ein2 = nullptr;
    QLineEdit* edit_opto_verz_aus2 = nullptr;
    TPanel* ColorPanelOpto2 = nullptr;
    QGroupBox* GroupBoxFrequenz2 = nullptr;
    QPushButton* BtnSetFreQ2 = nullptr;
    QSpinBox* SpinEditFreq2 = nullptr;
    QPushButton* BtnMesswert3 = nullptr;
    // "Akustischer Signalgeber"
    QCheckBox* cbPiezoAktiv = nullptr;
    QDoubleSpinBox* FloatSpinEdit_piezo_min = nullptr;
    QDoubleSpinBox* FloatSpinEdit_piezo_max = nullptr;
    QLabel* eLabel5 = nullptr;
    QLabel* eLabel6 = nullptr;
    QCheckBox* cb_piezo_alarm = nullptr;
    QLineEdit* edit_piezo_verz_ein = nullptr;
    QLineEdit* edit_piezo_verz_aus = nullptr;
    TPanel* ColorPanelPiezo = nullptr;
    // "Analogausgang" and "Analogausgang 2"
    QComboBox* CB_analog1_quelle = nullptr;
    QComboBox* CB_Analog1Out = nullptr;
    QLabel* LabelAnalogScale = nullptr;
    TPanel* ColorPanelAnalog1 = nullptr;
    QComboBox* CB_analog2_quelle = nullptr;
    QComboBox* CB_Analog2Out = nullptr;
    QLabel* LabelAnalogScale2 = nullptr;
    TPanel* ColorPanelAnalog2 = nullptr;

    // Output tests: "Ausgangstest" on both analog sheets, "Frequenz Test" of the relay.
    QGroupBox* GroupBoxAusgangstest = nullptr;
    QPushButton* Btn0mA = nullptr;
    QPushButton* Btn4mA = nullptr;
    QPushButton* Btn10mA = nullptr;
    QPushButton* Btn20mA = nullptr;
    QPushButton* BtnMesswert = nullptr;
    QGroupBox* GroupBoxAusgangstest2 = nullptr;
    QPushButton* Btn0mA2 = nullptr;
    QPushButton* Btn4mA2 = nullptr;
    QPushButton* Btn10mA2 = nullptr;
    QPushButton* Btn20mA2 = nullptr;
    QPushButton* BtnMesswert4 = nullptr;
    QPushButton* BtnSetFrq = nullptr;
    QSpinBox* SpinEditFreq = nullptr;
    QPushButton* BtnMesswert2 = nullptr;
    QLabel* LabelTestzustand = nullptr; ///< in the status bar: the outputs this program holds in a test state
    // "Schleifenprüfung…" beside the test groups, and its window.
    QPushButton* BtnSchleifenpruefung = nullptr;
    QPushButton* BtnSchleifenpruefung2 = nullptr;
    QPushButton* BtnSchleifenpruefungRelais = nullptr;
    LoopCheckWindow* LoopCheck = nullptr;

    // Live-value panel.
    QWidget* Panel1 = nullptr;
    QLabel* TempLabel = nullptr;
    QLabel* LFLabelUnKomp = nullptr;
    QLabel* LFLabelKomp = nullptr;
    QLabel* OhmLabel = nullptr;
    QLabel* LabelZKrecv = nullptr;

    // Charts.
    QTabWidget* PageControlMessung = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QCustomPlot* ChartLF = nullptr;
    QCustomPlot* ChartTemp = nullptr;
    SwitchingChart* LFChart = nullptr;   ///< series and axes of ChartLF
    SwitchingChart* TempChart = nullptr; ///< series and axes of ChartTemp
    /// The colour dialog: the confirmed colour, or nothing when cancelled.
    std::function<std::optional<QColor>()> ColorDialog1;

    // Button bar, status bar and menu.
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* BtnSchreiben = nullptr;
    QPushButton* BtnLesen = nullptr;
    QPushButton* BtnDrucken = nullptr;
    QToolButton* BtnReportEdit = nullptr;
    QPushButton* Button1 = nullptr; // "USB Log"
    TMemo* Memo1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    QAction* ffnen1 = nullptr;
    QAction* Speichern1 = nullptr;
    QAction* Speichernunter1 = nullptr;
    QAction* Beenden1 = nullptr;
    QAction* Verlauf1 = nullptr;      ///< "Verlauf…": the history of configurations read and written
    QAction* Archiv1 = nullptr;       ///< "Archiv…": the measuring points' archive
    QAction* Vergleichen1 = nullptr;  ///< "Vergleichen…": window, device and file side by side
    QAction* Messstelle1 = nullptr;    ///< "Messstelle…": the measuring point of the unit in use
    QAction* Einstellungen1 = nullptr; ///< "Einstellungen…": display name, reasons compulsory
    /// Asked before a configuration is written; false: nothing is written. Unset: written at once.
    std::function<bool()> ConfirmWrite;
    /// The measuring point's tag in the caption after the device type; empty for none.
    void ShowMeasuringPoint(const QString& tag);
    /// Keeps the document's configuration as the device's (just read, or written and acknowledged) and
    /// says so for a few seconds in the status bar, with the time.
    void KeepDeviceState(config::HistoryDirection direction);
    /// In the status bar for a few seconds: what was just read, written or saved.
    QLabel* LabelBestaetigung = nullptr;
    /// The port of the unit the program talks to ("SIM 2", "USB 1-2.3"), hidden while none is known.
    QLabel* LabelEinheit = nullptr;
    void ShowConfirmation(const QString& text);
    // Menu "Bearbeiten": undo, redo and the marks of non-default values.
    QAction* Rueckgaengig1 = nullptr;
    QAction* Wiederholen1 = nullptr;
    QAction* NichtStandard1 = nullptr;
    /// Across the top of the window: what a range change or a loaded file did, with "Rückgängig".
    NoticeBar* Notice = nullptr;

    /// The document's undo, redo and saved state (see ConfigUndo).
    ConfigUndo* undo() const { return &m_document->undo(); }
    /// Before the window's configuration is left or replaced: with unsaved changes asks "Änderungen
    /// speichern?" (Speichern / Verwerfen / Abbrechen); true to go on. Asked once per leaving, also when
    /// forced outputs are asked about after it.
    bool ConfirmUnsavedChanges();
    /// After a file was loaded for a device type: names the sections of the type the file lacks.
    void ShowMissingSections(const config::DeviceTypeInfo& type, std::string_view fileBytes);

    /// Bottom bar colour: red while another device type answers, the default colour otherwise.
    void setGroupBox1Color(const QColor& color);
    /// Says beside the disabled "Lesen"/"Schreiben" which device is attached when it is not of the
    /// chosen type, and what to do; an empty text hides the explanation.
    void showHardwareMismatch(const QString& explanation);
    /// The live-value labels say why no values come ("Keine Antwort seit 5 s", "Abfrage angehalten")
    /// instead of keeping old ones; empty text leaves them to the next live value.
    void ShowLinkState(const QString& text);
    /// Names the unit in use in the status bar (its port; empty hides the note).
    void ShowUnitInUse(const QString& port);
    QLabel* LabelHardwareMismatch = nullptr;
    void setGroupBox1DefaultColor();
    QColor groupBox1Color() const;

    /// Opens the window for the chosen device type (its name in the device list): title, sheets, range.
    void OpenForDevice(const QString& deviceName);
    /// Whether the attached device is of the chosen type: bottom bar colour, "Lesen"/"Schreiben", and
    /// the explanation beside them.
    void ShowHardwareMatch(bool match, const QString& explanation);
    /// A live-value reply's values in the live-value panel, and the charts' markers.
    void ShowLiveValues(const protocol::LiveValues& values, bool is1000mS);

    /// Whether a configuration sheet is shown (hidden sheets keep their controls and values).
    bool sheetVisible(QWidget* sheet) const;

    /// The sheets of the selected device type, and its page.
    void ShowDeviceTabs();
    /// The range rules applied to the items, and shown.
    void ApplyMeasuringRange();
    void ApplyRangeAndDraw();
    void UpdateAnalogScaleLabels();
    void RefillTranslatedLists();
    /// Puts the current language into the window's texts (on QEvent::LanguageChange).
    void RetranslateTexts();
    /// Limits and unit labels of both opto-couplers' switching points by their sources.
    void ApplyOptoLimits();
    /// The item index a drop-down list of a configuration item starts with.
    static int DefaultIndex(const QComboBox* box);
    void DrawSwitchingCharts();
    void DrawLiveMarkers();
    /// A classified reply for the configuration window: another device's is refused, "O","K" finishes
    /// the request, the rest goes to the configuration replies.
    void RouteConfigReply(const config::ReplyClass& reply);

    void ColorPanelClick(TPanel* panel);

    /// File dialogs: the chosen name, or empty when cancelled.
    std::function<QString()> OpenDialog1;
    std::function<QString()> SaveDialog1;
    /// Folder of the configuration file last opened or saved; the file dialogs start there.
    QString LastFolder;
    /// Shows the document's file name in the status bar, with the platform's separators, or the history entry.
    void showFileName();
    void ffnen1Click();
    /// Loads a configuration file by name as "Öffnen" does after its dialog: the name in the status bar,
    /// "Speichern" enabled, the file menu's rules and warnings. Unsaved changes are asked about before.
    void OpenFileNamed(const QString& name);
    /// A file handed to the program (command line, second start): asks about unsaved changes, then
    /// chooseType selects the file's device type and shows the window (false when that was refused, and
    /// nothing is loaded), then the file is loaded by OpenFileNamed. False when nothing was loaded.
    bool OpenHandedFile(const QString& name, const std::function<bool()>& chooseType);
    /// Opens a history entry (its file) into the window as "Öffnen" would, unsaved changes asked about
    /// first; the window then has no file for "Speichern", which asks for a name.
    void OpenHistoryEntry(const QString& path);
    /// Opens an archived configuration as a loaded file's values, unsaved changes asked about first,
    /// then chooseType selects its device type and shows the window; named `entry` like a history entry.
    bool OpenArchivedConfiguration(const config::DeviceTypeInfo& type, std::span<const config::FileValue> values,
                                   const QString& entry, const std::function<bool()>& chooseType);
    /// Saves into the document's file; without one it is "Speichern unter".
    void Speichern1Click();
    void Speichernunter1Click();
    void SaveConfigTo(const QString& fileName);
    void BtnLesenClick();
    void BtnSchreibenClick();
    /// "Drucken" and "Report Edit": set by the reports when the windows are created; unset does nothing.
    std::function<void()> OnDruckenClick;
    std::function<void()> OnReportEditClick;

    // Output tests and the fine-tuning windows.
    void Btn0mAClick();
    void Btn4mAClick();
    void Btn10mAClick();
    void Btn20mAClick();
    void BtnMesswertClick();
    void Btn0mA2Click();
    void Btn4mA2Click();
    void Btn10mA2Click();
    void Btn20mA2Click();
    void BtnMesswert4Click();
    void BtnSetFrqClick();
    void BtnMesswert2Click();
    void Button5Click();
    void Button7Click();

    /// An "O","K" reply: the device carried out the request last sent.
    void OutputTestAcknowledged();
    /// "Schleifenprüfung…": the loop check window for the outputs of the selected device type.
    void OpenLoopCheck();
    /// Hands every forced output back to the measured value through the session's queue (nothing
    /// when a hand-back is already under way).
    void HandBackForcedOutputs();
    /// The device went away: whether outputs are still forced can no longer be known.
    void ForgetForcedOutputs();
    /// Before the program closes. With outputs still forced, asks whether to hand them back first;
    /// false when the close has to wait for that (closeAgain runs once every output is handed back).
    bool ConfirmProgramClose(std::function<void()> closeAgain);
    /// Before another device type is chosen; as ConfirmProgramClose, apply runs after the hand-back.
    bool ConfirmDeviceTypeChange(int newCode, std::function<void()> apply);
    /// Sends a test or calibration request under the progress window.
    void SendTestRequest(const config::TestPayload& payload);

    /// The cell-constant multiplier in force: 1 with the 1S sheet, else 1, 10 or 100 by the radio group.
    int cellMultiplier() const;

signals:
    /// "USB Log": the log window is wanted.
    void logWindowRequested();
    /// The fine-tuning windows are wanted: cell-constant correction, cable compensation.
    void cellConstantWindowRequested();
    void cableCompensationWindowRequested();
    /// A configuration read from the device with a fitting checksum was applied (and kept as the device state).
    void configurationRead(int deviceCode);
    /// The device acknowledged a written configuration whose checksum fits.
    void configurationWritten(int deviceCode);
    /// A configuration file was loaded into the window.
    void configurationLoaded(int deviceCode, const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString pointCaption() const;
    /// Names the controls that have no item by their members, as the binding and the texts find them.
    void nameControls();
    void setUpTexts();
    void buildSheets();
    void buildConfigSheet();
    void buildConfig1SSheet();
    void buildTemperatureSheet();
    void buildLedSheet();
    void buildRelaySheet();
    QWidget* buildOptoSheet(int n);
    void buildPiezoSheet();
    QWidget* buildAnalogSheet(int n);
    void buildCharts();
    void openWithRoomForCharts();
    void setUpFileDialogs();
    void buildLiveValues(QWidget* parent);
    void buildButtonBar(QWidget* parent);
    void buildMenuAndStatus();
    void connectHandlers();
    /// Subscribes the window to its replies at the session: live values and the configuration replies.
    void subscribeReplies();
    void fitConductivityAxis();
    QGroupBox* buildOutputTestGroup(int n);
    void buildFrequencyTest();
    void connectOutputTests();
    void sendOutputTest(const config::TestPayload& payload);
    void showForcedOutputs();
    /// Asks whether the forced outputs go back to the measured value: Yes hands them back, No leaves
    /// them forced, Cancel stays where the user was. No outputs forced: No.
    Answer askHandBack();
    bool confirmLeavingForcedOutputs(std::function<void()> resume);
    /// With a loop check under way, asks whether to end it: Yes ends it (the outputs are handed back,
    /// then resume runs); false when the leaving has to wait or stay. True without a check.
    bool confirmEndingLoopCheck(std::function<void()> resume);

    void setUpUndo();
    void retranslateUndo();
    void showRangeEffects(const config::RangeEffects& effects, int stepIndex);
    void markNonDefaultValues();
    /// After "Speichern" asked on leaving: saves under the file's name or a new one; true when saved.
    bool saveBeforeLeaving();
    /// SaveConfigTo; replaceAsked: replacing a file of another kind was already agreed to.
    void saveConfigTo(const QString& fileName, bool replaceAsked);
    /// Before a save into an existing file that is no configuration file of this program: whether it
    /// may be replaced (asked, default No); its content is then not kept.
    bool askReplaceOtherFile(const QString& name);
    /// After a leaving that asked about unsaved changes went on or was called off.
    void leavingDone(bool left);

    ConfigDocument* m_document;
    ModelBinding* m_binding = nullptr;
    OutputRelease* m_release = nullptr;
    bool m_discardAccepted = false;   ///< "Verwerfen" was answered for the leaving under way
    QTimer* m_confirmationTimer = nullptr;   ///< hides LabelBestaetigung again
    QString m_deviceName;                    ///< the device type the caption names
    QString m_pointTag;                      ///< the measuring point the caption names

    int m_chartBatch = 0;
    bool m_chartsStale = false;

public:
    /// Coalesces the chart redraws of many control changes (applying a range, a received configuration,
    /// a loaded file) into one redraw of bands and markers when the outermost batch ends.
    class ChartBatch {
    public:
        explicit ChartBatch(TMainForm* window) : m_window(window) { ++window->m_chartBatch; }
        ~ChartBatch();
        ChartBatch(const ChartBatch&) = delete;
        ChartBatch& operator=(const ChartBatch&) = delete;

    private:
        TMainForm* m_window;
    };
};
