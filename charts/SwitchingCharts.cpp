/*
 * Puts switching-band geometry and a live-value marker onto a QCustomPlot as filled QCPCurve
 * polygons, and fills the colour dialog's palette. SwitchingChart builds the axes, the legend row,
 * one curve per series and the marker in its constructor. applyBands, applyMarker, setValueUnit
 * and setBottomAxis then replace points, colours and ranges and queue a replot. MarksRangeTicker
 * keeps the marks range that setBottomAxis passes to it, and generate clips every axis range to
 * it. drawLiveMarkers reads each chart's left-axis maximum, which applyBands sets, so it should
 * run after drawSwitchingCharts for the marker to match the bands' height.
 */
#include "charts/SwitchingCharts.h"
#include "base/Strings.h"

#include <QColorDialog>
#include <algorithm>
#include <cmath>
#include <optional>
#include <qcustomplot.h>

#include "base/Controls.h"
#include "base/Translation.h"

using charts::Series;

namespace {

constexpr int kMarkCount = 5;
// A lightness limit on QColor's 0–255 scale. Fills lighter than this get a darker outline.
constexpr int kLightFill = 170;
// Legend swatch width in pixels. Its height follows the legend font.
constexpr int kSwatchWidth = 24;
// A factor for QColor::darker. 170 divides the colour's value by 1.7, so white (value 255) gets an
// outline of value 150.
constexpr int kOutlineDarker = 170;
/* Marks at most this many pixels apart, so that a wide axis gets finer marks. */
constexpr double kMaxMarkDistancePx = 500;
/* At least this many labelled marks over the marks range, so that a value can be read off. */
constexpr int kMinLabelledMarks = 4;

/* Marks only within [marksLower, marksUpper], even where the axis range reaches beyond; the steps are
   1, 2 or 5 times a power of ten, as coarse as leaves at least four labelled marks, and at most 500
   pixels apart. */
class MarksRangeTicker : public QCPAxisTicker {
public:
    // The axis is only borrowed, to turn steps into pixels. The ticker does not own it.
    explicit MarksRangeTicker(const QCPAxis* axis) : m_axis(axis) { setTickCount(kMarkCount); }

    void setMarksRange(double lower, double upper)
    {
        m_lower = lower;
        m_upper = upper;
    }
    double marksLower() const { return m_lower; }
    double marksUpper() const { return m_upper; }

    // Works from the intersection of the axis range and the marks range. Where the two do not
    // overlap, all three outputs are emptied and the axis shows no marks.
    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override
    {
        // With axis range [-10, 110] and marks range [0, 100] this gives [0, 100]. With axis range
        // [120, 130] it gives lower 120 and upper 100, which is the empty case below.
        const QCPRange marks(std::max(range.lower, m_lower), std::min(range.upper, m_upper));
        if (marks.upper < marks.lower) {
            ticks.clear();
            if (subTicks)
                subTicks->clear();
            if (tickLabels)
                tickLabels->clear();
            return;
        }
        // The base class calls getTickStep with this clipped range, so the step is chosen from the
        // marks range and not from the whole axis.
        QCPAxisTicker::generate(marks, locale, formatChar, precision, ticks, subTicks, tickLabels);
    }

protected:
    // A non-positive step, for example from a range of size zero, falls back to 1. Otherwise the
    // predicate tells finerMarkStep whether marks one step apart would lie more than
    // kMaxMarkDistancePx pixels apart on this axis.
    double getTickStep(const QCPRange& range) override
    {
        const double step = charts::markStep(range.size(), kMinLabelledMarks);
        if (step <= 0)
            return 1;
        return charts::finerMarkStep(step, [this](double s) { return pixels(s) > kMaxMarkDistancePx; });
    }

    int getSubTickCount(double) override { return 0; }

private:
    // Pixel distance between coordinate 0 and coordinate step. It depends on the axis's current
    // range and rect size. The absolute value covers a reversed axis.
    double pixels(double step) const
    {
        return std::abs(m_axis->coordToPixel(step) - m_axis->coordToPixel(0));
    }

