#pragma once
/// Undo and redo of a configuration document, and whether its configuration is saved.
///
/// Every step is a pair of snapshots of the configuration model, before and after: a user's change of
/// an item with all that its rules did (a range change that clamped thresholds is one step), a colour
/// chosen, a loaded file, a configuration read from the device. Undoing puts the snapshot back into
/// the model and says so (restored), so that a window shows it. The calibration values of the fine-tuning windows are no part of it:
/// they stay as they are.
///
/// The configuration is saved when the stack stands at its clean index: set when a file is loaded or
/// saved, a configuration read or a written one acknowledged. Undoing back to that step is saved again.
#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>

#include "config/ConfigChanges.h"
#include "config/ConfigModel.h"

class ConfigUndo : public QObject {
    Q_OBJECT
public:
    /// deviceCode tells the device type selected now (an undone step of another type gets its sheets).
    ConfigUndo(QObject* parent, config::ConfigModel& model, std::function<int()> deviceCode);
    /// Taken down with its document: the stack's last signals reach nothing.
    ~ConfigUndo() override;

    QUndoStack* stack() { return &m_stack; }
    /// Whether the configuration differs from the one last loaded, saved, read or written.
    bool dirty() const { return !m_stack.isClean(); }

    /// A step for the change the program just made to the model (a loaded file, a read configuration),
    /// before the model is pushed. saved: the result counts as saved.
    void recordStep(const QString& text, bool saved);
    /// A change of colour, made to the model by the window.
    void recordColour();
    /// The configuration as it stands now counts as saved.
    void markSaved() { m_stack.setClean(); }
    /// Back to the saved configuration if the stack still holds it; false when it does not.
    bool revertToSaved();

    /// A user's change of an item reached the model (its rules run). typed: a value being typed or
    /// stepped, which merges with the item's previous typed change.
    void userEdited(config::ItemId id, bool typed);
    /// The model as it stands is the ground the next step starts from (shown after a change the
    /// program made without a step: a type's sheets, a range applied on opening, a calibration value).
    void modelShown() { m_committed = m_model; }

signals:
    /// A range change was recorded as step `index` (the stack's index after it) with these effects.
    void rangeChanged(const config::RangeEffects& effects, int index);
    /// An undone or redone step was put back into the model.
    void restored();

private:
    friend class ConfigStep;
    void push(const QString& text, int mergeId);
    void restore(const config::ConfigModel& snapshot);

    config::ConfigModel& m_model;
    std::function<int()> m_deviceCode;
    config::ConfigModel m_committed;   ///< the model as the last step or program change left it
    QUndoStack m_stack;
};
