// The configuration window adapting itself: sheets per device type, the measuring range and what
// depends on it, the translated lists, and the change handlers.
#include <QAction>

#include "ui/Globals.h"
#include "ui/TIntroForm.h"
#include "base/Texts.h"
#include "config/Conversion.h"
#include "config/DeviceTypes.h"
#include "config/Ranges.h"
#include "ui/TLogForm.h"
#include "ui/TAbgleichForms.h"
#include "ui/TMainForm.h"

namespace {
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

void fill(QComboBox* box, const QStringList& items, int index)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(index < box->count() ? index : -1);
}

void showAll(std::initializer_list<QWidget*> widgets, bool visible)
{
    for (QWidget* w : widgets)
        w->setVisible(visible);
}
} // namespace

int TMainForm::cellMultiplier() const
{
    if (!sheetVisible(TabSheetConfig))
        return 1;
    return RB_ZK_001->isChecked() ? 100 : RB_ZK_01->isChecked() ? 10 : 1;
}

std::int32_t ToDeviceValue(double value)
{
    const auto form = MainForm->sheetVisible(MainForm->TabSheetConfig) ? config::HeaderForm::Standard
                                                                        : config::HeaderForm::OneS;
    return config::toDeviceValue(value, RangeUnitFactor, form, MainForm->cellMultiplier());
}

double FromDeviceValue(std::int32_t raw)
{
    const auto form = MainForm->sheetVisible(MainForm->TabSheetConfig) ? config::HeaderForm::Standard
                                                                        : config::HeaderForm::OneS;
    return config::fromDeviceValue(raw, RangeUnitFactor, form, MainForm->cellMultiplier());
}

void TMainForm::connectHandlers()
{
    const auto onUser = [this](QComboBox* box, void (TMainForm::*handler)()) {
        connect(box, &QComboBox::activated, this, handler);
    };
    onUser(CB_Messbereich, &TMainForm::ApplyMeasuringRange);
    onUser(CB_Messbereich_1S, &TMainForm::ApplyMeasuringRange);
    onUser(CB_relias_quelle, &TMainForm::ApplyMeasuringRange);
    onUser(CB_opto_quelle_1, &TMainForm::ApplyMeasuringRange);
    onUser(CB_opto_quelle_2, &TMainForm::ApplyMeasuringRange);
    onUser(CB_relais_funktion, &TMainForm::ApplyRangeAndDraw);
    for (QComboBox* box : {CB_opto1_funktion, CB_opto2_funktion})
        connect(box, &QComboBox::activated, this, [this] {
            ApplyMeasuringRange();
            DrawSwitchingCharts();
        });
    for (QComboBox* box : {CB_analog1_quelle, CB_analog2_quelle})
        connect(box, &QComboBox::activated, this, [this] {
            DrawSwitchingCharts();
            UpdateAnalogScaleLabels();
        });
    onUser(CB_Analog1Out, &TMainForm::DrawSwitchingCharts);
    onUser(CB_Analog2Out, &TMainForm::DrawSwitchingCharts);
    for (QRadioButton* b : {RB_ZK_1, RB_ZK_01, RB_ZK_001})
        connect(b, &QRadioButton::clicked, this, &TMainForm::ApplyMeasuringRange);
    for (QCheckBox* c : {CB_Relais_Invert, CB_Opto1_Invert, CB_Opto2_Invert, cbPiezoAktiv})
        connect(c, &QCheckBox::toggled, this, &TMainForm::DrawSwitchingCharts);
    for (QDoubleSpinBox* e : {FloatSpinEdit_r_min, FloatSpinEdit_r_max, FloatSpinEdit_gr_min, FloatSpinEdit_gr_max,
                              FloatSpinEdit_relais_min, FloatSpinEdit_relais_max, FloatSpinEdit_opto_min_1,
                              FloatSpinEdit_opto_max_1, FloatSpinEdit_opto_min_2, FloatSpinEdit_opto_max_2,
                              FloatSpinEdit_piezo_min, FloatSpinEdit_piezo_max})
        connect(e, &QDoubleSpinBox::valueChanged, this, &TMainForm::DrawSwitchingCharts);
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
    connect(Button1, &QPushButton::clicked, this, [] { LogForm->showBeside(IntroForm); });
    for (QPushButton* b : {Button5, Button8})
        connect(b, &QPushButton::clicked, this, &TMainForm::Button5Click);
    connect(Button7, &QPushButton::clicked, this, &TMainForm::Button7Click);
    connectOutputTests();
    connect(Beenden1, &QAction::triggered, this, &QWidget::close);
    connect(ffnen1, &QAction::triggered, this, &TMainForm::ffnen1Click);
    connect(Speichern1, &QAction::triggered, this, &TMainForm::Speichern1Click);
    connect(Speichernunter1, &QAction::triggered, this, &TMainForm::Speichernunter1Click);
    for (TPanel* p : {ColorPanelLED1, ColorPanelLED2, ColorPanelAnalog1, ColorPanelAnalog2})
        p->OnClick = [this, p] { ColorPanelClick(p); };
}

