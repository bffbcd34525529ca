// The configuration window adapting itself: its routines run on the configuration model and the
// binding shows the result (sheets per device type, the measuring range and what depends on it);
// the translated lists and the window's handlers.
#include <QAction>

#include "base/ItemTexts.h"
#include "ui/ModelBinding.h"
#include "ui/TMainForm.h"
#include "link/DeviceSession.h"

namespace {
// Replaces a combo box's entries while its signals are blocked, so clearing and refilling reach no
// listener; a null box, as qobject_cast gives for a control that is not a combo box, is skipped.
void fill(QComboBox* box, const QStringList& items)
{
    if (!box)
        return;
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
}
} // namespace

int TMainForm::cellMultiplier() const { return model().cellMultiplier(); }

// m_binding is created here, so PushModel, AttachItemControls, ItemControl and the Apply routines
// may only run after this method.
void TMainForm::connectHandlers()
{
    /* The configuration items' controls talk to the model; the binding pushes what follows. */
    m_binding = new ModelBinding(this, model(), {[this] { fitConductivityAxis(); }, [this] {
                                                     DrawSwitchingCharts();
                                                     DrawLiveMarkers();
                                                 }});
    m_binding->attach(this);
    setUpUndo();
    SkipHiddenTabs(ColorPanelOC1);
    connect(BtnLesen, &QPushButton::clicked, this, &TMainForm::BtnLesenClick);
    connect(BtnSchreiben, &QPushButton::clicked, this, &TMainForm::BtnSchreibenClick);
    connect(BtnDrucken, &QPushButton::clicked, this, [this] {
        if (OnDruckenClick)
            OnDruckenClick();
    });
    connect(BtnReportEdit, &QToolButton::clicked, this, [this] {
        if (OnReportEditClick)
            OnReportEditClick();
    });
    connect(Button1, &QPushButton::clicked, this, &TMainForm::logWindowRequested);
    // Button5 and Button8 both open the cell constant window through Button5Click.
    for (QPushButton* b : {Button5, Button8})
        connect(b, &QPushButton::clicked, this, &TMainForm::Button5Click);
    connect(Button7, &QPushButton::clicked, this, &TMainForm::Button7Click);
    // Builds the loop check window, the hand-back of forced outputs and the status bar note that
    // showForcedOutputs writes to.
    connectOutputTests();
    subscribeReplies();
    connect(Beenden1, &QAction::triggered, this, &QWidget::close);
    connect(ffnen1, &QAction::triggered, this, &TMainForm::ffnen1Click);
    connect(Speichern1, &QAction::triggered, this, &TMainForm::Speichern1Click);
    connect(Speichernunter1, &QAction::triggered, this, &TMainForm::Speichernunter1Click);
    // Each panel captures itself, so ColorPanelClick learns which panel was clicked.
    for (TPanel* p : {ColorPanelLED1, ColorPanelLED2, ColorPanelAnalog1, ColorPanelAnalog2})
        p->OnClick = [this, p] { ColorPanelClick(p); };
}

void TMainForm::PushModel(bool withPage, bool fitAxis) { m_binding->push(withPage, fitAxis); }

void TMainForm::AttachItemControls(QWidget* window) { m_binding->attach(window); }

QWidget* TMainForm::ItemControl(config::ItemId id) const { return m_binding->control(id); }

void TMainForm::ShowDeviceTabs()
{
    model().showDeviceTabs(Session->selectedCode());
    // The first argument is PushModel's withPage, so the sheets chosen for the selected device
    // code are shown.
    m_binding->push(true);
}

void TMainForm::ApplyMeasuringRange()
{
    model().applyMeasuringRange();
    // The second argument is PushModel's fitAxis, asked for because the measuring range changed.
    m_binding->push(false, true);
}

void TMainForm::ApplyOptoLimits()
{
    model().applyOptoLimits();
    m_binding->push();
}

void TMainForm::ApplyRangeAndDraw() { ApplyMeasuringRange(); }

void TMainForm::UpdateAnalogScaleLabels() { m_binding->push(); }

// Only items with choice texts are refilled, in the current language; a control that is not a
// combo box is left alone.
void TMainForm::RefillTranslatedLists()
{
    /* The lists take their selection from the model again. */
    for (config::ItemId id = 0; id < config::kItems.size(); ++id)
        if (!config::kItems[id].choices.texts.empty())
            fill(qobject_cast<QComboBox*>(ItemControl(id)), itemChoiceTexts(id));
    // The refill leaves the boxes without their selection; this push sets it from the model again.
    m_binding->push();
}