    const QCPAxis* m_axis;
    // The design marks range holds until setMarksRange is first called.
    double m_lower = charts::kDesignBottomAxis.marksLower;
    double m_upper = charts::kDesignBottomAxis.marksUpper;
};

// Yields null when the axis's ticker is not a MarksRangeTicker. bottomAxis and setBottomAxis
// dereference the result, so they rely on setUpAxes having installed the ticker.
MarksRangeTicker* marksTicker(const QCPAxis* axis)
{
    return dynamic_cast<MarksRangeTicker*>(axis->ticker().data());
}

/* The fill of a band series from its colour panel; LED3 has none. */
std::optional<QColor> panelColour(Series s, const config::PanelColours& colours)
{
    const auto panel = charts::seriesPanel(s);
    if (!panel)
        return std::nullopt;
    // The pointer-to-member that seriesPanel returns selects this series' field in colours.
    return ColourToQColor(colours.*panel);
}

// QCPCurve draws in order of its t parameter. Numbering the points 0, 1, 2… makes the polygon
// follow the vector's order even where x repeats or goes back. The final true says the data is
// already sorted by t.
void setPoints(QCPCurve* curve, const std::vector<charts::Point>& points)
{
    QVector<double> t, x, y;
    t.reserve(static_cast<qsizetype>(points.size()));
    x.reserve(t.capacity());
    y.reserve(t.capacity());
    for (const auto& p : points) {
        // Read before the push, t.size() is the index of the point being added.
        t.push_back(static_cast<double>(t.size()));
        x.push_back(p.x);
        y.push_back(p.y);
    }
    curve->setData(t, x, y, true);
}

// For QCPCurve data, key and value are the point's x and y. The t numbering is not carried over.
std::vector<charts::Point> pointsOf(const QCPCurve* curve)
{
    std::vector<charts::Point> out;
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
        out.push_back({it->key, it->value});
    return out;
}

/* A light fill (the yellow of Analog2) gets a darker outline, so that its band shows on white. */
void setFill(QCPCurve* curve, const QColor& colour)
{
    curve->setBrush(colour);
    // White (lightness 255) gets a grey outline of value 150. A mid grey (lightness 128) is
    // outlined in its own colour.
    curve->setPen(QPen(colour.lightness() > kLightFill ? colour.darker(kOutlineDarker) : colour));
}


} // namespace

// The chart is a child of the plot. It builds its axes and legend before the curves, and the
// curves take the plot's xAxis and yAxis.
SwitchingChart::SwitchingChart(QCustomPlot* plot, Kind kind) : QObject(plot), m_plot(plot), m_kind(kind)
{
    /* White behind the bands, on screen and on paper. */
    m_plot->setBackground(QBrush(Qt::white));
    setObjectName(prefix() + "Chart");
    setUpAxes();
    setUpLegendBelow();

    // A default-constructed PanelColours supplies the starting fills. A series without a panel
    // starts grey.
    const config::PanelColours start;
    for (std::size_t i = 0; i < charts::kSeriesCount; ++i) {
        const auto s = static_cast<Series>(i);
        m_curves[i] = addPolygon(prefix() + toQString(charts::seriesName(s)), toQString(charts::seriesTitle(s)),
                                 panelColour(s, start).value_or(QColor(Qt::gray)));
    }
    // LED3 starts hidden. Only applyBands changes whether it is drawn.
    m_curves[charts::index(Series::LED3)]->setVisible(false);
    // The marker is created after the bands, so it lies above them on the same layer. Its empty
    // title keeps it nameless, and addPolygon keeps it out of the legend.
    m_marker = addPolygon(prefix() + toQString(charts::kMarkerName), {}, kMarkerGreen);
}

QString SwitchingChart::prefix() const { return m_kind == Kind::Conductivity ? "LF_" : "TEMP_"; }

void SwitchingChart::setUpAxes()
{
    // The left axis only scales the band heights. It runs to kDesignLeftAxisMax until applyBands
    // sets it to the band count.
    auto* left = m_plot->yAxis;
    left->grid()->setVisible(false);
    left->setTicks(false);
    left->setTickLabels(false);
    left->setRange(0, charts::kDesignLeftAxisMax);

    auto* bottom = m_plot->xAxis;
    // Installing the ticker must come before setBottomAxis, which looks the ticker up through
    // marksTicker.
    bottom->setTicker(QSharedPointer<QCPAxisTicker>(new MarksRangeTicker(bottom)));
    bottom->setSubTicks(false);
    setBottomAxis(charts::kDesignBottomAxis);
    /* The value axis names its unit; the conductivity chart's follows the measuring range. */
    bottom->setLabel(m_kind == Kind::Conductivity ? QStringLiteral("µS") : QStringLiteral("°C"));
    bottom->setProperty(kProgramTextProperty, true);
}

