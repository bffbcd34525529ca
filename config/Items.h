#pragma once
/// Every configuration item once: the control that holds it, its kind and unit, limits, default and
/// decimals. The configuration window builds its controls from this table; the calibration values of
/// the fine-tuning windows are listed too.
#include <array>
#include <string_view>

namespace config {

enum class ItemKind {
    Threshold,    ///< float spin edit, a switching point
    Coefficient,  ///< float spin edit, the linear compensation coefficient
    Calibration,  ///< float spin edit of a fine-tuning window
    Delay,        ///< text edit, whole seconds
    Choice,       ///< drop-down list, the item index
    Flag,         ///< check box
    Option,       ///< radio button (the default one of its group is listed as checked)
};

enum class ItemUnit {
    None,
    Range,           ///< the measuring range's unit per cm; the maximum follows the range's full scale
    RangeOrDegrees,  ///< by the output's source: the range's unit, or degrees Celsius (maximum 100)
    Percent,
    Seconds,
    Ohm,
};

struct ConfigItem {
    std::string_view control;
    ItemKind kind;
    ItemUnit unit;
    double minimum;
    double maximum;       ///< limit before a range is applied (thresholds: 5000)
    double defaultValue;  ///< value, seconds, item index, or 1/0 for checked/unchecked
    int decimals;
};

inline constexpr double kThresholdDesignMaximum = 5000;

inline constexpr std::array<ConfigItem, 52> kItems{{
    {"CB_Messbereich", ItemKind::Choice, ItemUnit::None, 0, 19, 10, 0},
    {"RB_ZK_1", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0},
    {"RB_ZK_01", ItemKind::Option, ItemUnit::None, 0, 1, 0, 0},
    {"RB_ZK_001", ItemKind::Option, ItemUnit::None, 0, 1, 0, 0},
    {"RB_TK_NAT", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0},
    {"RB_TK_LIN", ItemKind::Option, ItemUnit::None, 0, 1, 0, 0},
    {"SE_TK_LIN", ItemKind::Coefficient, ItemUnit::Percent, 0, 6, 0, 1},
    {"CB_Messbereich_1S", ItemKind::Choice, ItemUnit::None, 0, 6, 3, 0},
    {"RB_TK_NAT_1S", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0},
    {"RB_TK_LIN_1S", ItemKind::Option, ItemUnit::None, 0, 1, 0, 0},
    {"SE_TK_LIN_1S", ItemKind::Coefficient, ItemUnit::Percent, 0, 6, 0, 1},
    {"RB_ST_PTC", ItemKind::Option, ItemUnit::None, 0, 1, 0, 0},
    {"RB_ST_NTC", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0},
    {"FloatSpinEdit_r_min", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 20, 1},
    {"FloatSpinEdit_r_max", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 100, 1},
    {"FloatSpinEdit_gr_min", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 0, 1},
    {"FloatSpinEdit_gr_max", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 50, 1},
    {"cbPiezoAktiv", ItemKind::Flag, ItemUnit::None, 0, 1, 1, 0},
    {"cb_piezo_alarm", ItemKind::Flag, ItemUnit::None, 0, 1, 0, 0},
    {"FloatSpinEdit_piezo_min", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 95, 1},
    {"FloatSpinEdit_piezo_max", ItemKind::Threshold, ItemUnit::Range, 0, kThresholdDesignMaximum, 100, 1},
    {"edit_piezo_verz_ein", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 8, 0},
    {"edit_piezo_verz_aus", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0},
    {"CB_relias_quelle", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0},
    {"CB_relais_funktion", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0},
    {"CB_Relais_Invert", ItemKind::Flag, ItemUnit::None, 0, 1, 0, 0},
    {"FloatSpinEdit_relais_min", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 20, 1},
    {"FloatSpinEdit_relais_max", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 100, 1},
    {"edit_relais_verz_ein", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0},
    {"edit_relais_verz_aus", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0},
    {"CB_opto_quelle_1", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0},
    {"CB_opto1_funktion", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0},
    {"CB_Opto1_Invert", ItemKind::Flag, ItemUnit::None, 0, 1, 0, 0},
    {"RB_Opto1_1k", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0},
    {"FloatSpinEdit_opto_min_1", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 4000, 1},
    {"FloatSpinEdit_opto_max_1", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 5000, 1},
    {"edit_opto_verz_ein1", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0},
    {"edit_opto_verz_aus1", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0},
    {"CB_analog1_quelle", ItemKind::Choice, ItemUnit::None, 0, 1, 1, 0},
    {"CB_Analog1Out", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0},
    {"CB_analog2_quelle", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0},
    {"CB_Analog2Out", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0},
    {"FSE_ZK", ItemKind::Calibration, ItemUnit::Percent, -20, 20, 0, 1},
    {"CB_opto_quelle_2", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0},
    {"CB_opto2_funktion", ItemKind::Choice, ItemUnit::None, 0, 1, 0, 0},
    {"CB_Opto2_Invert", ItemKind::Flag, ItemUnit::None, 0, 1, 0, 0},
    {"RB_Opto2_1k", ItemKind::Option, ItemUnit::None, 0, 1, 1, 0},
    {"FloatSpinEdit_opto_min_2", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 4000, 1},
    {"FloatSpinEdit_opto_max_2", ItemKind::Threshold, ItemUnit::RangeOrDegrees, 0, kThresholdDesignMaximum, 5000, 1},
    {"edit_opto_verz_ein2", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0},
    {"edit_opto_verz_aus2", ItemKind::Delay, ItemUnit::Seconds, 0, 255, 0, 0},
    {"FSE_TKOMP", ItemKind::Calibration, ItemUnit::Ohm, -100, 100, 0, 1},
}};

/// The item a control holds; a name that is no item does not compile.
consteval const ConfigItem& item(std::string_view control)
{
    for (const auto& i : kItems)
        if (i.control == control)
            return i;
    throw "no such configuration item";
}

} // namespace config
