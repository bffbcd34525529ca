// The configuration window's safety net: undo and redo, the "*" of unsaved changes and the question
// before they are left, the marks of non-default values, and the notices of what a range change or
// a loaded file did.
#include <QFont>
#include <QMenuBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/ItemTexts.h"
#include "base/Messages.h"
#include "base/NumberFormat.h"
#include "base/Settings.h"
#include "config/ConfigChanges.h"
#include "link/DeviceSession.h"
#include "document/ConfigUndo.h"
#include "ui/ModelBinding.h"
#include "ui/NoticeBar.h"
#include "ui/TMainForm.h"

namespace {
// Property name holding the undo stack index a notice belongs to; the indexChanged handler
// compares against it, so a notice lasts only while the stack stays at that step.
constexpr char kNoticeStep[] = "noticeStep";
// Property name recording whether a control is currently styled as non-default, so
// markNonDefaultValues restyles only controls whose state changes.
constexpr char kNonDefault[] = "nonDefault";

int decimalsOf(config::ItemId id)
{
    // An id with no row in kProgramItems gives 0 decimals, so its values print as whole numbers.
    const config::ConfigItem* row = config::kProgramItems.row(id);
    return row ? row->decimals : 0;
}
} // namespace

void TMainForm::setUpUndo()
{
    ConfigUndo* undo = &m_document->undo();
    QUndoStack* stack = undo->stack();
    /* The window's edits become steps; an undone step is shown, and what the window shows is the
       ground the next step starts from. */
    connect(m_binding, &ModelBinding::edited, undo, &ConfigUndo::userEdited);
    connect(m_binding, &ModelBinding::pushed, undo, &ConfigUndo::modelShown);
    connect(m_document, &ConfigDocument::modelRestored, m_binding, [this] { m_binding->push(false, true); });
    // Called once here so the first edit has a shown state to start from before any push has
    // happened.
    undo->modelShown();

    Notice = new NoticeBar(centralWidget());
    // The notice bar goes to the top only when the central layout is a QVBoxLayout; otherwise it
    // is parented but placed in no layout.
    if (auto* root = qobject_cast<QVBoxLayout*>(centralWidget()->layout()))
        root->insertWidget(0, Notice);

    QMenu* edit = menuBar()->addMenu(QString());
    // The title is left empty here; retranslateUndo finds the menu by this object name to set it,
    // so the two names must match.
    edit->setObjectName(QStringLiteral("Bearbeiten1"));
    Rueckgaengig1 = edit->addAction(QString());
    Rueckgaengig1->setShortcut(QKeySequence::Undo);
    // Both actions start disabled; the canUndoChanged and canRedoChanged connections below enable
    // them as steps appear.
    Rueckgaengig1->setEnabled(false);
    Wiederholen1 = edit->addAction(QString());
    // Ctrl+Y comes first, then the platform's redo bindings that are not already listed, so a
    // platform that also binds Ctrl+Y does not get it twice.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(k))
            redoKeys << k;
    Wiederholen1->setShortcuts(redoKeys);
    Wiederholen1->setEnabled(false);
    edit->addSeparator();
    NichtStandard1 = edit->addAction(QString());
    NichtStandard1->setCheckable(true);
    // The checked state is set before the toggled connection below exists, so startup neither
    // writes the setting back nor triggers marking.
    NichtStandard1->setChecked(settings::markNonDefault());
    // Runs after Notice and all three actions exist, since it sets texts on each of them.
    retranslateUndo();

    connect(Rueckgaengig1, &QAction::triggered, stack, &QUndoStack::undo);
    connect(Wiederholen1, &QAction::triggered, stack, &QUndoStack::redo);
    connect(stack, &QUndoStack::canUndoChanged, Rueckgaengig1, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, Wiederholen1, &QAction::setEnabled);
    connect(m_document, &ConfigDocument::savedChanged, this, [this](bool saved) { setWindowModified(!saved); });
    connect(stack, &QUndoStack::indexChanged, this, [this](int index) {
        /* A notice tells of one step; any other step makes it stale. */
        if (!Notice->isHidden() && Notice->property(kNoticeStep).toInt() != index)
            Notice->dismiss();
    });
    connect(undo, &ConfigUndo::rangeChanged, this, &TMainForm::showRangeEffects);
    connect(NichtStandard1, &QAction::toggled, this, [this](bool on) {
        settings::setMarkNonDefault(on);
        markNonDefaultValues();
    });
    // After every push to the window, the marks are recomputed against the document's current
    // non-default items.
    connect(m_binding, &ModelBinding::pushed, this, &TMainForm::markNonDefaultValues);
}

