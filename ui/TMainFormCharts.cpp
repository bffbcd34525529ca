// The configuration window's switching-point charts, fed from its configuration model.
#include "ui/Globals.h"
#include "base/Strings.h"
#include "ui/ModelBinding.h"
#include "ui/TIntroForm.h"
#include "charts/SwitchingCharts.h"
#include "ui/TMainForm.h"

namespace {
using config::itemId;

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
    in.leds = {sheetVisible(TabSheetLED1), v(itemId("FloatSpinEdit_r_min")), v(itemId("FloatSpinEdit_r_max")),
               v(itemId("FloatSpinEdit_gr_min")), v(itemId("FloatSpinEdit_gr_max"))};
    in.relais = {sheetVisible(TabSheetRelais1), index(itemId("CB_relias_quelle")), index(itemId("CB_relais_funktion")),
                 v(itemId("FloatSpinEdit_relais_min")), v(itemId("FloatSpinEdit_relais_max")),
                 on(itemId("CB_Relais_Invert"))};
    in.opto1 = {sheetVisible(TabSheetOpto1), index(itemId("CB_opto_quelle_1")), index(itemId("CB_opto1_funktion")),
                v(itemId("FloatSpinEdit_opto_min_1")), v(itemId("FloatSpinEdit_opto_max_1")),
                on(itemId("CB_Opto1_Invert"))};
    in.opto2 = {sheetVisible(TabSheetOpto2), index(itemId("CB_opto_quelle_2")), index(itemId("CB_opto2_funktion")),
                v(itemId("FloatSpinEdit_opto_min_2")), v(itemId("FloatSpinEdit_opto_max_2")),
                on(itemId("CB_Opto2_Invert"))};
    in.piezo = {sheetVisible(TabSheetPiezo), on(itemId("cbPiezoAktiv")), v(itemId("FloatSpinEdit_piezo_min")),
                v(itemId("FloatSpinEdit_piezo_max"))};
    in.analog1 = {sheetVisible(TabSheetAnalog1), index(itemId("CB_analog1_quelle")), index(itemId("CB_Analog1Out"))};
    in.analog2 = {sheetVisible(TabSheetAnalog2), index(itemId("CB_analog2_quelle")), index(itemId("CB_Analog2Out"))};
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
                    {LiveConductivity, LiveTemperature, m_model.range().unitFactor, m_model.range().fullScale,
                     IntroForm->Session->reportedCode() != SelectedDeviceCode});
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
    m_binding->push();
}
