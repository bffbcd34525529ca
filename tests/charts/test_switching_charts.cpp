/*
 * Tests SwitchingChart, the QCustomPlot wrapper that draws band shapes and live markers, through
 * drawSwitchingCharts, drawLiveMarkers and fitConductivityAxis, along with the colour dialog
 * helpers. The Charts fixture builds a conductivity plot and a temperature plot at 900 by 300 and
 * shows them, so layout rects and ticks come out as on screen. Ticks are read only after an
 * immediate replot. Tests compare curve data read back from QCPCurve against the chart's own
 * accessors and check brush and pen colours against the store's colour items. They also render
 * pixmaps to check legend placement.
 */
#include <QColorDialog>
#include <memory>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include "ChartTestItems.h"
#include "charts/SwitchingCharts.h"

using charts::Point;
using charts::Series;
using namespace charttest;

namespace {

/* Both charts on plots of the window's size, shown (offscreen) so that they lay out like on screen. */
struct Charts {
    Charts()
    {
        // Showing the plots runs a layout pass, without which the legend and axis rects would have
        // no size.
        for (auto* p : {&lfPlot, &tempPlot}) {
            p->resize(900, 300);
            p->show();
        }
    }
    // Reads the curve's data in stored order as (key, value) pairs, so it compares directly with
    // charts::Point lists.
    std::vector<Point> curvePoints(const QCPCurve* c) const
    {
        std::vector<Point> out;
        for (auto it = c->data()->constBegin(); it != c->data()->constEnd(); ++it)
            out.push_back({it->key, it->value});
        return out;
    }

