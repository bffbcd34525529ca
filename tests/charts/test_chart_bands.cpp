/*
 * Tests charts::switchingBands, which turns chart items into per-series shapes on a conductivity
 * and a temperature chart, along with the helpers liveMarkers, conductivityAxisFit, markStep and
 * finerStep. Each test runs a table of cases in a loop under SCOPED_TRACE, so a failure names its
 * case and series. Layout cases check only where each band sits (its lowest y) and each chart's
 * band count. Shape cases compare exact point lists. Marker and axis cases check numbers derived
 * from live readings and a full scale.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChartTestItems.h"
#include "charts/ChartBands.h"

using charts::Point;
using charts::Series;
using namespace charttest;

namespace {

// Names one of the two charts in a BandShapes; Lf selects the conductivity chart.
enum class On { Lf, Temp };

// Lets case tables name a chart with a plain enum instead of a member reference.
const charts::ChartShapes& chartOf(const charts::BandShapes& b, On on)
{
    return on == On::Lf ? b.conductivity : b.temperature;
}

std::string seriesLabel(Series s) { return std::string(charts::seriesName(s)); }

struct Band {
    Series series;
    On on;
    double y; ///< lowest y of the band
};

struct LayoutCase {
    std::string name;
    Inputs in;
    std::vector<Band> bands; ///< every series that holds points; all others must stay empty and inactive
    // Expected bandCount per chart: one more than the highest y any band reaches, and 1 on an
    // empty chart. In KrtLedAllSheets, Analog1 tops out at 11, so the count is 12.
    int lfCount;
    int tempCount;
};

// Linear search for the first entry matching series and chart. nullopt means the series must stay
// empty on that chart.
std::optional<Band> findBand(const LayoutCase& c, Series s, On on)
{
    for (const auto& b : c.bands)
        if (b.series == s && b.on == on)
            return b;
    return std::nullopt;
}

TEST(ChartBands, OutputsStackInBandsOnTheChartTheirSourceSelects)
{
    // The piezo sheet stays shown but its active item is 0, so the item alone must remove the
    // band.
    const Inputs piezoOff = krtLed().set(ids::kPiezoActive, 0);
    const Inputs piezoSheetHidden = krtLed().hide(sheet::kPiezo);
    // Hides every sheet krtLed showed, while all its items remain in the store.
    const Inputs nothingShown = krtLed().hide(sheet::kLed | sheet::kRelay | sheet::kPiezo | sheet::kAnalog1);
    // Both optos are set to pulses. Opto1 becomes a ramp two units high (y 1 to 3), so Opto2
    // starts at 4 and the count is 6.
    const Inputs opto = Inputs(200).opto1(LF, PULSES, 10, 20, false).opto2(LF, PULSES, 30, 40, false);
    // LEDs have no source item and stay on conductivity. Analog 1 on TEMP and analog 2 on NONE
    // both land on the temperature chart, at y 1 and 4.
    const Inputs split =
        Inputs(100).leds(1, 2, 3, 4).analog1(TEMP, charts::kCurrent4To20).analog2(NONE, charts::kCurrent0To20);
    // Default full scale 0. The inverted relay is split into Relais and Relais_b, which share y 1
    // on the temperature chart.
    const Inputs relayNoSource = Inputs().relay(NONE, SWITCH, 20, 70, true);

    // Bands stack upward from y 1, leaving one unit of gap. Rectangles are one unit high and ramps
    // two, so LED1 sits at 1, LED2 at 3, the relay at 5, the piezo at 7 and Analog1 at 9.
    const LayoutCase cases[] = {
        {"KrtLedAllSheets", krtLed(),
         {{Series::LED1, On::Lf, 1}, {Series::LED2, On::Lf, 3}, {Series::Relais, On::Lf, 5},
          {Series::Piezo, On::Lf, 7}, {Series::Analog1, On::Lf, 9}},
         12, 1},
        {"InactivePiezoTakesNoBand", piezoOff,
         {{Series::LED1, On::Lf, 1}, {Series::LED2, On::Lf, 3}, {Series::Relais, On::Lf, 5},
          {Series::Analog1, On::Lf, 7}},
         10, 1},
        {"HiddenPiezoSheetTakesNoBand", piezoSheetHidden,
         {{Series::LED1, On::Lf, 1}, {Series::LED2, On::Lf, 3}, {Series::Relais, On::Lf, 5},
          {Series::Analog1, On::Lf, 7}},
         10, 1},
        {"HiddenSheetsDrawNothing", nothingShown, {}, 1, 1},
        {"Opto1RampThenOpto2Rectangle", opto, {{Series::Opto1, On::Lf, 1}, {Series::Opto2, On::Lf, 4}}, 6, 1},
        {"LedsStayOnLfAnalogOutputsGoToTemperature", split,
         {{Series::LED1, On::Lf, 1}, {Series::LED2, On::Lf, 3}, {Series::Analog1, On::Temp, 1},
          {Series::Analog2, On::Temp, 4}},
         5, 7},
        {"RelayWithoutSourceIsTemperature", relayNoSource,
         {{Series::Relais, On::Temp, 1}, {Series::Relais_b, On::Temp, 1}}, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = charts::switchingBands(c.in);
        EXPECT_EQ(result.conductivity.bandCount, c.lfCount);
        EXPECT_EQ(result.temperature.bandCount, c.tempCount);
        for (const On on : {On::Lf, On::Temp}) {
            // Every series on both charts is visited, so unlisted series are proven empty,
            // inactive and out of the legend.
            for (std::size_t i = 0; i < charts::kSeriesCount; ++i) {
                const auto s = static_cast<Series>(i);
                SCOPED_TRACE(seriesLabel(s) + (on == On::Lf ? " on LF" : " on TEMP"));
                const auto& shape = chartOf(result, on)[s];
                const auto band = findBand(c, s, on);
                if (!band) {
                    EXPECT_TRUE(shape.points.empty());
                    EXPECT_FALSE(shape.active);
                    EXPECT_FALSE(shape.inLegend);
                    continue;
                }
                // ASSERT ends the test here, so front() is never read from an empty vector.
                ASSERT_FALSE(shape.points.empty());
                double lowest = shape.points.front().y;
                for (const auto& p : shape.points)
                    lowest = std::min(lowest, p.y);
                // Compared exactly because the table's y values are whole numbers.
                EXPECT_EQ(lowest, band->y);
                EXPECT_TRUE(shape.active);
                // A series is listed in the legend only if it has a title; the _b halves have an
                // empty title.
                EXPECT_EQ(shape.inLegend, !charts::seriesTitle(s).empty());
            }
        }
    }
}

struct ShapeCase {
    std::string name;
    Inputs in;
    On on;
    Series series;
    std::vector<Point> points;
    bool active;
    bool inLegend;
    int bandCount; ///< of the chart the series is on
};

TEST(ChartBands, ShapesOfEachOutput)
{
    // With piezo and analog 1 hidden, the conductivity chart holds the two LEDs and the relay, and
    // its count drops to 7.
    const Inputs relayAfterLeds = krtLed().hide(sheet::kPiezo | sheet::kAnalog1);
    const Inputs relayInverted = Inputs(100).relay(LF, SWITCH, 20, 80, true);
    // The relay uses the PULSES function, yet its inverted split matches the switching case.
    const Inputs relayTempInverted = Inputs(5000).relay(TEMP, PULSES, 20, 80, true);
    // Full scale 5000 does not widen the temperature chart, whose right end stays at 100.
    const Inputs relayNoSourceInverted = Inputs(5000).relay(NONE, SWITCH, 20, 80, true);
    const Inputs opto1Pulses = Inputs(500).opto1(LF, PULSES, 10, 20, false);
    const Inputs opto1PulsesInverted = Inputs(500).opto1(LF, PULSES, 10, 20, true);
    const Inputs opto1NoFunction = Inputs(500).opto1(TEMP, NONE, 10, 20, false);
    const Inputs opto1Inverted = Inputs(500).opto1(TEMP, SWITCH, 30, 70, true);
    const Inputs opto2Pulses = Inputs(500).opto2(LF, PULSES, 30, 40, false);
    // On full scale 200, the inverted low part runs from 40 back to 0, and the high part runs from
    // 150 to the full scale.
    const Inputs opto2Inverted = Inputs(200).opto2(LF, PULSES, 40, 150, true);
    const Inputs analog4To20Temp = Inputs(5000).analog1(TEMP, charts::kCurrent4To20);
    const Inputs analog0To20Lf = Inputs(5000).analog2(LF, charts::kCurrent0To20);
    // With no source and no range, analog 2 still takes a band and a legend entry on the
    // temperature chart (count 4) but draws no points.
    const Inputs analogNoRange = Inputs(100).analog2(NONE, NONE);

    // Rectangles start at (from, y) and go right, up and back left. Ramps run from 0 to the
    // chart's right end and rise two units; that end is 100 on temperature and the full scale on
    // conductivity. With 4 to 20 mA, the ramp closes at 1.4, which is 4/20 of the two-unit rise
    // above base 1.
    const ShapeCase cases[] = {
        {"LedRed", krtLed(), On::Lf, Series::LED1, {{10, 1}, {20, 1}, {20, 2}, {10, 2}}, true, true, 12},
        {"LedGreen", krtLed(), On::Lf, Series::LED2, {{30, 3}, {40, 3}, {40, 4}, {30, 4}}, true, true, 12},
        {"LedThreeNeverDrawn", krtLed(), On::Lf, Series::LED3, {}, false, false, 12},
        {"PiezoRectangle", krtLed(), On::Lf, Series::Piezo, {{50, 7}, {60, 7}, {60, 8}, {50, 8}}, true, true, 12},
        {"AnalogRampOverFullScale", krtLed(), On::Lf, Series::Analog1, {{0, 9}, {100, 9}, {100, 11}}, true, true, 12},
        {"RelayAfterLeds", relayAfterLeds, On::Lf, Series::Relais, {{20, 5}, {80, 5}, {80, 6}, {20, 6}}, true, true, 7},
        {"RelayInvertedLowPart", relayInverted, On::Lf, Series::Relais, {{0, 1}, {20, 1}, {20, 2}, {0, 2}}, true, true, 3},
        {"RelayInvertedHighPart", relayInverted, On::Lf, Series::Relais_b, {{80, 1}, {100, 1}, {100, 2}, {80, 2}}, true,
         false, 3},
        {"RelayFunctionNotConsulted", relayTempInverted, On::Temp, Series::Relais_b,
         {{80, 1}, {100, 1}, {100, 2}, {80, 2}}, true, false, 3},
        {"RelayWithoutSourceSpansTemperatureWidth", relayNoSourceInverted, On::Temp, Series::Relais_b,
         {{80, 1}, {100, 1}, {100, 2}, {80, 2}}, true, false, 3},
        {"Opto1PulsesTriangle", opto1Pulses, On::Lf, Series::Opto1, {{0, 1}, {500, 1}, {500, 3}}, true, true, 4},
        {"Opto1PulsesIgnoreInversion", opto1PulsesInverted, On::Lf, Series::Opto1_b, {}, false, false, 4},
        {"Opto1NoFunctionCountsAsPulses", opto1NoFunction, On::Temp, Series::Opto1, {{0, 1}, {100, 1}, {100, 3}}, true,
         true, 4},
        {"Opto1InvertedRunsFromVonBackToZero", opto1Inverted, On::Temp, Series::Opto1,
         {{30, 1}, {0, 1}, {0, 2}, {30, 2}}, true, true, 3},
        {"Opto1InvertedHighPart", opto1Inverted, On::Temp, Series::Opto1_b, {{70, 1}, {100, 1}, {100, 2}, {70, 2}}, true,
         false, 3},
        {"Opto2PulsesStillRectangle", opto2Pulses, On::Lf, Series::Opto2, {{30, 1}, {40, 1}, {40, 2}, {30, 2}}, true,
         true, 3},
        {"Opto2Inverted", opto2Inverted, On::Lf, Series::Opto2, {{40, 1}, {0, 1}, {0, 2}, {40, 2}}, true, true, 3},
        {"Opto2InvertedHighPart", opto2Inverted, On::Lf, Series::Opto2_b, {{150, 1}, {200, 1}, {200, 2}, {150, 2}},
         true, false, 3},
        {"Analog4To20OnTemperature", analog4To20Temp, On::Temp, Series::Analog1,
         {{0, 1}, {100, 1}, {100, 3}, {0, 1.4}}, true, true, 4},
        {"Analog0To20OnLf", analog0To20Lf, On::Lf, Series::Analog2, {{0, 1}, {5000, 1}, {5000, 3}}, true, true, 4},
        {"AnalogWithoutRangeKeepsBandAndLegend", analogNoRange, On::Temp, Series::Analog2, {}, true, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bands = charts::switchingBands(c.in);
        const auto& chart = chartOf(bands, c.on);
        const auto& shape = chart[c.series];
        // The whole point list is compared in order, so a change in corner order fails here.
        EXPECT_EQ(shape.points, c.points);
        EXPECT_EQ(shape.active, c.active);
        EXPECT_EQ(shape.inLegend, c.inLegend);
        EXPECT_EQ(chart.bandCount, c.bandCount);
    }
}

/* Every row of the band table, drawn from its items alone: its sheet shows it, its source picks the chart,
   hiding the sheet takes it away; every band series has a colour panel. */
