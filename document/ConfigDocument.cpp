/*
 * Implements the windowless configuration document. The constructor creates the undo keeper over
 * this same model and forwards its restored and clean-state signals, so windows follow undo and
 * the saved state through this object alone. Device state, source, forced outputs and loop checks
 * are plain state here, and each change is announced by its own signal. Loop-check phases depend
 * on call order: deviceConnected clears the written flag, keepDeviceState with Written sets it,
 * and checks kept after that count as left rather than found.
 */
#include "document/ConfigDocument.h"

#include <QDir>
#include <QUndoStack>

#include "base/Messages.h"
#include "config/ConfigChanges.h"
#include "document/ConfigUndo.h"

ConfigDocument::ConfigDocument(std::function<int()> code, QObject* parent)
    : QObject(parent), m_deviceCode(std::move(code))
{
    // The lambda asks this document at each call, so a restored step gets the type selected at
    // that moment, not the one selected at construction.
    m_undo = new ConfigUndo(this, m_model, [this] { return deviceCode(); });
    connect(m_undo, &ConfigUndo::restored, this, &ConfigDocument::modelRestored);
    connect(m_undo->stack(), &QUndoStack::cleanChanged, this, &ConfigDocument::savedChanged);
}

ConfigDocument::~ConfigDocument() = default;

const ConfigDocument::DeviceState* ConfigDocument::deviceStateOf(const config::DeviceTypeInfo* type) const
{
    // A state fits a type only when its sheets equal the type's sheets; without a type or without
    // a state the result is null.
    return m_deviceState && type && m_deviceState->configuration.sheets() == type->sheets ? &*m_deviceState : nullptr;
}

void ConfigDocument::keepDeviceState(config::HistoryDirection direction, const QTime& at)
{
    // The model is copied into the state, so later edits leave what the device holds unchanged.
    m_deviceState = DeviceState{m_model, direction, at};
    if (direction == config::HistoryDirection::Written)
        m_writtenSinceConnect = true;
    emit deviceStateChanged();
}

bool ConfigDocument::unsaved() const { return m_undo->dirty(); }

void ConfigDocument::recordLoaded(const QString& stepText, bool saved) { m_undo->recordStep(stepText, saved); }

void ConfigDocument::markSaved() { m_undo->markSaved(); }

void ConfigDocument::setFileName(const QString& name)
{
    m_fileName = name;
    m_historyEntry.clear();
    emit sourceChanged();
}

void ConfigDocument::setHistoryEntry(const QString& entryName)
{
    m_fileName.clear();
    m_historyEntry = entryName;
    emit sourceChanged();
}

QString ConfigDocument::sourceName() const
{
    // setFileName and setHistoryEntry each clear the other, so the history entry names the source
    // only while no file is set.
    if (m_fileName.isEmpty() && !m_historyEntry.isEmpty())
        return ms(Ms::historysource).arg(m_historyEntry);
    return QDir::toNativeSeparators(m_fileName);
}

void ConfigDocument::outputSent(const config::OutputEffect& effect)
{
    m_forced.sent(effect);
    emit forcedOutputsChanged();
}

void ConfigDocument::acknowledgeOutput(const config::OutputEffect& effect)
{
    m_forced.acknowledged(effect);
    emit forcedOutputsChanged();
    emit outputAcknowledged(effect);
}

config::ForcedOutputs ConfigDocument::forgetForcedOutputs()
{
    // The forced outputs are left empty, and the signal fires only if something had been forced,
    // so a second call stays silent.
    const config::ForcedOutputs forgotten = std::exchange(m_forced, {});
    if (forgotten.any())
        emit forcedOutputsChanged();
    return forgotten;
}

void ConfigDocument::deviceConnected()
{
    m_writtenSinceConnect = false;
    m_loopChecks = {};
}

bool ConfigDocument::keepLoopCheck(config::LoopCheck check)
{
    const int code = deviceCode();
    // Records from another device type are dropped before this check is kept.
    if (code != m_loopCheckCode) {
        m_loopChecks = {};
        m_loopCheckCode = code;
    }
    // The phase is set here and overrides whatever phase the caller put into the check.
    check.phase = m_writtenSinceConnect ? config::LoopCheckPhase::AsLeft : config::LoopCheckPhase::AsFound;
    // When config::keepLoopCheck refuses the check, nothing is emitted.
    if (!config::keepLoopCheck(m_loopChecks, check))
        return false;
    emit loopCheckRecorded(code, check);
    return true;
}

std::vector<config::ItemId> ConfigDocument::nonDefaultItems()
{
    const int code = deviceCode();
    auto at = m_defaults.find(code);
    // Defaults are built once per code and then reused: the first call for code 5 builds
    // typeDefaults(5), and every later call for code 5 takes it from the map.
    if (at == m_defaults.end())
        at = m_defaults.emplace(code, config::typeDefaults(code)).first;
    return config::nonDefaultItems(m_model, at->second);
}
