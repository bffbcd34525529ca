#include <cmath>
#include <memory>
#include <random>

#include <QImage>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include "charts/ThinnedGraph.h"

using charts::ThinnedGraph;

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 300;

/* Two charts of one size and axes: one draws the whole series as the start window always did, the
   other keeps it in a hidden graph and draws the thinned copy. */
struct ChartPair {
    QCustomPlot whole;
    QCustomPlot thin;
    std::unique_ptr<ThinnedGraph> graph;

    ChartPair()
    {
        for (QCustomPlot* c : {&whole, &thin}) {
            c->resize(kWidth, kHeight);
            c->setNotAntialiasedElements(QCP::aeAll); // whole pixels, so that images can be compared
            c->addGraph()->setPen(QPen(Qt::red));
            c->graph(0)->setAdaptiveSampling(true);
        }
        thin.addGraph()->setPen(QPen(Qt::red));
        thin.graph(1)->setAdaptiveSampling(true);
        graph = std::make_unique<ThinnedGraph>(thin.graph(0), thin.graph(1));
        /* As in the start window: the copy follows the chart's pixel columns before it draws. */
        QObject::connect(&thin, &QCustomPlot::beforeReplot, &thin, [this] { graph->fitView(); });
        for (QCustomPlot* c : {&whole, &thin})
            c->replot(); // lays the chart out: the axis rect gets its width in pixels
    }
    void add(double key, double value)
    {
        whole.graph(0)->addData(key, value);
        graph->add(key, value);
    }
    void show(double lower, double upper, double low, double high)
    {
        for (QCustomPlot* c : {&whole, &thin}) {
            c->xAxis->setRange(lower, upper);
            c->yAxis->setRange(low, high);
            c->replot();
        }
    }
    static QImage image(QCustomPlot& c)
    {
        return c.toPixmap(kWidth, kHeight).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

/* Red pixels of one image column: lowest and highest row, or (-1, -1). */
std::pair<int, int> redSpan(const QImage& img, int x)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb p = img.pixel(x, y);
        if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    return {top, bottom};
}

double walk(std::mt19937& random, double& value)
{
    value += std::normal_distribution<double>(0, 4)(random);
    return value;
}

} // namespace

/* While a key has a pixel or more (the five-minute view), the copy is the series itself: the same image. */
TEST(ThinnedGraph, FiveMinuteViewDrawsTheSameImageAsTheWholeSeries)
{
    ChartPair charts;
    std::mt19937 random(5);
    double value = 0;
    for (int k = 1; k <= 3000; ++k)
        charts.add(k, walk(random, value));
    charts.show(2701, 3001, value - 150, value + 150);
    EXPECT_LE(charts.thin.graph(1)->dataCount(), 310) << "the copy holds the keys shown and a column each side";
    const QImage whole = ChartPair::image(charts.whole);
    const QImage thin = ChartPair::image(charts.thin);
    EXPECT_EQ(whole, thin);
}

/* Zoomed out over the whole history, where several keys share a pixel: every pixel column is painted in
   both images or in neither, and the rows painted in one lie within the rows the other paints within two
   columns (give or take a row): a column of the copy may straddle two pixels, and the line from one pixel's
   extreme to the next pixel's crosses the column between them. A spike of a single reply is in both. */