    // Declared before lf and temp, so both plots exist when the charts are constructed with them.
    QCustomPlot lfPlot;
    QCustomPlot tempPlot;
    SwitchingChart* lf = new SwitchingChart(&lfPlot, SwitchingChart::Kind::Conductivity);
    SwitchingChart* temp = new SwitchingChart(&tempPlot, SwitchingChart::Kind::Temperature);
};

QVector<double> ticksAfterReplot(QCustomPlot& plot)
{
    // An immediate replot makes the axis recompute its ticks for the current range before
    // tickVector is read.
    plot.replot(QCustomPlot::rpImmediateRefresh);
    return plot.xAxis->tickVector();
}

TEST(SwitchingCharts, PlotIsSetUpAsDesigned)
{
    Charts c;
    for (auto* chart : {c.lf, c.temp}) {
        QCustomPlot& plot = *chart->plot();
        const QString prefix = chart == c.lf ? "LF_" : "TEMP_";
        SCOPED_TRACE(prefix.toStdString());
        // Twelve band curves in Series order, plus the marker curve last, each named with the
        // chart's prefix.
        ASSERT_EQ(plot.plottableCount(), 13);
        const char* names[] = {"ChartPolyLED1",   "ChartPolyLED2",     "ChartPolyLED3",    "ChartPolyRelais",
                               "ChartPolyRelais_b", "ChartPolyOpto1",  "ChartPolyOpto1_b", "ChartPolyOpto2",
                               "ChartPolyOpto2_b", "ChartPolyPiezo",   "ChartPolyAnalog1", "ChartPolyAnalog2",
                               "ChartPos"};
        for (int i = 0; i < 13; ++i) {
            auto* curve = qobject_cast<QCPCurve*>(plot.plottable(i));
            ASSERT_NE(curve, nullptr) << i;
            EXPECT_EQ(curve->objectName(), prefix + names[i]);
            EXPECT_EQ(curve->brush().style(), Qt::SolidPattern) << "polygons are filled";
            EXPECT_TRUE(curve->data()->isEmpty());
        }
        EXPECT_EQ(chart->curve(Series::Opto1)->name(), "Opto 1");
        EXPECT_EQ(chart->curve(Series::Opto1_b)->name(), "");
        // The marker is plottable 12, right after the twelve bands.
        EXPECT_EQ(chart->markerCurve(), plot.plottable(12));

        EXPECT_TRUE(plot.legend->visible());
        EXPECT_EQ(plot.legend->itemCount(), 0) << "no series is listed before drawing";
        // Three items per row, filled columns first, and kept out of the axis rect's inset layout,
        // so the legend takes its own cell.
        EXPECT_EQ(plot.legend->wrap(), 3);
        EXPECT_EQ(plot.legend->fillOrder(), QCPLayoutGrid::foColumnsFirst);
        EXPECT_FALSE(plot.axisRect()->insetLayout()->elements(false).contains(plot.legend));
        const QRect legendRect = plot.legend->outerRect();
        const QRect plotRect = plot.axisRect()->outerRect();
        EXPECT_GE(legendRect.top(), plotRect.bottom()) << "legend below the plot";

        EXPECT_FALSE(plot.yAxis->grid()->visible());
        EXPECT_FALSE(plot.yAxis->ticks());
        EXPECT_FALSE(plot.yAxis->tickLabels());
        // Before any drawing, the y axis spans 0..20 without ticks, and the design bottom axis
        // carries marks from 0 to 100.
        EXPECT_EQ(plot.yAxis->range(), QCPRange(0, 20));
        EXPECT_EQ(chart->bottomAxis(), charts::kDesignBottomAxis);
        const auto ticks = ticksAfterReplot(plot);
        ASSERT_FALSE(ticks.isEmpty());
        EXPECT_EQ(ticks.front(), 0);
        EXPECT_EQ(ticks.back(), 100);
    }
}

TEST(SwitchingCharts, LegendIsCentredBelowThePlotInThreeColumns)
{
    Charts c;
    drawSwitchingCharts(*c.lf, *c.temp, krtLed());
    c.lfPlot.replot(QCustomPlot::rpImmediateRefresh);
    auto* legend = c.lfPlot.legend;
    EXPECT_EQ(legend->columnCount(), 3);
    // krtLed lists five series, so three columns give two rows.
    EXPECT_EQ(legend->rowCount(), 2);
    const QRect items = legend->rect();
    const QRect plot = c.lfPlot.axisRect()->outerRect();
    EXPECT_LT(items.width(), plot.width() / 2);
    EXPECT_LT(legend->outerRect().height(), c.lfPlot.viewport().height() / 4) << "the plot keeps the height";
    // The legend items are centred within 2 px of the viewport's centre.
    EXPECT_NEAR(items.center().x(), c.lfPlot.viewport().center().x(), 2);
}

TEST(SwitchingCharts, KrtLedBandsLandOnTheConductivityPlot)
{
    Charts c;
    Inputs in = krtLed();
    // Only the relay's colour is set here; the other expected colours are those the store already
    // holds.
    in.store.colours.relay = config::colourValue(1, 2, 3);
    drawSwitchingCharts(*c.lf, *c.temp, in);

    struct Expect {
        Series s;
        std::vector<Point> points;
        QColor colour;
    };
    const Expect expected[] = {
        {Series::LED1, {{10, 1}, {20, 1}, {20, 2}, {10, 2}}, QColor(255, 0, 0)},
        {Series::LED2, {{30, 3}, {40, 3}, {40, 4}, {30, 4}}, QColor(0, 128, 0)},
        {Series::Relais, {{20, 5}, {80, 5}, {80, 6}, {20, 6}}, QColor(1, 2, 3)},
        {Series::Piezo, {{50, 7}, {60, 7}, {60, 8}, {50, 8}}, QColor(255, 0, 255)},
        {Series::Analog1, {{0, 9}, {100, 9}, {100, 11}}, QColor(0, 255, 0)},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(charts::seriesName(e.s)));
        const QCPCurve* curve = c.lf->curve(e.s);
        EXPECT_EQ(c.curvePoints(curve), e.points);
        EXPECT_EQ(c.lf->points(e.s), e.points);
        EXPECT_EQ(curve->brush().color(), e.colour);
        EXPECT_TRUE(curve->visible());
        EXPECT_TRUE(c.lfPlot.legend->hasItemWithPlottable(curve));
    }
    // LED3 never gets a band, and Relais_b is used only by an inverted relay.
    EXPECT_FALSE(c.lf->isActive(Series::LED3));
    EXPECT_FALSE(c.lf->isActive(Series::Relais_b));
    EXPECT_EQ(c.lf->legendTitles(), QStringList({"LED1", "LED2", "Relais", "Piezo", "Analog1"}));
    // The y range ends at the band count, 12 for krtLed; the empty temperature chart ends at its
    // count of 1.
    EXPECT_EQ(c.lfPlot.yAxis->range(), QCPRange(0, 12));

    EXPECT_EQ(c.tempPlot.legend->itemCount(), 0);
    EXPECT_EQ(c.tempPlot.yAxis->range(), QCPRange(0, 1));
    // 12 is the number of band series; index 12 would be the marker.
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(c.temp->points(static_cast<Series>(i)).empty()) << i;
        EXPECT_FALSE(c.temp->isActive(static_cast<Series>(i))) << i;
    }
}

