#include "charts/ChartBands.h"

#include <cmath>

namespace charts {

namespace {

struct SeriesText {
    std::string_view name;
    std::string_view title;
};

constexpr std::array<SeriesText, kSeriesCount> kSeriesTexts{{
    {"ChartPolyLED1", "LED1"},
    {"ChartPolyLED2", "LED2"},
    {"ChartPolyLED3", "LED3"},
    {"ChartPolyRelais", "Relais"},
    {"ChartPolyRelais_b", ""},
    {"ChartPolyOpto1", "Opto 1"},
    {"ChartPolyOpto1_b", ""},
    {"ChartPolyOpto2", "Opto 2"},
    {"ChartPolyOpto2_b", ""},
    {"ChartPolyPiezo", "Piezo"},
    {"ChartPolyAnalog1", "Analog1"},
    {"ChartPolyAnalog2", "Analog2"},
}};

/* A switching band is 1 high, a ramp 2; each leaves one empty unit above it. */
constexpr int kSwitchBandStep = 2;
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

void show(ChartShapes& chart, Series s, bool legend)
{
    chart[s].active = true;
    if (legend)
        chart[s].inLegend = true;
}

/* Draws outputs onto the chart their source selects, keeping one band counter per chart. */
class BandBuilder {
public:
    explicit BandBuilder(int fullScale) : m_fullScale(fullScale) {}

    BandShapes result() const { return m_out; }

    void leds(const ChartInputs::Leds& in)
    {
        if (!in.visible)
            return;
        auto& lf = m_out.conductivity;
        rectangle(lf[Series::LED1], in.redMin, in.redMax, y(lf));
        lf.bandCount += kSwitchBandStep;
        rectangle(lf[Series::LED2], in.greenMin, in.greenMax, y(lf));
        lf.bandCount += kSwitchBandStep;
        show(lf, Series::LED1, true);
        show(lf, Series::LED2, true);
    }

    void relais(const ChartInputs::Switch& in)
    {
        if (!in.visible)
            return;
        auto& chart = chartFor(in.source);
        if (in.inverted) {
            rectangle(chart[Series::Relais], 0, in.min, y(chart));
            rectangle(chart[Series::Relais_b], in.max, widthFor(in.source), y(chart));
            show(chart, Series::Relais_b, false);
        } else {
            rectangle(chart[Series::Relais], in.min, in.max, y(chart));
        }
        show(chart, Series::Relais, true);
        chart.bandCount += kSwitchBandStep;
    }

    void opto1(const ChartInputs::Switch& in)
    {
        if (!in.visible)
            return;
        if (in.function != kFunctionSwitching) {
            auto& chart = chartFor(in.source);
            ramp0To20(chart[Series::Opto1], widthFor(in.source), y(chart));
            chart.bandCount += kRampBandStep;
            show(chart, Series::Opto1, true);
            return;
        }
        optoSwitch(in, Series::Opto1, Series::Opto1_b);
    }

    /* Opto-coupler 2 is always drawn as switching points, whatever its function. */
    void opto2(const ChartInputs::Switch& in)
    {
        if (in.visible)
            optoSwitch(in, Series::Opto2, Series::Opto2_b);
    }

    void piezo(const ChartInputs::Piezo& in)
    {
        if (!in.visible || !in.active)
            return;
        auto& lf = m_out.conductivity;
        rectangle(lf[Series::Piezo], in.min, in.max, y(lf));
        lf.bandCount += kSwitchBandStep;
        show(lf, Series::Piezo, true);
    }

    /* Without a current range the output still takes its band and legend entry. */
    void analog(const ChartInputs::Analog& in, Series s)
    {
        if (!in.visible)
            return;
        auto& chart = chartFor(in.source);
        if (in.currentRange == kCurrent0To20)
            ramp0To20(chart[s], widthFor(in.source), y(chart));
        else if (in.currentRange == kCurrent4To20)
            ramp4To20(chart[s], widthFor(in.source), y(chart));
        chart.bandCount += kRampBandStep;
        show(chart, s, true);
    }

private:
    static double y(const ChartShapes& chart) { return chart.bandCount; }

    ChartShapes& chartFor(int source)
    {
        return source == kSourceConductivity ? m_out.conductivity : m_out.temperature;
    }

    double widthFor(int source) const
    {
        return source == kSourceConductivity ? m_fullScale : kTemperatureFullWidth;
    }

    /* The inverted opto-coupler's first rectangle runs from "von" back to 0. */
    void optoSwitch(const ChartInputs::Switch& in, Series main, Series partner)
    {
        auto& chart = chartFor(in.source);
        if (in.inverted) {
            rectangle(chart[main], in.min, 0, y(chart));
            rectangle(chart[partner], in.max, widthFor(in.source), y(chart));
            show(chart, partner, false);
        } else {
            rectangle(chart[main], in.min, in.max, y(chart));
        }
        show(chart, main, true);
        chart.bandCount += kSwitchBandStep;
    }

    double m_fullScale;
    BandShapes m_out;
};

} // namespace

std::string_view seriesName(Series s) { return kSeriesTexts[index(s)].name; }

std::string_view seriesTitle(Series s) { return kSeriesTexts[index(s)].title; }

BandShapes switchingBands(const ChartInputs& in)
{
    BandBuilder b(in.rangeFullScale);
    b.leds(in.leds);
    b.relais(in.relais);
    b.opto1(in.opto1);
    b.opto2(in.opto2);
    b.piezo(in.piezo);
    b.analog(in.analog1, Series::Analog1);
    b.analog(in.analog2, Series::Analog2);
    return b.result();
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
    if (live.rangeUnitFactor != 0 && live.conductivity != 0)
        v = live.conductivity / live.rangeUnitFactor;
    if (v > fullScale)
        v = fullScale;

    LiveMarkers m;
    m.red = live.otherDevice;
    m.conductivity = markerPolygon(v, fullScale / 100, fullScale / 2000, conductivityAxisMax);
    m.temperature = markerPolygon(live.temperature, kTemperatureFullWidth / 100, kTemperatureFullWidth / 2000,
                                  temperatureAxisMax);
    return m;
}

AxisFit conductivityAxisFit(int fullScale)
{
    const double f = fullScale;
    return {-0.05 * f, f * 0.05 + f, 0, f};
}

double markStep(double span, int minMarks)
{
    if (!(span > 0) || !std::isfinite(span) || minMarks < 2)
        return 0;
    const double widest = span / (minMarks - 1);
    const double decade = std::pow(10.0, std::floor(std::log10(widest)));
    for (const double m : {5.0, 2.0, 1.0})
        if (m * decade <= widest * (1 + 1e-9))
            return m * decade;
    return decade;
}

double finerStep(double step)
{
    const double decade = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / decade;
    if (m > 4.5)
        return 2 * decade;
    if (m > 1.5)
        return decade;
    return decade / 2;
}

} // namespace charts
