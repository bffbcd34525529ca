#pragma once
/// Geometry of the switching-point charts, free of widgets: which polygons the two charts hold for a given
/// state of the configuration window, the live-value markers and the fit of the conductivity axis.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "config/DeviceTypes.h"
#include "config/Items.h"

namespace charts {

/// The band series of one chart, in drawing order (later ones are drawn over earlier ones).
enum class Series : int {
    LED1,
    LED2,
    LED3,
    Relais,
    Relais_b,
    Opto1,
    Opto1_b,
    Opto2,
    Opto2_b,
    Piezo,
    Analog1,
    Analog2,
};
inline constexpr std::size_t kSeriesCount = 12;

/// Index of a series in the arrays below.
constexpr std::size_t index(Series s) { return static_cast<std::size_t>(s); }

/// Series name without the chart prefix ("ChartPolyLED1"); the charts prepend "LF_" or "TEMP_".
std::string_view seriesName(Series s);
/// Legend text of a series; empty for the partner series "_b", which never enter the legend.
std::string_view seriesTitle(Series s);
/// Name of the live-value marker without the chart prefix ("ChartPos").
inline constexpr std::string_view kMarkerName = "ChartPos";

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

/// Source index that puts an output on the conductivity chart; every other index, no selection (-1)
/// included, puts it on the temperature chart.
inline constexpr int kSourceConductivity = 0;
/// Function index of a switching output; opto-coupler 1 draws every other index, no selection
/// included, as a pulse ramp.
inline constexpr int kFunctionSwitching = 0;
/// Current-range index of an analog output.
inline constexpr int kCurrent0To20 = 0;
inline constexpr int kCurrent4To20 = 1;

/// What the charts read: the items by id (and the panel colours beside them), the shown sheets
/// (config::sheet bits) and the full width of the conductivity chart in the range unit. A view: the
/// store must outlive it.
struct ChartItems {
    const config::ItemStore& items;
    unsigned sheets = 0;
    int rangeFullScale = 0;

    double value(config::ItemId id) const { return items.value[id]; }
    bool shown(unsigned sheetBit) const { return (sheets & sheetBit) != 0; }
};

/// How an output's band is drawn.
enum class BandForm : std::uint8_t {
    Switching,  ///< a rectangle from "von" to "bis", 1 high
    Ramp,       ///< an analog output: a ramp over the full width, 2 high, by its current range; without
                ///< a current range the band keeps its place and legend entry but has no points
};

/// Where the low part of an inverted switching band runs: the relay's from 0 to "von", an
/// opto-coupler's from "von" back to 0.
enum class InvertedLow : std::uint8_t { FromZero, BackToZero };

/// One band and the items it is drawn from. A band is drawn while its sheet is shown, on the chart
/// its source selects (its full width: the range's full scale, or 100 °C), above the bands drawn
/// before it on that chart, with one empty unit above it.
struct Band {
    Series series;
    unsigned sheet;                                  ///< config::sheet bit
    BandForm form = BandForm::Switching;
    config::ItemId source = config::kNoItem;         ///< none: always the conductivity chart
    config::ItemId from = config::kNoItem;
    config::ItemId to = config::kNoItem;
    config::ItemId invert = config::kNoItem;         ///< checked: the band lies outside "von" .. "bis",
    Series partner = series;                         ///< its high part in the partner series (not in the
                                                     ///< legend)
    InvertedLow invertedLow = InvertedLow::BackToZero;
    config::ItemId enabled = config::kNoItem;        ///< drawn only while checked
    config::ItemId pulses = config::kNoItem;         ///< function list: any index but switching draws a
                                                     ///< 0..20 ramp
    config::ItemId currentRange = config::kNoItem;   ///< Ramp: 0..20 mA or 4..20 mA
};

/// The outputs' bands in drawing order. The relay's and opto-coupler 2's functions are not consulted:
/// both are always drawn as switching points.
namespace bands {
namespace ids = config::ids;
namespace sheet = config::sheet;
using enum Series;
inline constexpr std::array<Band, 8> kBands{{
    {.series = LED1, .sheet = sheet::kLed, .from = ids::kRedFrom, .to = ids::kRedTo},
    {.series = LED2, .sheet = sheet::kLed, .from = ids::kGreenFrom, .to = ids::kGreenTo},
    {.series = Relais, .sheet = sheet::kRelay, .source = ids::kRelaySource, .from = ids::kRelayFrom,
     .to = ids::kRelayTo, .invert = ids::kRelayInvert, .partner = Relais_b, .invertedLow = InvertedLow::FromZero},
    {.series = Opto1, .sheet = sheet::kOpto1, .source = ids::kOpto1.source, .from = ids::kOpto1.from,
     .to = ids::kOpto1.to, .invert = ids::kOpto1.invert, .partner = Opto1_b, .pulses = ids::kOpto1.function},
    {.series = Opto2, .sheet = sheet::kOpto2, .source = ids::kOpto2.source, .from = ids::kOpto2.from,
     .to = ids::kOpto2.to, .invert = ids::kOpto2.invert, .partner = Opto2_b},
    {.series = Piezo, .sheet = sheet::kPiezo, .from = ids::kPiezoFrom, .to = ids::kPiezoTo,
     .enabled = ids::kPiezoActive},
    {.series = Analog1, .sheet = sheet::kAnalog1, .form = BandForm::Ramp, .source = ids::kAnalog1Source,
     .currentRange = ids::kAnalog1Out},
    {.series = Analog2, .sheet = sheet::kAnalog2, .form = BandForm::Ramp, .source = ids::kAnalog2Source,
     .currentRange = ids::kAnalog2Out},
}};
} // namespace bands
using bands::kBands;

/// The colour panel that fills a series (the partner series take their main series' panel); none for
/// LED3, which has no panel.
config::ColourValue config::PanelColours::*seriesPanel(Series s);

struct SeriesShape {
    std::vector<Point> points;
    bool active = false;
    bool inLegend = false;
};

/// One chart's band series and its band counter, which becomes the left-axis maximum.
struct ChartShapes {
    std::array<SeriesShape, kSeriesCount> series;
    int bandCount = 1;

