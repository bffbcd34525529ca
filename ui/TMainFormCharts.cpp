// The configuration window's switching-point charts, fed from its controls.
#include "ui/Globals.h"
#include "ui/TIntroForm.h"
#include "charts/SwitchingCharts.h"
#include "ui/TMainForm.h"

namespace {
ChartColours panelColours(const TMainForm* w)
{
    return {w->ColorPanelLED1->Color(),  w->ColorPanelLED2->Color(),  w->ColorPanelRelais->Color(),
            w->ColorPanelOpto1->Color(), w->ColorPanelOpto2->Color(), w->ColorPanelPiezo->Color(),
            w->ColorPanelAnalog1->Color(), w->ColorPanelAnalog2->Color()};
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
    charts::ChartInputs in;
    in.leds = {sheetVisible(TabSheetLED1), FloatSpinEdit_r_min->value(), FloatSpinEdit_r_max->value(),
               FloatSpinEdit_gr_min->value(), FloatSpinEdit_gr_max->value()};
    in.relais = {sheetVisible(TabSheetRelais1), CB_relias_quelle->currentIndex(), CB_relais_funktion->currentIndex(),
                 FloatSpinEdit_relais_min->value(), FloatSpinEdit_relais_max->value(), CB_Relais_Invert->isChecked()};
    in.opto1 = {sheetVisible(TabSheetOpto1), CB_opto_quelle_1->currentIndex(), CB_opto1_funktion->currentIndex(),
                FloatSpinEdit_opto_min_1->value(), FloatSpinEdit_opto_max_1->value(), CB_Opto1_Invert->isChecked()};
    in.opto2 = {sheetVisible(TabSheetOpto2), CB_opto_quelle_2->currentIndex(), CB_opto2_funktion->currentIndex(),
                FloatSpinEdit_opto_min_2->value(), FloatSpinEdit_opto_max_2->value(), CB_Opto2_Invert->isChecked()};
    in.piezo = {sheetVisible(TabSheetPiezo), cbPiezoAktiv->isChecked(), FloatSpinEdit_piezo_min->value(),
                FloatSpinEdit_piezo_max->value()};
    in.analog1 = {sheetVisible(TabSheetAnalog1), CB_analog1_quelle->currentIndex(), CB_Analog1Out->currentIndex()};
    in.analog2 = {sheetVisible(TabSheetAnalog2), CB_analog2_quelle->currentIndex(), CB_Analog2Out->currentIndex()};
    in.rangeFullScale = RangeFullScale;
    drawSwitchingCharts(*LFChart, *TempChart, in, panelColours(this));
}

void TMainForm::DrawLiveMarkers()
{
    if (m_chartBatch > 0) {
        m_chartsStale = true;
        UpdateAnalogScaleLabels();
        return;
    }
    drawLiveMarkers(*LFChart, *TempChart,
                    {LiveConductivity, LiveTemperature, RangeUnitFactor, RangeFullScale,
                     IntroForm->Session->reportedCode() != SelectedDeviceCode});
    UpdateAnalogScaleLabels();
}

void TMainForm::fitConductivityAxis() { ::fitConductivityAxis(*LFChart, RangeFullScale); }

void TMainForm::ColorPanelClick(TPanel* panel)
{
    if (ColorDialog1)
        if (const auto c = ColorDialog1())
            panel->setColor(*c);
    DrawSwitchingCharts();
}