TEST(ChartBands, EachBandOfTheTableFollowsItsSheetAndSource)
{
    // Driven by charts::kBands itself, so each row of the library's table is exercised.
    for (const charts::Band& band : charts::kBands) {
        SCOPED_TRACE(seriesLabel(band.series));
        EXPECT_NE(charts::seriesPanel(band.series), nullptr);
        Inputs in(100);
        // Shows exactly this row's sheet, so no other output can claim a band.
        in.sheets = band.sheet;
        // Items a row lacks are kNoItem and are skipped. From 10 and to 30 fit inside full scale
        // 100.
        if (band.enabled != config::kNoItem)
            in.set(band.enabled, 1);
        if (band.from != config::kNoItem)
            in.set(band.from, 10).set(band.to, 30);
        if (band.currentRange != config::kNoItem)
            in.set(band.currentRange, charts::kCurrent4To20);

        for (const On on : {On::Lf, On::Temp}) {
            // A row without a source item is drawn only on conductivity, so its temperature pass
            // is skipped.
            if (band.source != config::kNoItem)
                in.set(band.source, on == On::Lf ? LF : TEMP);
            else if (on == On::Temp)
                continue;
            const auto bands = charts::switchingBands(in);
            const auto& shape = chartOf(bands, on)[band.series];
            EXPECT_FALSE(shape.points.empty());
            EXPECT_TRUE(shape.active);
            EXPECT_TRUE(shape.inLegend);
            // The series must stay empty on the other chart, so one row never draws on both.
            EXPECT_TRUE(chartOf(bands, on == On::Lf ? On::Temp : On::Lf)[band.series].points.empty());
        }
        // Hides a copy, so in is left unchanged; even with its items still set, the series must be
        // inactive on both charts.
        const auto hidden = charts::switchingBands(Inputs(in).hide(band.sheet));
        EXPECT_FALSE(hidden.conductivity[band.series].active);
        EXPECT_FALSE(hidden.temperature[band.series].active);
    }
}