    const SeriesShape& operator[](Series s) const { return series[index(s)]; }
    SeriesShape& operator[](Series s) { return series[index(s)]; }
};

struct BandShapes {
    ChartShapes conductivity;
    ChartShapes temperature;
};

/// Full width of the temperature chart in degrees Celsius.
inline constexpr double kTemperatureFullWidth = 100;

/// The bands of kBands whose sheets are shown, each on the chart its source selects. Each switching band
/// is 1 high and is followed by an empty unit; a ramp is 2 high.
BandShapes switchingBands(const ChartItems& in);

/// Live values for the markers.
struct LiveValues {
    double conductivity = 0; ///< nS per cm
    double temperature = 0;  ///< degrees Celsius
    int rangeUnitFactor = 0; ///< nS per range unit; 0 before a range is applied
    int rangeFullScale = 0;
    bool otherDevice = false; ///< the device reports another device code than the selected one
};

struct LiveMarkers {
    std::vector<Point> conductivity;
    std::vector<Point> temperature;
    bool red = false; ///< both markers red (another device answers), green otherwise
};

/// The pin-shaped marker: a foot 2*footHalfWidth wide and 0.2 high, narrowing to a needle
/// 2*needleHalfWidth wide that reaches height.
std::vector<Point> markerPolygon(double x, double footHalfWidth, double needleHalfWidth, double height);

/// Both markers; the heights are the charts' left-axis maxima. The conductivity marker stops at the full
/// scale but is drawn where it falls below 0; the temperature marker is never limited.
LiveMarkers liveMarkers(const LiveValues& live, double conductivityAxisMax, double temperatureAxisMax);

/// Bottom axis of a chart: its range and the range within which marks are drawn.
struct AxisFit {
    double lower = 0;
    double upper = 0;
    double marksLower = 0;
    double marksUpper = 0;
    bool operator==(const AxisFit&) const = default;
};

/// Design value of both bottom axes, kept by the temperature chart.
inline constexpr AxisFit kDesignBottomAxis{-10, 110, 0, 100};
/// Left-axis maximum before the first drawing.
inline constexpr double kDesignLeftAxisMax = 20;

/// The conductivity axis for a full scale: 5 % either side of the range, marks from 0 to the full scale.
AxisFit conductivityAxisFit(int fullScale);

/// The step between the labelled marks of a span: 1, 2 or 5 times a power of ten, the coarsest that
/// puts at least minMarks marks on a span that starts on a mark. 0 for an empty span.
double markStep(double span, int minMarks);

/// The next finer step of the 1, 2, 5 series (5 → 2 → 1 → 0,5 …).
double finerStep(double step);

/// Makes a step finer while tooCoarse(step) holds (marks too far apart on screen).
template <class TooCoarse>
double finerMarkStep(double step, TooCoarse tooCoarse)
{
    for (int i = 0; i < 64 && step > 0 && tooCoarse(step); ++i)
        step = finerStep(step);
    return step;
}

} // namespace charts
