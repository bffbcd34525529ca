#pragma once
/// A thinned copy of a growing series, free of widgets: what a chart needs to draw a long series at the
/// cost of its width in pixels rather than of its length.
///
/// The keys are cut into columns of `columnWidth` keys (column c holds the keys c*w <= key < (c+1)*w).
/// Of each column the copy keeps its first, lowest, highest and last point, each point once and in key
/// order. A line through the copy covers in each column the same values as a line through the whole
/// series, and enters and leaves each column at the same points. With a column no wider than a pixel,
/// the two lines look the same.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace charts {

struct SeriesPoint {
    double key = 0;
    double value = 0;
    bool operator==(const SeriesPoint&) const = default;
};

class ThinnedSeries {
public:
    /// At most this many points a column keeps.
    static constexpr std::size_t kPointsPerColumn = 4;
    /// The points one column keeps, in key order.
    struct ColumnPoints {
        std::array<SeriesPoint, kPointsPerColumn> points{};
        std::size_t count = 0;
        const SeriesPoint* begin() const { return points.data(); }
        const SeriesPoint* end() const { return points.data() + count; }
    };

    /// An empty copy with columns `columnWidth` keys wide (a width that is not above 0 counts as 1).
    explicit ThinnedSeries(double columnWidth = 1);

    /// Empties the copy and takes a new column width.
    void reset(double columnWidth);
    double columnWidth() const noexcept { return m_width; }

    /// Adds the series' next point; its key must not be below the last one's. Returns true when the
    /// point opened a new column, false when it changed the last column.
    bool add(double key, double value);
    /// Forgets the columns whose keys all lie below `key`.
    void dropBefore(double key);

    bool empty() const noexcept { return m_columns.empty(); }
    std::size_t columnCount() const noexcept { return m_columns.size(); }
    /// Points added since the last reset, dropped ones included.
    std::uint64_t pointsAdded() const noexcept { return m_added; }
    /// The first key of the column that holds `key`.
    double columnStart(double key) const;

    /// The kept points of the i-th column held (0 = the oldest).
    ColumnPoints column(std::size_t i) const;
    /// The kept points of the newest column.
    ColumnPoints lastColumn() const { return column(m_columns.size() - 1); }
    /// Every kept point, in key order.
    std::vector<SeriesPoint> points() const;

private:
    struct Kept {
        SeriesPoint point;
        std::uint64_t order = 0; ///< the point's place in the series, so that a point is kept once
    };
    struct Column {
        std::int64_t index = 0;
        Kept first, lowest, highest, last;
    };
    std::int64_t columnIndex(double key) const;

    double m_width = 1;
    std::uint64_t m_added = 0;
    std::deque<Column> m_columns;
};

} // namespace charts
