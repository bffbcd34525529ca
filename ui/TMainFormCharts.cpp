// The configuration window's switching-point charts, fed from its configuration model.
#include "base/Strings.h"
#include "ui/ModelBinding.h"
#include "link/DeviceSession.h"
#include "charts/SwitchingCharts.h"
#include "document/ConfigUndo.h"
#include "ui/TMainForm.h"

namespace {

/* The panels whose colour the user chooses, and where the model keeps it. */
config::ColourValue* colourOf(TMainForm* w, const TPanel* panel)
{
    config::PanelColours& c = w->model().colours();
    const std::pair<const TPanel*, config::ColourValue*> panels[] = {
        {w->ColorPanelLED1, &c.led1},   {w->ColorPanelLED2, &c.led2},   {w->ColorPanelRelais, &c.relay},
        {w->ColorPanelOpto1, &c.opto1}, {w->ColorPanelOpto2, &c.opto2}, {w->ColorPanelPiezo, &c.piezo},
        {w->ColorPanelAnalog1, &c.analog1}, {w->ColorPanelAnalog2, &c.analog2}};
    for (const auto& [p, colour] : panels)
        if (p == panel)
            return colour;
    return nullptr;
}
} // namespace

TMainForm::ChartBatch::~ChartBatch()
{
    // Only the end of the outermost batch redraws, and only if a draw was deferred during it. For
    // example, with nested batches the count goes 1→2; the inner end drops it to 1 and draws
    // nothing, and the outer end drops it to 0 and draws once.
    if (--m_window->m_chartBatch == 0 && m_window->m_chartsStale) {
        m_window->m_chartsStale = false;
        m_window->DrawSwitchingCharts();
        m_window->DrawLiveMarkers();
    }
}

void TMainForm::DrawSwitchingCharts()
{
    // Inside a batch the draw is only marked as stale. ChartBatch's destructor later does both
    // draws together.
    if (m_chartBatch > 0) {
        m_chartsStale = true;
        return;
    }
    drawSwitchingCharts(*LFChart, *TempChart, {model().items(), model().sheets(), model().range().fullScale});
}

void TMainForm::DrawLiveMarkers()
{
    if (m_chartBatch > 0) {
        m_chartsStale = true;
        return;
    }
    // The last field is true while the device reports a code other than the selected one.
    drawLiveMarkers(*LFChart, *TempChart,
                    {Session->liveConductivity(), Session->liveTemperature(), model().range().unitFactor,
                     model().range().fullScale, Session->reportedCode() != Session->selectedCode()});
}

void TMainForm::fitConductivityAxis()
{
    ::fitConductivityAxis(*LFChart, model().range().fullScale, toQString(model().range().unit));
}

void TMainForm::ColorPanelClick(TPanel* panel)
{
    // Each nested check can end the chain. With no dialog set, a cancelled choice, or a panel that
    // colourOf does not list, the model colour stays as it was.
    if (ColorDialog1)
        if (const auto c = ColorDialog1())
            if (config::ColourValue* colour = colourOf(this, panel))
                *colour = QColorToColour(*c);
    // The undo record and the push to the controls run in every case.
    undo()->recordColour();
    m_binding->push();
}
