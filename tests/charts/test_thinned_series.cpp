/*
 * Tests ThinnedSeries, which sorts points into key columns of a fixed width and keeps at most four
 * points per column: the first, the lowest, the highest and the last, in key order. A table test
 * checks the exact points kept for small hand-made series. A randomized test builds the true
 * per-column span with std::map and compares each kept column against it. The remaining tests
 * cover what add returns, columnStart, dropBefore and reset, each driven by a short traced
 * sequence of keys.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/ThinnedSeries.h"

using charts::SeriesPoint;
using charts::ThinnedSeries;

namespace {

// Feeds every point, in order, into a fresh ThinnedSeries of the given width and returns only what
// it kept, so each case sees the result of the whole series at once.
std::vector<SeriesPoint> thinned(double width, const std::vector<SeriesPoint>& series)
{
    ThinnedSeries t(width);
    for (const SeriesPoint& p : series)
        t.add(p.key, p.value);
    return t.points();
}

// Gives the values consecutive keys from firstKey onwards; for example ({5, 3}, 1) yields (1, 5)
// and (2, 3).
std::vector<SeriesPoint> counted(const std::vector<double>& values, double firstKey = 0)
{
    std::vector<SeriesPoint> out;
    for (std::size_t i = 0; i < values.size(); ++i)
        out.push_back({firstKey + static_cast<double>(i), values[i]});
    return out;
}

// One row of the table: a name for failure messages, the column width, the input series and the
// exact points expected back, in order.
struct ThinCase {
    std::string name;
    double width;
    std::vector<SeriesPoint> series;
    std::vector<SeriesPoint> kept;
};

} // namespace

TEST(ThinnedSeries, KeepsFirstLowestHighestAndLastOfEachColumnInKeyOrder)
{
    // Busy-column trace with width 10, where keys 0..9 share one column: first (0,5), highest 9 at
    // key 2, lowest 1 at key 3, last (9,5). Because they are kept in key order, the highest comes
    // before the lowest here.
    const ThinCase cases[] = {
        {"one point a column keeps every point", 1, counted({5, 3, 9, 1}, 1), counted({5, 3, 9, 1}, 1)},
        {"a busy column keeps four points in key order", 10, counted({5, 3, 9, 1, 8, 2, 7, 4, 6, 5}),
         {{0, 5}, {2, 9}, {3, 1}, {9, 5}}},
        {"a rising column keeps its ends", 10, counted({1, 2, 3, 4, 5, 6}), {{0, 1}, {5, 6}}},
        {"a flat column keeps its ends", 4, counted({7, 7, 7, 7}), {{0, 7}, {3, 7}}},
        {"of equal extremes the earliest stays", 6, counted({5, 1, 9, 1, 9, 3}), {{0, 5}, {1, 1}, {2, 9}, {5, 3}}},
        {"two columns, each thinned", 4, counted({0, 9, -9, 0, 1, 2, 3, 4}), {{0, 0}, {1, 9}, {2, -9}, {3, 0}, {4, 1}, {7, 4}}},
        {"columns hold keys from c*w up to below (c+1)*w", 2, {{-0.5, 1}, {0, 2}, {1.5, 3}, {2, 4}},
         {{-0.5, 1}, {0, 2}, {1.5, 3}, {2, 4}}},
        {"a gap leaves no column", 1, {{1, 1}, {100, 2}}, {{1, 1}, {100, 2}}},
        {"a width not above 0 counts as 1", 0, counted({1, 2, 3}), counted({1, 2, 3})},
        {"fractional keys share a column", 1, {{3.0, 4}, {3.2, 8}, {3.4, 2}, {3.6, 6}, {3.8, 5}},
         {{3.0, 4}, {3.2, 8}, {3.4, 2}, {3.8, 5}}},
        {"nothing in, nothing kept", 8, {}, {}},
    };
    // The size check is an ASSERT because indexing c.kept[i] past a shorter expected list would
    // read out of range.
    for (const ThinCase& c : cases) {
        const auto kept = thinned(c.width, c.series);
        ASSERT_EQ(kept.size(), c.kept.size()) << c.name;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].key, c.kept[i].key) << c.name << ", point " << i;
            EXPECT_EQ(kept[i].value, c.kept[i].value) << c.name << ", point " << i;
        }
    }
}

/* Against the whole series: per column the same first and last point and the same value span, and
   nothing that is not a point of the series; at most four points a column. */