void TMainForm::ShowDeviceTabs()
{
    QWidget* const sheets[] = {TabSheetConfig, TabSheetConfig1S, TabSheetTemperatur, TabSheetLED1, TabSheetRelais1,
                               TabSheetOpto1,  TabSheetOpto2,    TabSheetPiezo,      TabSheetAnalog1, TabSheetAnalog2};
    const config::DeviceTypeInfo* type = config::deviceByCode(SelectedDeviceCode);
    const unsigned shown = type ? type->sheets : config::sheet::kConfig;
    for (std::size_t i = 0; i < std::size(sheets); ++i)
        ColorPanelOC1->setTabVisible(ColorPanelOC1->indexOf(sheets[i]), (shown >> i) & 1U);
    ColorPanelOC1->setCurrentIndex(type ? type->activePage : 0);
}

QString TMainForm::visibleRangeText() const
{
    return sheetVisible(TabSheetConfig) ? CB_Messbereich->currentText() : CB_Messbereich_1S->currentText();
}

void TMainForm::applyCellConstantRules(int index)
{
    /* Which cell constants a range permits, and which one a selection is forced to. */
    const auto disable = [](QRadioButton* b, const QColor& caption = {}) {
        b->setEnabled(false);
        if (caption.isValid())
            SetCaptionColor(b, caption);
    };
    if (index <= 6) {
        disable(RB_ZK_01);
        disable(RB_ZK_001);
        SetRadioChecked(RB_ZK_1, true);
    } else if (index <= 9) {
        SetCaptionColor(index == 7 ? RB_ZK_01 : RB_ZK_1, kRed);
        disable(RB_ZK_001);
        if (RB_ZK_001->isChecked())
            SetRadioChecked(RB_ZK_1, true);
    } else if (index == 10) {
        SetCaptionColor(RB_ZK_1, kRed);
    } else if (index <= 13) {
        disable(RB_ZK_1, kBlue);
        SetCaptionColor(RB_ZK_01, kRed);
        if (RB_ZK_1->isChecked())
            SetRadioChecked(RB_ZK_001, true);
    } else {
        disable(RB_ZK_1, kBlue);
        disable(RB_ZK_01, kBlue);
        SetRadioChecked(RB_ZK_001, true);
    }
}

void TMainForm::ApplyMeasuringRange()
{
    /* Lowered maxima move values, and each move would redraw: draw once, at the end. */
    const ChartBatch batch(this);
    for (QRadioButton* b : {RB_ZK_1, RB_ZK_01, RB_ZK_001}) {
        b->setEnabled(true);
        SetCaptionColor(b, {});
    }
    if (sheetVisible(TabSheetConfig)) {
        if (const auto* r = config::findRange(config::HeaderForm::Standard, CB_Messbereich->currentIndex())) {
            RangeFullScale = r->fullScale;
            RangeUnit = utf8(r->unit);
            RangeUnitFactor = r->unitFactor;
            applyCellConstantRules(CB_Messbereich->currentIndex());
        }
    }
    if (sheetVisible(TabSheetConfig1S)) {
        RangeUnit = QStringLiteral("mS");
        RangeUnitFactor = 1000000;
        if (const auto* r = config::findRange(config::HeaderForm::OneS, CB_Messbereich_1S->currentIndex()))
            RangeFullScale = r->fullScale;
    }
    for (QDoubleSpinBox* e : {FloatSpinEdit_r_min, FloatSpinEdit_r_max, FloatSpinEdit_gr_min, FloatSpinEdit_gr_max,
                              FloatSpinEdit_piezo_min, FloatSpinEdit_piezo_max})
        e->setMaximum(RangeFullScale);
    for (QLabel* l : {eLabel1, eLabel2, eLabel3, eLabel4, eLabel5, eLabel6})
        l->setText(RangeUnit);
    applyRelayScale();
    applyRelayFunction();
    ApplyOptoLimits();
    fitConductivityAxis();
    DrawSwitchingCharts();
    DrawLiveMarkers();
}

