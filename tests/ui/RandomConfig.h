/*
 * Fills the configuration window's controls (MainForm) with a random configuration for one device
 * type, drawing every choice from one Random. The range is set first and ApplyRangeAndDraw runs
 * before any threshold is drawn, so each threshold is drawn against the spin box's maximum as it
 * stands after the range and source choices. Thresholds are whole numbers, coefficients and the
 * relay's degree thresholds tenths, and delays 0 to 255. The relay's thresholds and delays are set
 * only while its function combo shows index 0.
 */
#pragma once
// Random configurations the device and the files can hold exactly: whole-number thresholds,
// tenths of a degree, delays from 0 to 255.
#include <QRandomGenerator>

#include "support/ProgramWindows.h"
#include "config/Ranges.h"
#include "ui/TMainForm.h"

namespace {

struct Random {
    QRandomGenerator gen;
    // bounded(lo, hi) leaves hi out, so hi + 1 makes both ends possible: pick(0, 19) gives any of
    // 0 to 19.
    int pick(int lo, int hi) { return static_cast<int>(gen.bounded(lo, hi + 1)); }
    // bounded(2) gives 0 or 1, so each side comes up with even odds.
    bool coin() { return gen.bounded(2) == 1; }
};

void setCombo(QComboBox* box, int index) { box->setCurrentIndex(index); }

/* A random configuration the device can hold exactly: whole-number thresholds, tenths of a degree. */
void randomConfiguration(Random& r, int code)
{
    TMainForm* w = MainForm;
    const auto& type = *config::deviceByCode(code);
    if (type.header == config::HeaderForm::Standard) {
        // Standard types draw from range indexes 0 to 19, and the chosen row then decides which
        // cell constants may be checked.
        const int range = r.pick(0, 19);
        setCombo(w->CB_Messbereich, range);
        const auto* row = config::findRange(config::HeaderForm::Standard, range);
        std::vector<QRadioButton*> allowed;
        for (auto [cell, button] : {std::pair{config::CellConstant::K1, w->RB_ZK_1},
                                    std::pair{config::CellConstant::K01, w->RB_ZK_01},
                                    std::pair{config::CellConstant::K001, w->RB_ZK_001}})
            if (row->permits(cell))
                allowed.push_back(button);
        // Checks one of the buttons the row permits; with two permitted, pick(0, 1) picks index 0
        // or 1.
        allowed[static_cast<std::size_t>(r.pick(0, static_cast<int>(allowed.size()) - 1))]->setChecked(true);
        (r.coin() ? w->RB_TK_LIN : w->RB_TK_NAT)->setChecked(true);
        // pick(0, 60) / 10.0 gives 0.0 to 6.0 in tenths, e.g. 23 gives 2.3.
        w->SE_TK_LIN->setValue(r.pick(0, 60) / 10.0);
    } else {
        // Other header forms draw from range indexes 0 to 6 and get no cell-constant choice.
        setCombo(w->CB_Messbereich_1S, r.pick(0, 6));
        (r.coin() ? w->RB_TK_LIN_1S : w->RB_TK_NAT_1S)->setChecked(true);
        w->SE_TK_LIN_1S->setValue(r.pick(0, 60) / 10.0);
    }
    (r.coin() ? w->RB_ST_NTC : w->RB_ST_PTC)->setChecked(true);
    // Every source and function combo gets index 0 or 1 only.
    for (QComboBox* box : {w->CB_relias_quelle, w->CB_relais_funktion, w->CB_opto_quelle_1, w->CB_opto1_funktion,
                           w->CB_opto_quelle_2, w->CB_opto2_funktion, w->CB_analog1_quelle, w->CB_Analog1Out,
                           w->CB_analog2_quelle, w->CB_Analog2Out})
        setCombo(box, r.pick(0, 1));
    for (QCheckBox* box : {w->CB_Opto1_Invert, w->CB_Opto2_Invert, w->cbPiezoAktiv, w->cb_piezo_alarm})
        box->setChecked(r.coin());
    w->CB_Relais_Invert->setChecked(r.coin());
    (r.coin() ? w->RB_Opto1_1k : w->RB_Opto1_100)->setChecked(true);
    (r.coin() ? w->RB_Opto2_1k : w->RB_Opto2_100)->setChecked(true);
    // The thresholds below read maximum() from their boxes, so this call must come after the range
    // and source combos are set.
    w->ApplyRangeAndDraw();
    for (QDoubleSpinBox* e : {w->FloatSpinEdit_r_min, w->FloatSpinEdit_r_max, w->FloatSpinEdit_gr_min, w->FloatSpinEdit_gr_max,
                              w->FloatSpinEdit_piezo_min, w->FloatSpinEdit_piezo_max, w->FloatSpinEdit_opto_min_1,
                              w->FloatSpinEdit_opto_max_1, w->FloatSpinEdit_opto_min_2, w->FloatSpinEdit_opto_max_2})
        e->setValue(r.pick(0, static_cast<int>(e->maximum())));
    // With any other relay function the relay thresholds keep whatever values they had.
    if (w->CB_relais_funktion->currentIndex() == 0) {
        // Source index 1 draws tenths: pick(0, 1000) / 10.0 gives 0.0 to 100.0.
        const bool degrees = w->CB_relias_quelle->currentIndex() == 1;
        for (QDoubleSpinBox* e : {w->FloatSpinEdit_relais_min, w->FloatSpinEdit_relais_max})
            e->setValue(degrees ? r.pick(0, 1000) / 10.0 : r.pick(0, static_cast<int>(e->maximum())));
    }
    for (QLineEdit* e : {w->edit_piezo_verz_ein, w->edit_piezo_verz_aus, w->edit_opto_verz_ein1, w->edit_opto_verz_aus1,
                         w->edit_opto_verz_ein2, w->edit_opto_verz_aus2})
        e->setText(QString::number(r.pick(0, 255)));
    // The relay delays follow the same rule as the relay thresholds above.
    if (w->CB_relais_funktion->currentIndex() == 0) {
        w->edit_relais_verz_ein->setText(QString::number(r.pick(0, 255)));
        w->edit_relais_verz_aus->setText(QString::number(r.pick(0, 255)));
    }
}

} // namespace