TEST(ChartBands, MarkerIsAPinFromTheFootToTheTopOfTheChart)
{
    charts::LiveValues live;
    live.conductivity = 50000; // nS per cm: 50 µS
    // The reading is divided by the unit factor: 50000 / 1000 puts the pin at 50.
    live.rangeUnitFactor = 1000;
    live.rangeFullScale = 100;
    live.temperature = 25;
    // 12 and 4 are the chart tops; the shaft's two top points (indices 4 and 5) reach them.
    const auto m = charts::liveMarkers(live, 12, 4);
    // Eight points trace the pin: a foot 1 either side of the centre at y 0, slopes up to y 0.2, a
    // neck 0.05 either side at y 0.5, then the shaft to the top and back.
    const std::vector<Point> lf{{49, 0},    {51, 0},   {51, 0.2},   {50.05, 0.5},
                                {50.05, 12}, {49.95, 12}, {49.95, 0.5}, {49, 0.2}};
    const std::vector<Point> temp{{24, 0},   {26, 0},   {26, 0.2},   {25.05, 0.5},
                                  {25.05, 4}, {24.95, 4}, {24.95, 0.5}, {24, 0.2}};
    ASSERT_EQ(m.conductivity.size(), lf.size());
    ASSERT_EQ(m.temperature.size(), temp.size());
    for (std::size_t i = 0; i < lf.size(); ++i) {
        EXPECT_DOUBLE_EQ(m.conductivity[i].x, lf[i].x) << i;
        EXPECT_DOUBLE_EQ(m.conductivity[i].y, lf[i].y) << i;
        EXPECT_DOUBLE_EQ(m.temperature[i].x, temp[i].x) << i;
        EXPECT_DOUBLE_EQ(m.temperature[i].y, temp[i].y) << i;
    }
    EXPECT_FALSE(m.red);
}

