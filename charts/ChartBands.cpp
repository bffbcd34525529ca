/*
 * Turns the configuration window's item values into the polygons of the two switching-point
 * charts, and computes the live-value markers, the conductivity axis fit and the mark steps.
 * switchingBands walks kBands in order and passes each band whose sheet is shown to drawBand.
 * drawBand picks the chart from the band's source and stacks the band at that chart's bandCount,
 * which it then raises. The series table maps each Series to its name, legend title and colour
 * panel.
 */
#include "charts/ChartBands.h"

#include <cmath>

namespace charts {

namespace {

struct SeriesText {
    std::string_view name;
    std::string_view title;
    config::ColourValue config::PanelColours::*panel;
};

using config::PanelColours;

// The table is read with index(Series) as the position, so its entries must stay in the enum's
// order; the partner series have empty titles so they stay out of the legend.
constexpr std::array<SeriesText, kSeriesCount> kSeriesTexts{{
    {"ChartPolyLED1", "LED1", &PanelColours::led1},
    {"ChartPolyLED2", "LED2", &PanelColours::led2},
    {"ChartPolyLED3", "LED3", nullptr},
    {"ChartPolyRelais", "Relais", &PanelColours::relay},
    {"ChartPolyRelais_b", "", &PanelColours::relay},
    {"ChartPolyOpto1", "Opto 1", &PanelColours::opto1},
    {"ChartPolyOpto1_b", "", &PanelColours::opto1},
    {"ChartPolyOpto2", "Opto 2", &PanelColours::opto2},
    {"ChartPolyOpto2_b", "", &PanelColours::opto2},
    {"ChartPolyPiezo", "Piezo", &PanelColours::piezo},
    {"ChartPolyAnalog1", "Analog1", &PanelColours::analog1},
    {"ChartPolyAnalog2", "Analog2", &PanelColours::analog2},
}};

/* A switching band is 1 high, a ramp 2; each leaves one empty unit above it. */
constexpr int kSwitchBandStep = 2;
// A ramp takes 2 units plus one empty unit, so the counter moves by 3.
constexpr int kRampBandStep = 3;

void rectangle(SeriesShape& s, double a, double b, double y)
{
    s.points.insert(s.points.end(), {{a, y}, {b, y}, {b, y + 1}, {a, y + 1}});
}

void ramp0To20(SeriesShape& s, double width, double y)
{
    s.points.insert(s.points.end(), {{0, y}, {width, y}, {width, y + 2}});
}

/* 4 mA is 4/20 of the ramp's height of 2. */
void ramp4To20(SeriesShape& s, double width, double y)
{
    s.points.insert(s.points.end(), {{0, y}, {width, y}, {width, y + 2}, {0, y + 0.4}});
}

void show(SeriesShape& s, bool legend)
{
    s.active = true;
    if (legend)
        s.inLegend = true;
}

// kNoItem never counts as checked, whatever value is stored under it.
bool checked(const ChartItems& in, config::ItemId id) { return id != config::kNoItem && in.value(id) != 0; }

int indexOf(const ChartItems& in, config::ItemId id) { return static_cast<int>(in.value(id)); }

/* Draws one band onto the chart its source selects, above the bands already there. */
void drawBand(BandShapes& out, const Band& band, const ChartItems& in)
{
    // A band without an enabling item is always drawn; one with such an item is drawn only while
    // that item's value is nonzero.
    if (band.enabled != config::kNoItem && !checked(in, band.enabled))
        return;
    const bool conductivity = band.source == config::kNoItem || indexOf(in, band.source) == kSourceConductivity;
    ChartShapes& chart = conductivity ? out.conductivity : out.temperature;
    const double width = conductivity ? in.rangeFullScale : kTemperatureFullWidth;
    // A band's bottom is the chart's bandCount, which starts at 1: the first switching band spans
    // y 1..2 and moves the counter to 3, so the next band starts at 3.
    const double y = chart.bandCount;
    SeriesShape& main = chart[band.series];

    if (band.form == BandForm::Ramp) {
        // A current range that is neither index leaves the series without points, yet it is still
        // shown and its 3 units are still taken.
        const int current = indexOf(in, band.currentRange);
        if (current == kCurrent0To20)
            ramp0To20(main, width, y);
        else if (current == kCurrent4To20)
            ramp4To20(main, width, y);
        show(main, true);
        chart.bandCount += kRampBandStep;
        return;
    }
    // Only a band with a function list reaches this; any function but switching replaces the
    // rectangle with a 0..20 ramp.
    if (band.pulses != config::kNoItem && indexOf(in, band.pulses) != kFunctionSwitching) {
        ramp0To20(main, width, y);
        show(main, true);
        chart.bandCount += kRampBandStep;
        return;
    }
    const double from = in.value(band.from);
    const double to = in.value(band.to);
    // Inverted: the main series holds the low part between 0 and "von", and the partner holds the
    // high part from "bis" to the full width, shown without a legend entry.
    if (checked(in, band.invert)) {
        if (band.invertedLow == InvertedLow::FromZero)
            rectangle(main, 0, from, y);
        else
            rectangle(main, from, 0, y);
        rectangle(chart[band.partner], to, width, y);
        show(chart[band.partner], false);
    } else {
        rectangle(main, from, to, y);
    }
    show(main, true);
    chart.bandCount += kSwitchBandStep;
}

} // namespace

std::string_view seriesName(Series s) { return kSeriesTexts[index(s)].name; }

std::string_view seriesTitle(Series s) { return kSeriesTexts[index(s)].title; }

config::ColourValue config::PanelColours::*seriesPanel(Series s) { return kSeriesTexts[index(s)].panel; }

BandShapes switchingBands(const ChartItems& in)
{
    BandShapes out;
    for (const Band& band : kBands)
        if (in.shown(band.sheet))
            drawBand(out, band, in);
    return out;
}

std::vector<Point> markerPolygon(double x, double footHalfWidth, double needleHalfWidth, double height)
{
    return {
        {x - footHalfWidth, 0},     {x + footHalfWidth, 0},     {x + footHalfWidth, 0.2},
        {x + needleHalfWidth, 0.5}, {x + needleHalfWidth, height}, {x - needleHalfWidth, height},
        {x - needleHalfWidth, 0.5}, {x - footHalfWidth, 0.2},
    };
}

LiveMarkers liveMarkers(const LiveValues& live, double conductivityAxisMax, double temperatureAxisMax)
{
    const double fullScale = live.rangeFullScale;
    double v = live.conductivity;
    // Converts nS into the range unit only when a factor is known. The value is clipped only at
    // the top, so negative values stay where they fall.
    if (live.rangeUnitFactor != 0 && live.conductivity != 0)
        v = live.conductivity / live.rangeUnitFactor;
    if (v > fullScale)
        v = fullScale;

    LiveMarkers m;
    m.red = live.otherDevice;
    // For a full scale of 2000, the foot reaches 20 to either side of the value and the needle 1.
    m.conductivity = markerPolygon(v, fullScale / 100, fullScale / 2000, conductivityAxisMax);
    m.temperature = markerPolygon(live.temperature, kTemperatureFullWidth / 100, kTemperatureFullWidth / 2000,
                                  temperatureAxisMax);
    return m;
}

AxisFit conductivityAxisFit(int fullScale)
{
    const double f = fullScale;
    // For a full scale of 2000 the axis runs from -100 to 2100, with marks from 0 to 2000.
    return {-0.05 * f, f * 0.05 + f, 0, f};
}

double markStep(double span, int minMarks)
{
    if (!(span > 0) || !std::isfinite(span) || minMarks < 2)
        return 0;
    // widest is the largest step that still fits minMarks marks. For span 100 and 5 marks it is
    // 25, with decade 10: 50 is too wide and 20 fits, so the step is 20.
    const double widest = span / (minMarks - 1);
    const double decade = std::pow(10.0, std::floor(std::log10(widest)));
    for (const double m : {5.0, 2.0, 1.0})
        if (m * decade <= widest * (1 + 1e-9))
            return m * decade;
    return decade;
}

double finerStep(double step)
{
    // m is the step's leading factor, so 50 gives m 5 and a step of 20. The 1e-9 keeps a log10
    // that falls just below a whole number from dropping to the decade below.
    const double decade = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / decade;
    if (m > 4.5)
        return 2 * decade;
    if (m > 1.5)
        return decade;
    return decade / 2;
}

} // namespace charts