TEST(SwitchingCharts, RedrawStartsFromEmptySeries)
{
    Charts c;
    drawSwitchingCharts(*c.lf, *c.temp, krtLed());
    // Captured after the first draw to show the second draw leaves it unchanged.
    const QColor led3 = c.lf->colour(Series::LED3);

    // Piezo is turned off and the relay moves to TEMP inverted. The conductivity chart keeps only
    // LED1, LED2 and Analog1, which falls from y 9 to 5, so the count is 8.
    Inputs in = krtLed().set(ids::kPiezoActive, 0).relay(TEMP, SWITCH, 20, 70, true);
    in.store.colours.led1 = config::colourValue(10, 20, 30);
    in.store.colours.relay = config::colourValue(40, 50, 60);
    drawSwitchingCharts(*c.lf, *c.temp, in);

    EXPECT_TRUE(c.lf->points(Series::Piezo).empty());
    EXPECT_FALSE(c.lf->isActive(Series::Piezo));
    EXPECT_FALSE(c.lf->inLegend(Series::Piezo));
    EXPECT_TRUE(c.lf->points(Series::Relais).empty()) << "the relay moved to the temperature chart";
    EXPECT_FALSE(c.lf->inLegend(Series::Relais));
    EXPECT_EQ(c.lf->points(Series::Analog1), (std::vector<Point>{{0, 5}, {100, 5}, {100, 7}}));
    EXPECT_EQ(c.lf->legendTitles(), QStringList({"LED1", "LED2", "Analog1"}));
    EXPECT_EQ(c.lf->leftAxisMax(), 8);
    EXPECT_EQ(c.lf->colour(Series::LED1), QColor(10, 20, 30));
    EXPECT_EQ(c.lf->colour(Series::LED3), led3) << "LED3 has no colour panel";

    // On temperature, the inverted relay's high part spans 70..100 at y 1; the low part joins the
    // legend as "Relais" and the count is 3.
    EXPECT_EQ(c.temp->points(Series::Relais_b), (std::vector<Point>{{70, 1}, {100, 1}, {100, 2}, {70, 2}}));
    EXPECT_TRUE(c.temp->isActive(Series::Relais_b));
    EXPECT_FALSE(c.temp->inLegend(Series::Relais_b));
    EXPECT_EQ(c.temp->colour(Series::Relais_b), QColor(40, 50, 60));
    EXPECT_EQ(c.temp->legendTitles(), QStringList({"Relais"}));
    EXPECT_EQ(c.temp->leftAxisMax(), 3);
}

TEST(SwitchingCharts, MarkersReachTheTopOfEachChartAndShowTheDeviceMatch)
{
    Charts c;
    drawSwitchingCharts(*c.lf, *c.temp, krtLed());
    // 250000 / 1000 = 250 exceeds full scale 100, so the pin centres on 100 with its foot from 99.
    // The temperature foot starts at 22 - 1 = 21.
    charts::LiveValues live{250000, 22, 1000, 100, true};
    drawLiveMarkers(*c.lf, *c.temp, live);

    const auto lf = c.curvePoints(c.lf->markerCurve());
    ASSERT_EQ(lf.size(), 8U);
    EXPECT_DOUBLE_EQ(lf[0].x, 99) << "clamped to the full scale";
    EXPECT_DOUBLE_EQ(lf[4].y, 12);
    const auto temp = c.temp->markerPoints();
    ASSERT_EQ(temp.size(), 8U);
    EXPECT_DOUBLE_EQ(temp[0].x, 21);
    EXPECT_DOUBLE_EQ(temp[4].y, 1);
    EXPECT_EQ(c.lf->markerCurve()->brush().color(), QColor(255, 0, 0));
    EXPECT_EQ(c.temp->markerColour(), QColor(255, 0, 0));
    EXPECT_TRUE(c.lf->markerCurve()->visible());
    EXPECT_FALSE(c.lfPlot.legend->hasItemWithPlottable(c.lf->markerCurve()));

    live.otherDevice = false;
    // -3000 / 1000 = -3 is not clamped, so the foot starts at -4.
    live.conductivity = -3000;
    drawLiveMarkers(*c.lf, *c.temp, live);
    EXPECT_EQ(c.lf->markerColour(), QColor(0, 128, 0));
    EXPECT_EQ(c.temp->markerColour(), QColor(0, 128, 0));
    EXPECT_EQ(c.lf->markerPoints().size(), 8U) << "the previous marker is replaced";
    EXPECT_DOUBLE_EQ(c.lf->markerPoints()[0].x, -4);

    // Redrawing bands from empty inputs must not touch the marker curves.
    drawSwitchingCharts(*c.lf, *c.temp, Inputs());
    EXPECT_EQ(c.lf->markerPoints().size(), 8U) << "band drawing leaves the markers alone";
}

