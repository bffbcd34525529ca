#pragma once
/// Geometry of the switching-point charts, free of widgets: which polygons the two charts hold for a given
/// state of the configuration window, the live-value markers and the fit of the conductivity axis.
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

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

/// Source combo index that puts an output on the conductivity chart; every other index, no selection
/// (-1) included, puts it on the temperature chart.
inline constexpr int kSourceConductivity = 0;
/// Function combo index of a switching output; opto-coupler 1 draws every other index, no selection
/// included, as a pulse ramp.
inline constexpr int kFunctionSwitching = 0;
/// Current-range combo index of an analog output.
inline constexpr int kCurrent0To20 = 0;
inline constexpr int kCurrent4To20 = 1;

/// What the charts read from the configuration window's controls.
struct ChartInputs {
    /// LED sheet: red and green "von"/"bis". LEDs always go on the conductivity chart.
    struct Leds {
        bool visible = false;
        double redMin = 0, redMax = 0;
        double greenMin = 0, greenMax = 0;
    };
    /// Relay and opto-coupler sheets. The relay's function and opto-coupler 2's function are not
    /// consulted: both are always drawn as switching points.
    struct Switch {
        bool visible = false;
        int source = -1;
        int function = kFunctionSwitching;
        double min = 0, max = 0;
        bool inverted = false;
    };
    /// Acoustic signal: drawn on the conductivity chart only while active.
    struct Piezo {
        bool visible = false;
        bool active = false;
        double min = 0, max = 0;
    };
    /// Analog output: a ramp over the full width; currentRange -1 (no selection) takes the band with no points.
    struct Analog {
        bool visible = false;
        int source = -1;
        int currentRange = -1;
    };

    Leds leds;
    Switch relais;
    Switch opto1;
    Switch opto2;
    Piezo piezo;
    Analog analog1;
    Analog analog2;
    /// Full width of the conductivity chart, in the range unit.
    int rangeFullScale = 0;
};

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

/// The bands of every visible output on the chart its source selects. Each switching band is 1 high and
/// is followed by an empty unit; a ramp is 2 high.
BandShapes switchingBands(const ChartInputs& in);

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