struct MarkerCase {
    std::string name;
    charts::LiveValues live;
    double lfCentre;
    double lfFootWidth;
    double tempCentre;
};

TEST(ChartBands, MarkerPositions)
{
    // Fields are conductivity, temperature, unit factor, full scale and other device. The foot is
    // 2% of the full scale wide (2 at 100, 100 at 5000). Readings above the full scale clamp to
    // it, but negative ones do not. Unit factor 0 leaves the reading undivided, and full scale 0
    // collapses centre and width to 0. The temperature foot is always 2 wide.
    const MarkerCase cases[] = {
        {"AboveFullScaleStopsAtFullScale", {250000, 20, 1000, 100, false}, 100, 2, 20},
        {"NegativeDrawnLeftOfZero", {-5000, 20, 1000, 100, false}, -5, 2, 20},
        {"NanosiemensRange", {2500, 20, 1, 5000, false}, 2500, 100, 20},
        {"NoUnitFactorTakesTheValueAsIs", {30, 20, 0, 100, false}, 30, 2, 20},
        {"ZeroConductivity", {0, 20, 1000, 100, false}, 0, 2, 20},
        {"NoRangeGivesNoWidth", {300, 20, 1000, 0, false}, 0, 0, 20},
        {"TemperatureNeverLimited", {0, 150, 1000, 100, false}, 0, 2, 150},
        {"NegativeTemperature", {0, -12.5, 1000, 100, false}, 0, 2, -12.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = charts::liveMarkers(c.live, 12, 1);
        // The pin always has eight points, so indices 0 and 1 are the foot and index 4 is the top.
        ASSERT_EQ(m.conductivity.size(), 8U);
        EXPECT_DOUBLE_EQ((m.conductivity[0].x + m.conductivity[1].x) / 2, c.lfCentre);
        EXPECT_DOUBLE_EQ(m.conductivity[1].x - m.conductivity[0].x, c.lfFootWidth);
        EXPECT_DOUBLE_EQ(m.conductivity[4].y, 12);
        EXPECT_DOUBLE_EQ((m.temperature[0].x + m.temperature[1].x) / 2, c.tempCentre);
        EXPECT_DOUBLE_EQ(m.temperature[1].x - m.temperature[0].x, 2);
        EXPECT_DOUBLE_EQ(m.temperature[4].y, 1);
    }
}

TEST(ChartBands, MarkersTurnRedWhileAnotherDeviceAnswers)
{
    // Only otherDevice changes between the two calls, so it alone decides the colour.
    charts::LiveValues live{1000, 20, 1000, 100, true};
    EXPECT_TRUE(charts::liveMarkers(live, 12, 1).red);
    live.otherDevice = false;
    EXPECT_FALSE(charts::liveMarkers(live, 12, 1).red);
}

TEST(ChartBands, ConductivityAxisShowsFivePercentEitherSide)
{
    struct Case {
        int fullScale;
        charts::AxisFit fit;
    };
    // The fit pads 5% of the full scale on each side (100 gives -5..105) while marks stay at
    // 0..full scale; full scale 0 yields an all-zero fit.
    const Case cases[] = {
        {100, {-5, 105, 0, 100}},
        {5000, {-250, 5250, 0, 5000}},
        {10, {-0.5, 10.5, 0, 10}},
        {0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullScale);
        const auto fit = charts::conductivityAxisFit(c.fullScale);
        EXPECT_DOUBLE_EQ(fit.lower, c.fit.lower);
        EXPECT_DOUBLE_EQ(fit.upper, c.fit.upper);
        EXPECT_DOUBLE_EQ(fit.marksLower, c.fit.marksLower);
        EXPECT_DOUBLE_EQ(fit.marksUpper, c.fit.marksUpper);
    }
}

} // namespace