void TMainForm::applyRelayScale()
{
    const bool temperature = CB_relias_quelle->currentIndex() == 1;
    LabelRelaisScale->setText(temperature ? rs(Rs::prfcc100) : rs(Rs::prf1) + visibleRangeText() + rs(Rs::prf2_100));
    for (QDoubleSpinBox* e : {FloatSpinEdit_relais_min, FloatSpinEdit_relais_max})
        e->setMaximum(temperature ? 100 : RangeFullScale);
    for (QLabel* l : {eLabel7, eLabel8})
        l->setText(temperature ? QStringLiteral("°C") : RangeUnit);
}

void TMainForm::applyRelayFunction()
{
    const int function = CB_relais_funktion->currentIndex();
    if (function < 0)
        return;
    const bool switching = function == 0;
    if (!switching) {
        CB_Relais_Invert->setChecked(false);
        FloatSpinEdit_relais_min->setValue(0);
        FloatSpinEdit_relais_max->setValue(CB_relias_quelle->currentIndex() == 1 ? 100 : RangeFullScale);
        edit_relais_verz_ein->setText(QStringLiteral("0"));
        edit_relais_verz_aus->setText(QStringLiteral("0"));
        CB_Relais_Invert->hide();
    }
    LabelRelaisScale->setVisible(!switching);
    GroupBoxFrequenz->setVisible(!switching);
    showAll({Label10, FloatSpinEdit_relais_min, eLabel7, Label11, FloatSpinEdit_relais_max, eLabel8, Label14,
             edit_relais_verz_ein, Label15, edit_relais_verz_aus, Label24, Label25},
            switching);
}

void TMainForm::applyOptoLimits(QComboBox* source, QDoubleSpinBox* min, QDoubleSpinBox* max, QLabel* u1, QLabel* u2)
{
    const bool temperature = source->currentIndex() == 1;
    min->setMaximum(temperature ? 100 : RangeFullScale);
    max->setMaximum(temperature ? 100 : RangeFullScale);
    u1->setText(temperature ? QStringLiteral("°C") : RangeUnit);
    u2->setText(temperature ? QStringLiteral("°C") : RangeUnit);
}

void TMainForm::ApplyOptoLimits()
{
    applyOptoLimits(CB_opto_quelle_1, FloatSpinEdit_opto_min_1, FloatSpinEdit_opto_max_1, eLabel9, eLabel10);
    applyOptoLimits(CB_opto_quelle_2, FloatSpinEdit_opto_min_2, FloatSpinEdit_opto_max_2, eLabel11, eLabel12);
}

void TMainForm::ApplyRangeAndDraw()
{
    ApplyMeasuringRange();
    DrawSwitchingCharts();
}

void TMainForm::UpdateAnalogScaleLabels()
{
    const auto scale = [this](QComboBox* source) {
        return source->currentIndex() == 1 ? rs(Rs::prftc) : rs(Rs::prf1) + visibleRangeText();
    };
    LabelAnalogScale->setText(scale(CB_analog1_quelle));
    LabelAnalogScale2->setText(scale(CB_analog2_quelle));
}

void TMainForm::RefillTranslatedLists()
{
    const QStringList sources{rs(Rs::quellelf), rs(Rs::quelletemp)};
    const QStringList functions{rs(Rs::funktionsp), rs(Rs::funktionpf)};
    const int messbereich = CB_Messbereich->currentIndex();
    const int out1 = CB_Analog1Out->currentIndex();
    const int out2 = CB_Analog2Out->currentIndex();
    /* The first fill (window creation) selects the items' defaults. */
    const bool first = CB_relias_quelle->count() == 0;
    const auto keep = [first](QComboBox* box) { return first ? DefaultIndex(box) : box->currentIndex(); };
    fill(CB_relias_quelle, sources, keep(CB_relias_quelle));
    fill(CB_relais_funktion, functions, keep(CB_relais_funktion));
    fill(CB_opto_quelle_1, sources, keep(CB_opto_quelle_1));
    fill(CB_opto1_funktion, functions, keep(CB_opto1_funktion));
    fill(CB_opto_quelle_2, sources, keep(CB_opto_quelle_2));
    fill(CB_opto2_funktion, functions, keep(CB_opto2_funktion));
    fill(CB_analog1_quelle, sources, keep(CB_analog1_quelle));
    fill(CB_analog2_quelle, sources, keep(CB_analog2_quelle));
    SelectComboIndex(CB_Messbereich, messbereich);
    SelectComboIndex(CB_Analog1Out, out1);
    SelectComboIndex(CB_Analog2Out, out2);
    UpdateAnalogScaleLabels();
}