/* The legend leaves the plot's inset layout for a row of its own below the plot, as low as its items
   allow; the empty cells either side take the spare width, which centres it. */
void SwitchingChart::setUpLegendBelow()
{
    auto* legend = m_plot->legend;
    legend->setVisible(true);
    /* A swatch as high as its label's line, so that each label sits level beside its colour. */
    legend->setIconSize(kSwatchWidth, QFontMetrics(legend->font()).height());
    // With columns filled first and a wrap of 3, items run across three columns and then start a
    // new row. Seven entries give rows of 3, 3 and 1.
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(3);
    // take detaches the legend without deleting it, so it can be placed into the new row.
    m_plot->axisRect()->insetLayout()->take(legend);

    auto* row = new QCPLayoutGrid;
    // Row 0 holds the axis rect. The new grid goes into row 1, beneath it.
    m_plot->plotLayout()->addElement(1, 0, row);
    // With a near-zero stretch factor the legend row keeps only its minimum height and the axis
    // rect takes the rest.
    m_plot->plotLayout()->setRowStretchFactor(1, 0.001);
    row->addElement(0, 0, new QCPLayoutElement(m_plot));
    row->addElement(0, 1, legend);
    row->addElement(0, 2, new QCPLayoutElement(m_plot));
    // Five pixels under the legend and no other margin.
    row->setMargins({0, 0, 0, 5});
}

// Each curve is taken out of the legend at once. Only applyBands adds entries, according to the
// shapes.
QCPCurve* SwitchingChart::addPolygon(const QString& name, const QString& title, const QColor& colour)
{
    auto* curve = new QCPCurve(m_plot->xAxis, m_plot->yAxis);
    curve->setObjectName(name);
    curve->setName(title);
    setFill(curve, colour);
    curve->removeFromLegend();
    return curve;
}

std::vector<charts::Point> SwitchingChart::points(Series s) const { return pointsOf(curve(s)); }

QColor SwitchingChart::colour(Series s) const { return curve(s)->brush().color(); }

bool SwitchingChart::isActive(Series s) const { return curve(s)->visible(); }

// Asks the legend directly whether it holds an item for this curve.
bool SwitchingChart::inLegend(Series s) const { return m_plot->legend->hasItemWithPlottable(curve(s)); }

std::vector<charts::Point> SwitchingChart::markerPoints() const { return pointsOf(m_marker); }

QColor SwitchingChart::markerColour() const { return m_marker->brush().color(); }

// Counts only plottable items, and reads each title from its curve's name.
QStringList SwitchingChart::legendTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_plot->legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(m_plot->legend->item(i)))
            titles << item->plottable()->name();
    return titles;
}

double SwitchingChart::leftAxisMax() const { return m_plot->yAxis->range().upper; }

// The axis range comes from the axis itself and the marks range from the ticker.
charts::AxisFit SwitchingChart::bottomAxis() const
{
    const auto range = m_plot->xAxis->range();
    const auto* ticker = marksTicker(m_plot->xAxis);
    return {range.lower, range.upper, ticker->marksLower(), ticker->marksUpper()};
}