/* Mark steps: 1, 2 or 5 times a power of ten, the coarsest that leaves at least four marks. */
TEST(ChartBands, MarkStepLeavesAtLeastFourMarks)
{
    struct Case {
        double span;
        double step;
    };
    // 150 gets 50 because a step of 100 leaves only marks 0 and 100. Spans of zero or below give
    // 0.
    for (const Case c : {Case{100, 20}, Case{200, 50}, Case{500, 100}, Case{1000, 200}, Case{2000, 500},
                         Case{5000, 1000}, Case{20, 5}, Case{10, 2}, Case{3, 1}, Case{1, 0.2}, Case{150, 50},
                         Case{0, 0}, Case{-5, 0}}) {
        SCOPED_TRACE(c.span);
        EXPECT_DOUBLE_EQ(charts::markStep(c.span, 4), c.step);
        if (c.step > 0) {
            // The 1e-9 lets a quotient that lands just under a whole number still count its last
            // mark.
            EXPECT_GE(std::floor(c.span / c.step + 1e-9) + 1, 4);
        }
    }
    // Infinite and NaN spans also give 0 instead of a step.
    EXPECT_EQ(charts::markStep(std::numeric_limits<double>::infinity(), 4), 0);
    EXPECT_EQ(charts::markStep(std::numeric_limits<double>::quiet_NaN(), 4), 0);
}

TEST(ChartBands, FinerStepsFollowTheOneTwoFiveSeries)
{
    // Each call goes one rung down the 1-2-5 ladder, crossing decades such as 100 to 50 and 1 to
    // 0.5.
    for (const auto& [from, to] : std::initializer_list<std::pair<double, double>>{
             {500, 200}, {200, 100}, {100, 50}, {5, 2}, {2, 1}, {1, 0.5}, {0.5, 0.2}})
        EXPECT_DOUBLE_EQ(charts::finerStep(from), to) << from;
    // From 1000 the steps go 500, 200, 100, 50, 20; the expected 20 is the first for which the
    // predicate is false.
    EXPECT_DOUBLE_EQ(charts::finerMarkStep(1000, [](double s) { return s > 30; }), 20);
}
