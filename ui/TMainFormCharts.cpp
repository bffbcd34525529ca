// The configuration window's switching-point charts, fed from its configuration model.
#include "base/Strings.h"
#include "ui/ModelBinding.h"
#include "link/DeviceSession.h"
#include "charts/SwitchingCharts.h"
#include "ui/ConfigUndo.h"
#include "ui/TMainForm.h"

namespace {
namespace ids = config::ids;

ChartColours panelColours(const config::PanelColours& c)
{
    return {ColourToQColor(c.led1),  ColourToQColor(c.led2),  ColourToQColor(c.relay),
            ColourToQColor(c.opto1), ColourToQColor(c.opto2), ColourToQColor(c.piezo),
            ColourToQColor(c.analog1), ColourToQColor(c.analog2)};
}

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
    if (--m_window->m_chartBatch == 0 && m_window->m_chartsStale) {
        m_window->m_chartsStale = false;
        m_window->DrawSwitchingCharts();
        m_window->DrawLiveMarkers();
    }
}

void TMainForm::DrawSwitchingCharts()
{
    if (m_chartBatch > 0) {
        m_chartsStale = true;
        return;
    }
    const config::ConfigModel& m = m_model;
    const auto v = [&m](config::ItemId id) { return m.value(id); };
    const auto index = [&m](config::ItemId id) { return static_cast<int>(m.value(id)); };
    const auto on = [&m](config::ItemId id) { return m.value(id) != 0; };
    charts::ChartInputs in;
    in.leds = {sheetVisible(TabSheetLED1), v(ids::kRedFrom), v(ids::kRedTo),
               v(ids::kGreenFrom), v(ids::kGreenTo)};
    in.relais = {sheetVisible(TabSheetRelais1), index(ids::kRelaySource), index(ids::kRelayFunction),
                 v(ids::kRelayFrom), v(ids::kRelayTo),
                 on(ids::kRelayInvert)};
    in.opto1 = {sheetVisible(TabSheetOpto1), index(ids::kOpto1.source), index(ids::kOpto1.function),
                v(ids::kOpto1.from), v(ids::kOpto1.to),
                on(ids::kOpto1.invert)};
    in.opto2 = {sheetVisible(TabSheetOpto2), index(ids::kOpto2.source), index(ids::kOpto2.function),
                v(ids::kOpto2.from), v(ids::kOpto2.to),
                on(ids::kOpto2.invert)};
    in.piezo = {sheetVisible(TabSheetPiezo), on(ids::kPiezoActive), v(ids::kPiezoFrom),
                v(ids::kPiezoTo)};
    in.analog1 = {sheetVisible(TabSheetAnalog1), index(ids::kAnalog1Source), index(ids::kAnalog1Out)};
    in.analog2 = {sheetVisible(TabSheetAnalog2), index(ids::kAnalog2Source), index(ids::kAnalog2Out)};
    in.rangeFullScale = m.range().fullScale;
    drawSwitchingCharts(*LFChart, *TempChart, in, panelColours(m.colours()));
}

void TMainForm::DrawLiveMarkers()
{
    if (m_chartBatch > 0) {
        m_chartsStale = true;
        return;
    }
    drawLiveMarkers(*LFChart, *TempChart,
                    {Session->liveConductivity(), Session->liveTemperature(), m_model.range().unitFactor,
                     m_model.range().fullScale, Session->reportedCode() != Session->selectedCode()});
}

void TMainForm::fitConductivityAxis()
{
    ::fitConductivityAxis(*LFChart, m_model.range().fullScale, toQString(m_model.range().unit));
}

void TMainForm::ColorPanelClick(TPanel* panel)
{
    if (ColorDialog1)
        if (const auto c = ColorDialog1())
            if (config::ColourValue* colour = colourOf(this, panel))
                *colour = QColorToColour(*c);
    m_undo->recordColour();
    m_binding->push();
}