TEST(ThinnedGraph, WholeHistoryDrawsTheSameShape)
{
    for (const int count : {5000, 200000}) {
        ChartPair charts;
        std::mt19937 random(count);
        double value = 0, low = 0, high = 0;
        for (int k = 1; k <= count; ++k) {
            /* A random walk with single-reply spikes up and down, which must not get lost. */
            const double spike = k % 997 == 0 ? (k % 2 ? 80.0 : -80.0) : 0.0;
            charts.add(k, walk(random, value) + spike);
            low = std::min(low, value + spike);
            high = std::max(high, value + spike);
        }
        charts.show(0, count + 1, low - 10, high + 10);
        EXPECT_LE(charts.thin.graph(1)->dataCount(), 8 * kWidth + 8) << count;
        const QImage whole = ChartPair::image(charts.whole);
        const QImage thin = ChartPair::image(charts.thin);
        /* The rows an image paints in columns x-2 .. x+2. */
        const auto around = [](const QImage& img, int x) {
            std::pair<int, int> span{INT_MAX, -1};
            for (int dx = -2; dx <= 2; ++dx)
                if (const auto n = redSpan(img, x + dx); n.first >= 0)
                    span = {std::min(span.first, n.first), std::max(span.second, n.second)};
            return span;
        };
        /* Inside the axis rect; its first and last two columns have neighbours on one side only. */
        const QRect plot = charts.whole.axisRect()->rect();
        ASSERT_GT(plot.width(), kWidth / 2);
        for (int x = plot.left() + 2; x <= plot.right() - 2; ++x) {
            const auto w = redSpan(whole, x);
            const auto t = redSpan(thin, x);
            EXPECT_EQ(w.first < 0, t.first < 0) << count << " column " << x << ": painted in one image only";
            if (w.first < 0 || t.first < 0)
                continue;
            const auto wAround = around(whole, x);
            const auto tAround = around(thin, x);
            EXPECT_GE(w.first, tAround.first - 1) << count << " column " << x << ": the whole series reaches higher";
            EXPECT_LE(w.second, tAround.second + 1) << count << " column " << x << ": the whole series reaches lower";
            EXPECT_GE(t.first, wAround.first - 1) << count << " column " << x << ": the copy reaches higher";
            EXPECT_LE(t.second, wAround.second + 1) << count << " column " << x << ": the copy reaches lower";
        }
    }
}

/* Following the newest point, the copy changes by its last column and drops what scrolls out: it stays
   as small as the view however long the series grows, while the hidden graph keeps every point. */
TEST(ThinnedGraph, FollowingKeepsTheCopyAsSmallAsTheView)
{
    ChartPair charts;
    std::mt19937 random(7);
    double value = 0;
    for (int k = 1; k <= 100000; ++k) {
        charts.graph->add(k, walk(random, value));
        charts.thin.xAxis->setRange(std::max(0, k + 1 - 300), std::max(10, k + 1));
        charts.graph->fitView(); // what the start window does after each reply; it replots later
    }
    EXPECT_EQ(charts.thin.graph(0)->dataCount(), 100000);
    EXPECT_LE(charts.thin.graph(1)->dataCount(), 310);
    EXPECT_EQ(charts.thin.graph(1)->data()->at(charts.thin.graph(1)->dataCount() - 1)->key, 100000);
    EXPECT_FALSE(charts.thin.graph(0)->visible()) << "the whole series is kept, not drawn";

    /* Back in time: the copy is built afresh for what is shown, and follows again afterwards. */
    charts.thin.xAxis->setRange(1000, 1300);
    charts.graph->fitView();
    bool found = false;
    const QCPRange shown = charts.graph->shownValueRange(found);
    ASSERT_TRUE(found);
    const QCPRange expected = charts.thin.graph(0)->getValueRange(found, QCP::sdBoth, QCPRange(1000, 1300));
    EXPECT_EQ(shown, expected) << "the value range of what is shown comes from the copy";
    EXPECT_EQ(charts.thin.graph(1)->data()->at(0)->key, 999);
    charts.graph->add(100001, 1);
    EXPECT_LT(charts.thin.graph(1)->data()->at(charts.thin.graph(1)->dataCount() - 1)->key, 1400)
        << "a new point out of view does not enter the copy";
    charts.thin.xAxis->setRange(99702, 100002);
    charts.graph->fitView();
    EXPECT_EQ(charts.thin.graph(1)->data()->at(charts.thin.graph(1)->dataCount() - 1)->key, 100001);
}

TEST(ThinnedGraph, ColumnsAreAtMostAPixelWide)
{
    const struct {
        double keys, pixels, width;
    } cases[] = {{300, 700, 1}, {700, 700, 1}, {1400, 700, 2}, {1399, 700, 1}, {1e6, 700, 1024},
                 {1e6, 0, 524288}, {0, 700, 1}, {1e6, -5, 524288}};
    for (const auto& c : cases)
        EXPECT_EQ(ThinnedGraph::columnWidthFor(c.keys, c.pixels), c.width) << c.keys << " keys, " << c.pixels << " px";
}
