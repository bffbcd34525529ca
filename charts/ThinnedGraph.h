#pragma once
/// A live series on a QCustomPlot chart that keeps every point but draws a thinned copy of the part shown.
///
/// The whole series stays in a graph that is never drawn (whoever needs every point reads it there);
/// a second graph draws, of the keys shown and one column beyond each edge, the first, lowest, highest
/// and last point of each column no wider than a pixel. A new point changes the copy's last column or
/// opens a new one; columns that scroll out on the left are dropped. The copy is built afresh only when
/// the columns must change: the shown keys leave what it holds, or the keys per pixel change by half or
/// double (zoom, resize).
#include <qcustomplot.h>

#include "charts/ThinnedSeries.h"

namespace charts {

class ThinnedGraph {
public:
    /// `whole` receives every point and is hidden; `drawn` shows the thinned copy. Both share their axes.
    ThinnedGraph(QCPGraph* whole, QCPGraph* drawn);

    /// Appends the series' next point (keys grow).
    void add(double key, double value);
    /// Fits the copy to the key axis' range and the axis rect's width; cheap when nothing changed.
    void fitView();
    /// The value range of the points shown (within the key axis' range), read from the copy.
    QCPRange shownValueRange(bool& found) const;

    QCPGraph* whole() const { return m_whole; }
    QCPGraph* drawn() const { return m_drawn; }
    /// Keys per column for a range of `keys` keys over `pixels` pixels: 1 while a key has a pixel or
    /// more, else the largest power of two not above the keys per pixel.
    static double columnWidthFor(double keys, double pixels);

private:
    void rebuild(double lower, double upper, double width);
    void appendColumn(const ThinnedSeries::ColumnPoints& column);

    QCPGraph* m_whole;
    QCPGraph* m_drawn;
    ThinnedSeries m_thin;
    /// The copy holds the whole series' points with keys from m_from on, up to m_to or, when m_openEnd,
    /// every point that comes.
    double m_from = 0;
    double m_to = 0;
    bool m_openEnd = true;
};

} // namespace charts