// Clearing every entry first and re-adding them in series order keeps the legend in series order,
// whatever it held before.
void SwitchingChart::applyBands(const charts::ChartShapes& shapes, const config::PanelColours& colours)
{
    for (auto* c : m_curves)
        c->removeFromLegend();
    for (std::size_t i = 0; i < charts::kSeriesCount; ++i) {
        const auto s = static_cast<Series>(i);
        // The shapes are indexed by Series, matching m_curves' order through the cast index.
        const auto& shape = shapes[s];
        auto* c = m_curves[i];
        setPoints(c, shape.points);
        c->setVisible(shape.active);
        // Only series with a colour panel take a new fill. LED3 keeps the colour it has.
        if (const auto fill = panelColour(s, colours))
            setFill(c, *fill);
        if (shape.inLegend)
            c->addToLegend();
    }
    // drawLiveMarkers reads this upper end back through leftAxisMax to size the markers.
    m_plot->yAxis->setRange(0, shapes.bandCount);
    // A queued replot merges with other queued requests into one redraw on the next pass of the
    // event loop.
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void SwitchingChart::applyMarker(const std::vector<charts::Point>& points, const QColor& colour)
{
    setPoints(m_marker, points);
    setFill(m_marker, colour);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void SwitchingChart::setValueUnit(const QString& unit)
{
    // An unchanged unit skips the replot.
    if (m_plot->xAxis->label() == unit)
        return;
    m_plot->xAxis->setLabel(unit);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

QString SwitchingChart::valueUnit() const { return m_plot->xAxis->label(); }

// Runs the installed ticker over the current axis range, so the labels cover only the marks range.
// Sub-ticks are not requested.
QStringList SwitchingChart::valueMarkLabels() const
{
    QVector<double> ticks;
    QVector<QString> labels;
    const auto* axis = m_plot->xAxis;
    axis->ticker()->generate(axis->range(), m_plot->locale(), QLatin1Char('g'), axis->numberPrecision(), ticks, nullptr,
                             &labels);
    return QStringList(labels.begin(), labels.end());
}

void SwitchingChart::setBottomAxis(const charts::AxisFit& fit)
{
    m_plot->xAxis->setRange(fit.lower, fit.upper);
    // The marks range is stored even when setRange leaves the axis range as it was.
    marksTicker(m_plot->xAxis)->setMarksRange(fit.marksLower, fit.marksUpper);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void drawSwitchingCharts(SwitchingChart& lf, SwitchingChart& temp, const charts::ChartItems& items)
{
    // Both charts' shapes are derived in one call from the same items and take their fills from
    // the same panel colours.
    const auto bands = charts::switchingBands(items);
    lf.applyBands(bands.conductivity, items.items.colours);
    temp.applyBands(bands.temperature, items.items.colours);
}

void drawLiveMarkers(SwitchingChart& lf, SwitchingChart& temp, const charts::LiveValues& live)
{
    // The current left-axis maxima give the marker heights. The red flag picks the colour shared
    // by both markers.
    const auto m = charts::liveMarkers(live, lf.leftAxisMax(), temp.leftAxisMax());
    const QColor& colour = m.red ? kMarkerRed : kMarkerGreen;
    lf.applyMarker(m.conductivity, colour);
    temp.applyMarker(m.temperature, colour);
}

void fitConductivityAxis(SwitchingChart& lf, int fullScale, const QString& unit)
{
    lf.setBottomAxis(charts::conductivityAxisFit(fullScale));
    // An empty unit means µS.
    lf.setValueUnit(unit.isEmpty() ? QStringLiteral("µS") : unit);
}

// The 0x00BBGGRR value is cast to config::ColourValue and converted by ColourToQColor.
QColor colourFromBgr(std::uint32_t bgr) { return ColourToQColor(static_cast<config::ColourValue>(bgr)); }

/* QColorDialog's grid of basic colours: 6 rows of 8. */
constexpr int kBasicColourCount = 48;

// QColorDialog has 16 custom slots and this table has 20 entries, so overflow is 4 and the result
// is 48 − 4 = 44: basic slots 44 to 47 take the rest. When the table fits, overflow is at most 0
// and the result is 48, past every basic slot.
int overflowBasicColourIndex()
{
    const int overflow = static_cast<int>(kCustomColoursBgr.size()) - QColorDialog::customCount();
    return kBasicColourCount - std::max(overflow, 0);
}

void setupColourDialog(QColorDialog& dialog)
{
    // setCustomColor and setStandardColor are static, so the palette changes for every
    // QColorDialog in the program, not just this one.
    const int customSlots = QColorDialog::customCount();
    int basic = overflowBasicColourIndex();
    // Entries below customSlots go to the custom slots at their own index. Each later entry takes
    // the next basic slot, counting up from overflowBasicColourIndex.
    for (std::size_t i = 0; i < kCustomColoursBgr.size(); ++i) {
        const QColor c = colourFromBgr(kCustomColoursBgr[i]);
        if (static_cast<int>(i) < customSlots)
            QColorDialog::setCustomColor(static_cast<int>(i), c);
        else
            QColorDialog::setStandardColor(basic++, c);
    }
    dialog.setCurrentColor(Qt::black);
}
