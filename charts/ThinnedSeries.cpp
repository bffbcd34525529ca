/*
 * Cuts a growing series into fixed-width key columns and keeps four points of each: its first,
 * lowest, highest and last. Each kept point carries its arrival number, which column() uses to put
 * the points in order and drop repeats. The columns sit in a deque, so dropBefore pops old ones
 * from the front while add changes or extends the back.
 */
#include "charts/ThinnedSeries.h"

#include <algorithm>
#include <cmath>

namespace charts {

ThinnedSeries::ThinnedSeries(double columnWidth) { reset(columnWidth); }

void ThinnedSeries::reset(double columnWidth)
{
    // A width that is zero, negative, NaN or infinite becomes 1.
    m_width = columnWidth > 0 && std::isfinite(columnWidth) ? columnWidth : 1;
    m_added = 0;
    m_columns.clear();
}

std::int64_t ThinnedSeries::columnIndex(double key) const
{
    // floor puts negative keys in the column below. Key −0.5 at width 1 is in column −1, and key
    // 10 at width 4 is in column 2, which starts at 8.
    return static_cast<std::int64_t>(std::floor(key / m_width));
}

double ThinnedSeries::columnStart(double key) const { return static_cast<double>(columnIndex(key)) * m_width; }

bool ThinnedSeries::add(double key, double value)
{
    // The counter keeps going across drops and numbers every point in arrival order.
    const Kept kept{{key, value}, m_added++};
    const std::int64_t index = columnIndex(key);
    // Keys do not go down, so a different index means the point opened a new column.
    if (m_columns.empty() || m_columns.back().index != index) {
        m_columns.push_back({index, kept, kept, kept, kept});
        return true;
    }
    Column& c = m_columns.back();
    /* Of equal values the earliest stays: it is the one a line through the whole series reaches first. */
    if (value < c.lowest.point.value)
        c.lowest = kept;
    if (value > c.highest.point.value)
        c.highest = kept;
    c.last = kept;
    return false;
}

void ThinnedSeries::dropBefore(double key)
{
    const std::int64_t index = columnIndex(key);
    // Only columns wholly below the column holding key go. That column itself stays.
    while (!m_columns.empty() && m_columns.front().index < index)
        m_columns.pop_front();
}

ThinnedSeries::ColumnPoints ThinnedSeries::column(std::size_t i) const
{
    const Column& c = m_columns[i];
    std::array<Kept, kPointsPerColumn> all{c.first, c.lowest, c.highest, c.last};
    // Sorting by arrival number puts the points in key order. A point that fills several roles
    // ends up next to itself.
    std::sort(all.begin(), all.end(), [](const Kept& a, const Kept& b) { return a.order < b.order; });
    ColumnPoints out;
    for (std::size_t k = 0; k < all.size(); ++k)
        if (k == 0 || all[k].order != all[k - 1].order)
            out.points[out.count++] = all[k].point;
    return out;
}

std::vector<SeriesPoint> ThinnedSeries::points() const
{
    std::vector<SeriesPoint> out;
    out.reserve(m_columns.size() * 2);
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        for (const SeriesPoint& p : column(i))
            out.push_back(p);
    return out;
}

} // namespace charts
