/*
 * Keeps every point of a live series in a hidden QCPGraph and feeds a second, drawn graph from a
 * ThinnedSeries built over the shown keys. add appends to the hidden graph and, while the copy is
 * open at its end, updates the drawn graph's last column. fitView compares the key axis range and
 * the rect width with the copy's column width and its bounds m_from, m_to and m_openEnd. It then
 * either rebuilds the copy or drops columns scrolled out on the left. fitView has to be called
 * after the range or size changes for the copy to follow.
 */
#include "charts/ThinnedGraph.h"

#include <cmath>
#include <limits>

namespace charts {

ThinnedGraph::ThinnedGraph(QCPGraph* whole, QCPGraph* drawn) : m_whole(whole), m_drawn(drawn)
{
    m_whole->setVisible(false);
    m_drawn->setKeyAxis(m_whole->keyAxis());
    m_drawn->setValueAxis(m_whole->valueAxis());
}

// For example, 10000 keys over 800 pixels gives 12.5 keys per pixel. log2 of that is about 3.64,
// the floor is 3, and the column width is 8.
double ThinnedGraph::columnWidthFor(double keys, double pixels)
{
    // The negated test also catches a NaN width and turns it into 1.
    if (!(pixels >= 1))
        pixels = 1;
    const double perPixel = keys / pixels;
    if (!(perPixel > 1) || !std::isfinite(perPixel))
        return 1;
    return std::exp2(std::floor(std::log2(perPixel)));
}

void ThinnedGraph::appendColumn(const ThinnedSeries::ColumnPoints& column)
{
    for (const SeriesPoint& p : column)
        m_drawn->data()->add(QCPGraphData(p.key, p.value));
}

void ThinnedGraph::add(double key, double value)
{
    m_whole->addData(key, value);
    // With a closed end the copy stops at m_to, so later points go only into the hidden graph.
    if (!m_openEnd)
        return;
    if (!m_thin.add(key, value)) {
        /* The last column changed: its drawn points are replaced. */
        const ThinnedSeries::ColumnPoints last = m_thin.lastColumn();
        // The drawn points from the column's earliest kept key onward are exactly that column's.
        // They are removed and the column's current points are appended again.
        m_drawn->data()->remove(last.points[0].key, std::numeric_limits<double>::max());
        appendColumn(last);
    } else {
        m_drawn->data()->add(QCPGraphData(key, value));
    }
}

void ThinnedGraph::rebuild(double lower, double upper, double width)
{
    m_thin.reset(width);
    // One column of slack on each side. Shown keys 100 to 200 at width 4 give m_from =
    // columnStart(96) = 96 and m_to = 204.
    m_from = m_thin.columnStart(lower - width);
    m_to = upper + width;
    const auto data = m_whole->data();
    // The copy stays open when the series is empty or when m_to reaches its last key, so new
    // points keep feeding it.
    m_openEnd = data->isEmpty() || m_to >= (data->constEnd() - 1)->key;
    for (auto it = data->findBegin(m_from, false); it != data->constEnd() && (m_openEnd || it->key <= m_to); ++it)
        if (it->key >= m_from)
            m_thin.add(it->key, it->value);
    QVector<QCPGraphData> drawn;
    drawn.reserve(static_cast<qsizetype>(m_thin.columnCount() * 2));
    for (const SeriesPoint& p : m_thin.points())
        drawn.append(QCPGraphData(p.key, p.value));
    // The points come in key order, so they are set as already sorted.
    m_drawn->data()->set(drawn, true);
}

void ThinnedGraph::fitView()
{
    const QCPRange shown = m_whole->keyAxis()->range();
    const double width = columnWidthFor(shown.size(), m_whole->keyAxis()->axisRect()->width());
    const double from = m_thin.columnStart(shown.lower - width);
    // Any change of column width, to half or double, forces a rebuild.
    const bool coarserOrFiner = width != m_thin.columnWidth();
    const bool leftOut = from < m_from;
    // Only a closed copy can fall short on the right. An open one holds every point that has come.
    const bool rightOut = !m_openEnd && shown.upper + width > m_to;
    if (coarserOrFiner || leftOut || rightOut) {
        rebuild(shown.lower, shown.upper, width);
        return;
    }
    // With m_from 96 at width 4, scrolling to shown.lower 110 gives from = columnStart(106) = 104,
    // so the columns below 104 are dropped.
    if (from > m_from) {
        /* Columns that scrolled out on the left are dropped, from the copy and from the drawn graph. */
        m_thin.dropBefore(from);
        m_drawn->data()->removeBefore(from);
        m_from = from;
    }
}

QCPRange ThinnedGraph::shownValueRange(bool& found) const
{
    // Reads the drawn copy, limited to the key axis range, with values on both sides of zero
    // counted.
    return m_drawn->getValueRange(found, QCP::sdBoth, m_whole->keyAxis()->range());
}

} // namespace charts