TEST(ThinnedSeries, EachColumnSpansTheValuesOfTheWholeSeries)
{
    // A fixed seed makes the random walk, and any failure it finds, the same on every run.
    std::mt19937 random(20);
    std::normal_distribution<double> step(0, 3);
    // Keys step by 0.5, so width 0.25 gives one point per column, width 1 gives two, and width
    // 1000 gives 2000.
    for (const double width : {1.0, 2.0, 16.0, 1000.0, 0.25}) {
        std::vector<SeriesPoint> series;
        double value = 50;
        for (int i = 0; i < 20000; ++i) {
            value += step(random);
            // Keys rise strictly, so the series stays sorted by key, which the binary_search below
            // needs.
            series.push_back({i * 0.5, value});
        }
        ThinnedSeries t(width);
        for (const SeriesPoint& p : series)
            t.add(p.key, p.value);

        struct Span {
            SeriesPoint first, last;
            double lowest = INFINITY, highest = -INFINITY;
        };
        // Brute-force reference: the map orders columns by index, which is the order t.column(i)
        // must follow.
        std::map<long long, Span> whole;
        for (const SeriesPoint& p : series) {
            // floor, not truncation, applies the rule c*w <= key < (c+1)*w that the table test
            // uses for negative keys as well.
            auto [it, fresh] = whole.try_emplace(static_cast<long long>(std::floor(p.key / width)));
            if (fresh)
                it->second.first = p;
            it->second.last = p;
            it->second.lowest = std::min(it->second.lowest, p.value);
            it->second.highest = std::max(it->second.highest, p.value);
        }
        // The counts must match first, so that column(i++) below never indexes past the last
        // column.
        ASSERT_EQ(t.columnCount(), whole.size()) << width;
        std::size_t i = 0;
        for (const auto& [index, span] : whole) {
            const ThinnedSeries::ColumnPoints column = t.column(i++);
            ASSERT_GE(column.count, 1u);
            ASSERT_LE(column.count, 4u);
            EXPECT_EQ(*column.begin(), span.first) << width << " column " << index;
            EXPECT_EQ(*(column.end() - 1), span.last) << width << " column " << index;
            double lowest = INFINITY, highest = -INFINITY;
            for (const SeriesPoint& p : column) {
                lowest = std::min(lowest, p.value);
                highest = std::max(highest, p.value);
                // The comparator looks at keys only, and keys in this series are unique, so this
                // checks that every kept key is a key of the series.
                EXPECT_TRUE(std::binary_search(series.begin(), series.end(), p,
                                               [](const SeriesPoint& a, const SeriesPoint& b) { return a.key < b.key; }))
                    << "a kept point is a point of the series";
            }
            // The kept points must reach the column's true lowest and highest value, so a drawn
            // column loses no extreme.
            EXPECT_EQ(lowest, span.lowest) << width << " column " << index;
            EXPECT_EQ(highest, span.highest) << width << " column " << index;
        }
    }
}

TEST(ThinnedSeries, AddSaysWhetherItOpenedAColumn)
{
    // With width 4 the columns are [0,4), [4,8) and [8,12).
    ThinnedSeries t(4);
    const struct {
        double key;
        bool opens;
    } steps[] = {{0, true}, {1, false}, {3.9, false}, {4, true}, {11, true}, {11.5, false}};
    // Trace: 0 opens [0,4), and 1 and 3.9 join it. 4 opens [4,8). 11 opens [8,12) and 11.5 joins
    // it. That gives three columns and six points added.
    for (const auto& s : steps)
        EXPECT_EQ(t.add(s.key, s.key), s.opens) << s.key;
    EXPECT_EQ(t.columnCount(), 3u);
    EXPECT_EQ(t.pointsAdded(), 6u);
    // columnStart rounds down to a multiple of the width: floor(11.5/4)*4 = 8 and floor(-0.5/4)*4
    // = -4.
    EXPECT_EQ(t.columnStart(11.5), 8);
    EXPECT_EQ(t.columnStart(-0.5), -4);
}

TEST(ThinnedSeries, DropBeforeForgetsWholeColumnsOnly)
{
    ThinnedSeries t(10);
    // Forty keys at width 10 give four columns, starting at 0, 10, 20 and 30.
    for (int k = 0; k < 40; ++k)
        t.add(k, k % 7);
    t.dropBefore(25); // the column 20..29 holds 25 and stays
    // Only the columns starting at 20 and 30 remain.
    ASSERT_EQ(t.columnCount(), 2u);
    EXPECT_EQ(t.column(0).begin()->key, 20);
    // A bound that lies before the first remaining column drops nothing, and it does not bring
    // back columns already dropped.
    t.dropBefore(19.5);
    EXPECT_EQ(t.columnCount(), 2u) << "dropping is not undone nor repeated";
    // A bound past every key empties the series.
    t.dropBefore(1000);
    EXPECT_TRUE(t.empty());
    EXPECT_TRUE(t.add(41, 1)) << "after dropping everything the next point opens a column";

    // reset sets a new width and clears both the points and the count of points added.
    t.reset(2);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.columnWidth(), 2);
    EXPECT_EQ(t.pointsAdded(), 0u);
}
