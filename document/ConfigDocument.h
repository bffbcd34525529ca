#pragma once
/// One device's configuration as a document, without any window: the model the windows show and edit,
/// what the device holds as far as this session knows, the outputs this program has forced, the loop
/// checks of this session, the file or history entry the configuration came from, and undo with the
/// saved state. Windows and the command-line tool work through it and follow its signals.
#include <QObject>
#include <QString>
#include <QTime>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "config/ConfigModel.h"
#include "config/DeviceTypes.h"
#include "config/History.h"
#include "config/LoopCheck.h"
#include "config/OutputTests.h"

class ConfigUndo;

class ConfigDocument : public QObject {
    Q_OBJECT
public:
    /// code tells the device code of the type selected now (the device session knows it); unset: 0.
    explicit ConfigDocument(std::function<int()> code = {}, QObject* parent = nullptr);
    ~ConfigDocument() override;

    /// The configuration: the truth the controls of a window are bound to.
    config::ConfigModel& model() { return m_model; }
    const config::ConfigModel& model() const { return m_model; }

    /// The device code of the type selected now.
    int deviceCode() const { return m_deviceCode ? m_deviceCode() : 0; }

    /// What the device holds as far as this session knows: the configuration last read from it or
    /// written to it and acknowledged, whichever came last, with how and when.
    struct DeviceState {
        config::ConfigModel configuration;
        config::HistoryDirection direction = config::HistoryDirection::Read;
        QTime at;
    };
    const std::optional<DeviceState>& deviceState() const { return m_deviceState; }
    /// The device state when it is a configuration of the given type (null otherwise, and without one).
    const DeviceState* deviceStateOf(const config::DeviceTypeInfo* type) const;
    /// The model as it stands is the device's: just read, or written and acknowledged at `at`. A write
    /// makes later loop checks "Wie hinterlassen".
    void keepDeviceState(config::HistoryDirection direction, const QTime& at);

    /// Undo, redo and whether the configuration is saved.
    ConfigUndo& undo() { return *m_undo; }
    /// Whether the configuration differs from the one last loaded, saved, read or written.
    bool unsaved() const;
    /// The configuration the program just put into the model (a loaded file, a read configuration, rows
    /// taken over): one undo step, saved unless told otherwise.
    void recordLoaded(const QString& stepText, bool saved = true);
    /// The configuration as it stands counts as saved.
    void markSaved();

    /// Full name of the configuration file last opened or saved; empty until then and after a history
    /// entry was opened.
    const QString& fileName() const { return m_fileName; }
    /// The history entry the configuration was opened from, until a file is opened or saved.
    const QString& historyEntryName() const { return m_historyEntry; }
    /// A file became the configuration's (opened or saved): the history entry is forgotten.
    void setFileName(const QString& name);
    /// A history entry was opened: no file to save into.
    void setHistoryEntry(const QString& entryName);
    /// What the configuration came from, as the status bar and the report name it: the file name with
    /// the platform's separators, or "Verlauf: <entry>" after a history entry was opened.
    QString sourceName() const;

    /// The outputs this program has put into a test state and not yet seen handed back.
    const config::ForcedOutputs& forcedOutputs() const { return m_forced; }
    /// A test request went out.
    void outputSent(const config::OutputEffect& effect);
    /// The device acknowledged a test request.
    void acknowledgeOutput(const config::OutputEffect& effect);
    /// The device went away: whether outputs are still forced can no longer be known. Returns what was
    /// forced (empty when nothing was).
    config::ForcedOutputs forgetForcedOutputs();

    /// The loop checks of this session the report prints ("Wie vorgefunden", "Wie hinterlassen").
    const config::LoopCheckRecords& loopChecks() const { return m_loopChecks; }
    /// A device was connected: its loop checks start afresh, before any write.
    void deviceConnected();
    /// Keeps an ended loop check for the selected device type: "Wie hinterlassen" when a configuration
    /// write was acknowledged since the device was connected, else "Wie vorgefunden". Another device
    /// type starts the records afresh. True (and loopCheckRecorded) when it was kept.
    bool keepLoopCheck(config::LoopCheck check);

    /// The measuring point the unit in use belongs to, as the report prints it; empty without one.
    struct PointTexts {
        QString tag;
        QString plant;
        QString location;
    };
    const PointTexts& measuringPoint() const { return m_point; }
    void setMeasuringPoint(PointTexts point) { m_point = std::move(point); }

    /// The items of the model that differ from the selected type's defaults.
    std::vector<config::ItemId> nonDefaultItems();

signals:
    /// An undone or redone step was put back into the model: the windows show it.
    void modelRestored();
    /// The configuration became saved or unsaved.
    void savedChanged(bool saved);
    /// The device state changed (a read, an acknowledged write).
    void deviceStateChanged();
    /// The file or history entry the configuration came from changed.
    void sourceChanged();
    /// The forced outputs changed.
    void forcedOutputsChanged();
    /// The device acknowledged a test request (forcing or handing back an output).
    void outputAcknowledged(const config::OutputEffect& effect);
    /// A loop check ended and was kept; its record is wanted beside the configuration history.
    void loopCheckRecorded(int deviceCode, const config::LoopCheck& check);

private:
    config::ConfigModel m_model;
    std::function<int()> m_deviceCode;
    std::optional<DeviceState> m_deviceState;
    ConfigUndo* m_undo = nullptr;
    QString m_fileName;
    QString m_historyEntry;
    config::ForcedOutputs m_forced;
    config::LoopCheckRecords m_loopChecks;
    bool m_writtenSinceConnect = false;   ///< a configuration write was acknowledged (loop check phase)
    int m_loopCheckCode = 0;              ///< the device type the loop check records belong to
    std::map<int, config::ConfigModel> m_defaults;   ///< each device type's defaults, made once
    PointTexts m_point;
};