TEST(SwitchingCharts, ConductivityAxisFollowsTheFullScaleWithMarksOnlyInside)
{
    Charts c;
    for (const int fullScale : {100, 5000, 10}) {
        SCOPED_TRACE(fullScale);
        fitConductivityAxis(*c.lf, fullScale);
        EXPECT_EQ(c.lf->bottomAxis(), charts::conductivityAxisFit(fullScale));
        EXPECT_DOUBLE_EQ(c.lfPlot.xAxis->range().lower, -0.05 * fullScale);
        EXPECT_DOUBLE_EQ(c.lfPlot.xAxis->range().upper, 1.05 * fullScale);
        const auto ticks = ticksAfterReplot(c.lfPlot);
        ASSERT_GE(ticks.size(), 2);
        EXPECT_EQ(ticks.front(), 0);
        EXPECT_EQ(ticks.back(), fullScale);
        // On the 900 px wide plot, neighbouring marks may be at most 500 px apart.
        for (int i = 1; i < ticks.size(); ++i)
            EXPECT_LE(c.lfPlot.xAxis->coordToPixel(ticks[i]) - c.lfPlot.xAxis->coordToPixel(ticks[i - 1]), 500);
    }
    EXPECT_EQ(c.temp->bottomAxis(), charts::kDesignBottomAxis) << "the temperature chart keeps -10..110";

    // After this call the plot keeps the previous range (10 gave -0.5..10.5), while bottomAxis
    // reports the zero fit.
    fitConductivityAxis(*c.lf, 0);
    EXPECT_EQ(c.lfPlot.xAxis->range(), QCPRange(-0.5, 10.5)) << "an empty range is refused, the last one stays";
    EXPECT_EQ(c.lf->bottomAxis().marksUpper, 0);
}

TEST(SwitchingCharts, ColourDialogOffersTheTwentyColours)
{
    struct Case {
        std::uint32_t bgr;
        QColor rgb;
    };
    // Blue sits in the high byte and red in the low byte: 0x000080 gives red 128, and 0xF0CAA6
    // gives (166, 202, 240).
    const Case conversions[] = {
        {0x000080, QColor(128, 0, 0)},
        {0x800000, QColor(0, 0, 128)},
        {0x008080, QColor(128, 128, 0)},
        {0xF0CAA6, QColor(166, 202, 240)},
        {0xA4A0A0, QColor(160, 160, 164)},
    };
    for (const auto& c : conversions)
        EXPECT_EQ(colourFromBgr(c.bgr), c.rgb) << std::hex << c.bgr;

    QColorDialog dialog;
    // Starting from white shows that setupColourDialog selects black.
    dialog.setCurrentColor(Qt::white);
    setupColourDialog(dialog);
    EXPECT_EQ(dialog.currentColor(), QColor(Qt::black));
    // The custom slots hold the first entries of kCustomColoursBgr. The rest are expected among
    // the standard colours, from overflowBasicColourIndex up to the last of the 48.
    const int customSlots = QColorDialog::customCount();
    ASSERT_LE(customSlots, 20);
    std::vector<QColor> offered;
    for (int i = 0; i < customSlots; ++i)
        offered.push_back(QColorDialog::customColor(i));
    for (int i = overflowBasicColourIndex(); i < 48; ++i)
        offered.push_back(QColorDialog::standardColor(i));
    ASSERT_EQ(offered.size(), kCustomColoursBgr.size());
    for (std::size_t i = 0; i < offered.size(); ++i)
        EXPECT_EQ(offered[i], colourFromBgr(kCustomColoursBgr[i])) << i;
}

} // namespace