void TMainForm::retranslateUndo()
{
    if (auto* edit = menuBar()->findChild<QMenu*>(QStringLiteral("Bearbeiten1")))
        edit->setTitle(ms(Ms::editmenu));
    Rueckgaengig1->setText(ms(Ms::undo));
    Wiederholen1->setText(ms(Ms::redo));
    NichtStandard1->setText(ms(Ms::marknondefault));
    Notice->setButtonTexts(ms(Ms::undonotice), ms(Ms::closenotice));
}

bool TMainForm::ConfirmUnsavedChanges()
{
    // Once the user has chosen to discard, m_discardAccepted stays set, so later calls let the
    // window go without asking again.
    if (!m_document->unsaved() || m_discardAccepted)
        return true;
    switch (AskSaveDiscardCancel(ms(Ms::savechanges), ms(Ms::unsaved), ms(Ms::save), ms(Ms::discard), ms(Ms::cancel))) {
    case Answer::Yes: return saveBeforeLeaving();
    case Answer::No: m_discardAccepted = true; return true;
    case Answer::Cancel: break;
    }
    return false;
}

bool TMainForm::saveBeforeLeaving()
{
    if (m_document->fileName().isEmpty())
        Speichernunter1Click();
    else
        Speichern1Click();
    // If Save As is cancelled or saving fails, the document stays unsaved and false is returned,
    // which stops the leaving.
    return !m_document->unsaved();
}

void TMainForm::ShowMissingSections(const config::DeviceTypeInfo& type, std::string_view fileBytes)
{
    const QString note = missingSectionsNote(type, fileBytes);
    if (note.isEmpty())
        return;
    Notice->showNotice(note);
    // This notice has no undo button; recording the current index makes the next undo, redo or
    // edit dismiss it.
    Notice->setProperty(kNoticeStep, undo()->stack()->index());
}

void TMainForm::showRangeEffects(const config::RangeEffects& effects, int stepIndex)
{
    QStringList parts;
    if (!effects.unitChanged.empty()) {
        QStringList names;
        for (config::ItemId id : effects.unitChanged)
            names << itemCaption(id);
        parts << ms(Ms::rangeunit).arg(joinedList(names), QString::fromStdString(effects.toUnit),
                                       QString::fromStdString(effects.fromUnit));
    }
    if (!effects.clamped.empty()) {
        QStringList clamped;
        for (const config::ClampedItem& c : effects.clamped)
            clamped << QStringLiteral("%1 (%2 → %3)").arg(itemCaption(c.item), formatFixed(c.before, decimalsOf(c.item)),
                                                         formatFixed(c.after, decimalsOf(c.item)));
        parts << ms(Ms::rangeclamped).arg(clamped.join(QStringLiteral(", ")));
    }
    if (parts.isEmpty())
        return;
    Notice->showNotice(parts.join(QLatin1Char(' ')), ms(Ms::undonotice), [this, stepIndex] {
        // Undoes only while the stack is still at the range change's step; after other steps the
        // button does nothing instead of undoing an unrelated edit.
        if (undo()->stack()->index() == stepIndex)
            undo()->stack()->undo();
    });
    Notice->setProperty(kNoticeStep, stepIndex);
}

void TMainForm::markNonDefaultValues()
{
    std::vector<bool> marked(config::kModelItemCount, false);
    // With the action missing or unchecked, every entry stays false, so the loop below clears all
    // existing marks.
    if (NichtStandard1 && NichtStandard1->isChecked()) {
        for (config::ItemId id : m_document->nonDefaultItems())
            if (id < marked.size())
                marked[id] = true;
    }
    for (config::ItemId id = 0; id < config::kModelItemCount; ++id) {
        QWidget* c = ItemControl(id);
        // Items without a control, and controls already in the wanted state, are left untouched.
        if (!c || c->property(kNonDefault).toBool() == marked[id])
            continue;
        c->setProperty(kNonDefault, static_cast<bool>(marked[id]));
        QFont f = c->font();
        f.setBold(marked[id]);
        f.setUnderline(marked[id]);
        c->setFont(f);
    }
}
