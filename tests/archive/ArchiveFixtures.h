#pragma once
// A small event with every field set, the one the canonical-form fixture file holds.
#include "archive/Event.h"

namespace archive::fixtures {

inline Event sampleEvent()
{
    Event e;
    e.id = "0b6a4d1e-6f7e-4c1a-9a51-3c2f0e8d9b10";
    e.workstation = "ws-5f2c";
    e.sequence = 7;
    e.kind = EventKind::Written;
    e.origin = Origin::Program;
    e.point = "WW-LF-101";
    e.plant = "Wasserwerk Süd";
    e.location = "Reinwasser Ablauf";
    e.deviceCode = 8;
    e.intervalMonths = 12;
    e.port = "USB 1-2.3";
    e.at = {1'797'565'512'345, 60};   // 2026-12-18T03:45:12.345Z, local offset one hour
    e.user = "mweber";
    e.userName = "M. Weber";
    e.host = "laptop-7";
    e.reason = "Grenzwert angepasst\nnach Rücksprache";
    e.note = "";
    e.fileName = "/home/mweber/anlage1.zav";
    e.target = "";
    e.detail = "";
    e.configuration = {{"CB_Messbereich", "10"}, {"FloatSpinEdit_r_min", "120.0"}, {"edit_relais_verz_ein", "5"}};
    e.changes = {{"FloatSpinEdit_r_min", "100.0", "120.0"}};
    return e;
}

} // namespace archive::fixtures