/* A value can be read off each chart: at least four labelled marks, not crowded, and the unit named. */
TEST(SwitchingCharts, ValueAxesNameTheirUnitAndCarryAtLeastFourLabelledMarks)
{
    Charts c;
    struct Case {
        int fullScale;
        const char* unit;
    };
    // Each full scale must yield 4 to 11 ticks, with both 0 and the full scale among them.
    for (const Case k : {Case{100, "µS"}, Case{200, "mS"}, Case{500, "µS"}, Case{1000, "mS"}, Case{2000, "µS"},
                         Case{5000, "µS"}, Case{20, "mS"}, Case{10, "µS"}}) {
        SCOPED_TRACE(k.fullScale);
        // The unit string passed here becomes both valueUnit and the axis label.
        fitConductivityAxis(*c.lf, k.fullScale, QString::fromUtf8(k.unit));
        EXPECT_EQ(c.lf->valueUnit(), QString::fromUtf8(k.unit));
        const auto ticks = ticksAfterReplot(c.lfPlot);
        EXPECT_GE(ticks.size(), 4);
        EXPECT_LE(ticks.size(), 11);
        EXPECT_EQ(ticks.front(), 0);
        EXPECT_EQ(ticks.back(), k.fullScale) << "the full scale is labelled";
        EXPECT_EQ(c.lfPlot.xAxis->label(), QString::fromUtf8(k.unit)) << "drawn under the axis";
    }
    EXPECT_EQ(c.temp->valueUnit(), "°C");
    const auto temperature = ticksAfterReplot(c.tempPlot);
    // The temperature chart's fixed axis is marked every 20 from 0 to 100, with matching labels.
    EXPECT_EQ(temperature, QVector<double>({0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(c.temp->valueMarkLabels(), QStringList({"0", "20", "40", "60", "80", "100"}));
}

/* A light fill such as the yellow of Analog2 gets a darker outline; other bands are outlined in their fill. */
TEST(SwitchingCharts, LightBandsGetADarkerOutline)
{
    Charts c;
    Inputs in = krtLed().analog2(LF, charts::kCurrent4To20);
    // Pure yellow is light enough that an outline in the fill colour would vanish on white.
    in.store.colours.analog2 = config::colourValue(255, 255, 0);
    drawSwitchingCharts(*c.lf, *c.temp, in);
    const auto* analog2 = c.lfPlot.findChild<QCPCurve*>("LF_ChartPolyAnalog2");
    const auto* led1 = c.lfPlot.findChild<QCPCurve*>("LF_ChartPolyLED1");
    ASSERT_TRUE(analog2 && led1);
    EXPECT_EQ(analog2->brush().color(), QColor(255, 255, 0)) << "the fill stays the panel's colour";
    // Lightness under 130 keeps the outline visible on the white ground.
    EXPECT_LT(analog2->pen().color().lightness(), 130) << "the outline shows on white";
    EXPECT_EQ(led1->pen().color(), led1->brush().color());
}

/* On screen and on paper each legend label sits level beside its colour swatch, on a white ground. */
TEST(SwitchingCharts, LegendLabelsSitLevelWithTheirSwatchesOnWhite)
{
    Charts c;
    drawSwitchingCharts(*c.lf, *c.temp, krtLed());
    for (const double scale : {1.0, 3.0}) {
        SCOPED_TRACE(scale);
        // Rendering at scales 1 and 3 covers screen and high-resolution output. Pixel (2, 2) must
        // be the white background.
        const QImage image = c.lfPlot.toPixmap(900, 300, scale).toImage();
        EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
        auto* item = c.lfPlot.legend->itemWithPlottable(c.lfPlot.findChild<QCPCurve*>("LF_ChartPolyLED1"));
        ASSERT_NE(item, nullptr);
        // The legend item's rect is in plot pixels and is scaled here to pixmap pixels.
        const QRect r(item->rect().topLeft() * scale, item->rect().size() * scale);
        /* Rows holding the red swatch, rows holding the label's dark letters. */
        int swatchTop = -1, swatchBottom = -1, textTop = -1, textBottom = -1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // Strong red pixels belong to LED1's swatch. Dark pixels with red close to green
                // belong to label text.
                if (p.red() > 200 && p.green() < 60 && p.blue() < 60) {
                    swatchTop = swatchTop < 0 ? y : swatchTop;
                    swatchBottom = y;
                } else if (p.lightness() < 100 && std::abs(p.red() - p.green()) < 30) {
                    textTop = textTop < 0 ? y : textTop;
                    textBottom = y;
                }
            }
        ASSERT_GE(swatchTop, 0);
        ASSERT_GE(textTop, 0);
        // The centres of the swatch rows and the text rows must agree within 3 px per unit of
        // scale.
        EXPECT_NEAR((swatchTop + swatchBottom) / 2.0, (textTop + textBottom) / 2.0, 3 * scale);
    }
}
