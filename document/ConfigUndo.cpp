#include "document/ConfigUndo.h"

#include <QUndoCommand>

#include "base/ItemTexts.h"
#include "base/Messages.h"

namespace {
/* Typed changes of one item in a row merge into one step; picks and checks never merge. */
constexpr int kNoMerge = -1;
constexpr int kUndoLimit = 500;
} // namespace

/// One step: the model before and after. Pushing it does not apply it again.
class ConfigStep : public QUndoCommand {
public:
    ConfigStep(ConfigUndo& owner, const QString& text, config::ConfigModel before, config::ConfigModel after, int mergeId)
        : QUndoCommand(text), m_owner(owner), m_before(std::move(before)), m_after(std::move(after)), m_mergeId(mergeId)
    {
    }

    void undo() override { m_owner.restore(m_before); }
    void redo() override
    {
        if (m_pushed)
            m_owner.restore(m_after);
        m_pushed = true;
    }
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const ConfigStep*>(other);
        m_after = next->m_after;
        /* Typed back to where it was: the step is no step. */
        setObsolete(config::sameConfiguration(m_before.items(), m_after.items()));
        return true;
    }

private:
    ConfigUndo& m_owner;
    config::ConfigModel m_before;
    config::ConfigModel m_after;
    int m_mergeId;
    bool m_pushed = false;
};

ConfigUndo::ConfigUndo(QObject* parent, config::ConfigModel& model, std::function<int()> deviceCode)
    : QObject(parent), m_model(model), m_deviceCode(std::move(deviceCode)), m_committed(model)
{
    m_stack.setUndoLimit(kUndoLimit);
}

ConfigUndo::~ConfigUndo() { m_stack.blockSignals(true); }

void ConfigUndo::push(const QString& text, int mergeId)
{
    if (config::sameConfiguration(m_committed.items(), m_model.items())) {
        m_committed = m_model;
        return;
    }
    m_stack.push(new ConfigStep(*this, text, m_committed, m_model, mergeId));
    m_committed = m_model;
}

void ConfigUndo::userEdited(config::ItemId id, bool typed)
{
    if (!config::isConfigurationItem(id)) {
        m_committed = m_model;
        return;
    }
    const config::ConfigModel before = m_committed;
    const int indexBefore = m_stack.index();
    push(ms(Ms::stepedit).arg(itemCaption(id)), typed ? static_cast<int>(id) : kNoMerge);
    if ((id == config::ids::kRange || id == config::ids::kRange1S) && m_stack.index() != indexBefore)
        emit rangeChanged(config::rangeChangeEffects(before, m_model), m_stack.index());
}

void ConfigUndo::recordStep(const QString& text, bool saved)
{
    push(text, kNoMerge);
    if (saved)
        m_stack.setClean();
}

void ConfigUndo::recordColour() { push(ms(Ms::stepcolour), kNoMerge); }

bool ConfigUndo::revertToSaved()
{
    if (m_stack.cleanIndex() < 0)
        return false;
    m_stack.setIndex(m_stack.cleanIndex());
    return true;
}

void ConfigUndo::restore(const config::ConfigModel& snapshot)
{
    config::ConfigModel next = snapshot;
    for (config::ItemId id = 0; id < config::kModelItemCount; ++id)
        if (!config::isConfigurationItem(id))
            next.set(id, m_model.value(id));
    /* A step taken under another device type: its values with the sheets and range of this one. */
    if (next.sheets() != m_model.sheets())
        next.start(m_deviceCode());
    m_model = next;
    emit restored();
}
