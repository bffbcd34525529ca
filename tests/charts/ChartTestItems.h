/*
 * Builds chart inputs for tests from an item store, a sheet bit mask that starts with every sheet
 * hidden, and a conductivity full scale. Each output setter writes that output's items into the
 * store and ORs in its sheet bit. hide clears bits afterwards without touching the items. Every
 * setter returns the object, so calls chain. The object converts to charts::ChartItems, which
 * reads the store, the mask and the full scale together, and krtLed assembles one common
 * configuration from these setters.
 */
#pragma once
/// Chart inputs for tests: an item store with every sheet hidden, filled output by output by what the
/// items mean. Each output's setter shows its sheet.
#include "charts/ChartBands.h"

namespace charttest {

namespace ids = config::ids;
namespace sheet = config::sheet;
using config::ItemId;

// These values are written into source and function items. TEMP and PULSES can share the value 1
// because they always go into different items.
constexpr int LF = charts::kSourceConductivity;
constexpr int TEMP = 1;
constexpr int NONE = -1;
constexpr int SWITCH = charts::kFunctionSwitching;
constexpr int PULSES = 1;

struct Inputs {
    // rangeFullScale is handed to the charts as the conductivity full scale; the default 0 gives
    // inputs with no range.
    explicit Inputs(int rangeFullScale = 0) : fullScale(rangeFullScale) {}

    config::ItemStore store;
    // Bit mask of shown sheets. It starts at 0, so an output only counts once its setter has run.
    unsigned sheets = 0;
    int fullScale = 0;

    /// The view the charts read; valid while this object lives.
    operator charts::ChartItems() const { return {store, sheets, fullScale}; }

    // Overwrites any earlier value for the id. Ints and bools are stored as double, so true
    // becomes 1.
    Inputs& set(ItemId id, double value)
    {
        store.value[id] = value;
        return *this;
    }
    // Only the mask changes, so a hidden output keeps its items and shows again if its bits are
    // set back.
    Inputs& hide(unsigned sheetBits)
    {
        sheets &= ~sheetBits;
        return *this;
    }
    Inputs& leds(double redFrom, double redTo, double greenFrom, double greenTo)
    {
        sheets |= sheet::kLed;
        return set(ids::kRedFrom, redFrom).set(ids::kRedTo, redTo).set(ids::kGreenFrom, greenFrom).set(ids::kGreenTo, greenTo);
    }
    Inputs& relay(int source, int function, double from, double to, bool inverted)
    {
        sheets |= sheet::kRelay;
        return set(ids::kRelaySource, source)
            .set(ids::kRelayFunction, function)
            .set(ids::kRelayFrom, from)
            .set(ids::kRelayTo, to)
            .set(ids::kRelayInvert, inverted);
    }
    Inputs& opto1(int source, int function, double from, double to, bool inverted)
    {
        return opto(ids::kOpto1, sheet::kOpto1, source, function, from, to, inverted);
    }
    Inputs& opto2(int source, int function, double from, double to, bool inverted)
    {
        return opto(ids::kOpto2, sheet::kOpto2, source, function, from, to, inverted);
    }
    Inputs& piezo(bool active, double from, double to)
    {
        sheets |= sheet::kPiezo;
        return set(ids::kPiezoActive, active).set(ids::kPiezoFrom, from).set(ids::kPiezoTo, to);
    }
    Inputs& analog1(int source, int currentRange)
    {
        sheets |= sheet::kAnalog1;
        return set(ids::kAnalog1Source, source).set(ids::kAnalog1Out, currentRange);
    }
    Inputs& analog2(int source, int currentRange)
    {
        sheets |= sheet::kAnalog2;
        return set(ids::kAnalog2Source, source).set(ids::kAnalog2Out, currentRange);
    }

private:
    // Shared body of opto1 and opto2: the OptoIds bundle picks which five items are written, and
    // sheetBit picks the sheet that is shown.
    Inputs& opto(const ids::OptoIds& o, unsigned sheetBit, int source, int function, double from, double to,
                 bool inverted)
    {
        sheets |= sheetBit;
        return set(o.source, source).set(o.function, function).set(o.from, from).set(o.to, to).set(o.invert, inverted);
    }
};

/// "KRT-LED" with every sheet shown, relay and analog output 1 on "LF", acoustic signal active.
inline Inputs krtLed()
{
    // Full scale 100 is also the right end of the analog output's ramp on the conductivity chart.
    return Inputs(100)
        .leds(10, 20, 30, 40)
        .relay(LF, SWITCH, 20, 80, false)
        .piezo(true, 50, 60)
        .analog1(LF, charts::kCurrent0To20);
}

} // namespace charttest
