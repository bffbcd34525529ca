#pragma once
/// The two switching-point charts of the configuration window ("Messwert" and "Temperatur") on QCustomPlot:
/// one band per output, the live-value marker, and the colour choice for the outputs' colour panels.
/// The geometry comes from charts/ChartBands.h; this file only puts it on the plots.
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "charts/ChartBands.h"

class QCPCurve;
class QColorDialog;
class QCustomPlot;

/// Marker colours: green while the selected device answers, red while another device type answers.
inline const QColor kMarkerGreen{0, 128, 0};
inline const QColor kMarkerRed{255, 0, 0};

/// One switching-point chart on a QCustomPlot: legend below the plot (centred, three columns), a left
/// axis without grid or marks from 0 to the band count, a bottom axis from -10 to 110 with marks only
/// from 0 to 100, twelve band series and the marker as filled polygons (QCPCurve with a brush), named
/// "LF_ChartPolyLED1" ... "LF_ChartPos" or "TEMP_ChartPolyLED1" ... "TEMP_ChartPos" (object names).
/// The object is a child of the plot and lives as long as it.
class SwitchingChart : public QObject {
    Q_OBJECT
public:
    enum class Kind { Conductivity, Temperature };

    SwitchingChart(QCustomPlot* plot, Kind kind);

    QCustomPlot* plot() const { return m_plot; }
    Kind kind() const { return m_kind; }
    /// "LF_" or "TEMP_".
    QString prefix() const;

    QCPCurve* curve(charts::Series s) const { return m_curves[charts::index(s)]; }
    QCPCurve* markerCurve() const { return m_marker; }

    /// What the plot holds for a band series: its points in order, fill colour, whether it is drawn
    /// (visible) and whether the legend lists it.
    std::vector<charts::Point> points(charts::Series s) const;
    QColor colour(charts::Series s) const;
    bool isActive(charts::Series s) const;
    bool inLegend(charts::Series s) const;
    std::vector<charts::Point> markerPoints() const;
    QColor markerColour() const;
    /// Legend texts in legend order.
    QStringList legendTitles() const;

    /// Upper end of the left axis (the band count once drawn; 20 before).
    double leftAxisMax() const;
    /// Range of the bottom axis and the range within which it draws marks.
    charts::AxisFit bottomAxis() const;

    /// Replaces every band series with shapes: points, drawn or not, legend entries, fill colours from
    /// the colour panels (LED3 keeps its own); the left axis runs from 0 to the band count. Replots queued.
    void applyBands(const charts::ChartShapes& shapes, const config::PanelColours& colours);
    /// Replaces the marker's points and fill colour. Replots queued.
    void applyMarker(const std::vector<charts::Point>& points, const QColor& colour);
    /// Sets the bottom axis. QCustomPlot refuses an empty range (full scale 0): the previous range stays,
    /// the marks range is still taken.
    void setBottomAxis(const charts::AxisFit& fit);
    /// The unit the value (bottom) axis names: "µS" or "mS" after the measuring range, "°C".
    void setValueUnit(const QString& unit);
    QString valueUnit() const;
    /// The labels of the value axis's marks as they are drawn now.
    QStringList valueMarkLabels() const;

private:
    void setUpAxes();
    void setUpLegendBelow();
    QCPCurve* addPolygon(const QString& name, const QString& title, const QColor& colour);

    QCustomPlot* m_plot;
    Kind m_kind;
    std::array<QCPCurve*, charts::kSeriesCount> m_curves{};
    QCPCurve* m_marker = nullptr;
};

/// Rebuilds the band series of both charts from the window's items and panel colours (everything but
/// the markers).
void drawSwitchingCharts(SwitchingChart& lf, SwitchingChart& temp, const charts::ChartItems& items);

/// Redraws both markers from the live values; their heights are the charts' current left-axis maxima.
void drawLiveMarkers(SwitchingChart& lf, SwitchingChart& temp, const charts::LiveValues& live);

/// Fits the conductivity chart's bottom axis to the measuring range's full scale.
void fitConductivityAxis(SwitchingChart& lf, int fullScale, const QString& unit = QString());

/// The colour dialog's twenty custom colours, as blue-green-red values (0x00BBGGRR).
inline constexpr std::array<std::uint32_t, 20> kCustomColoursBgr{
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
    0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0,
};

QColor colourFromBgr(std::uint32_t bgr);

/// Index of the first basic colour that carries a custom colour QColorDialog has no slot for.
int overflowBasicColourIndex();

/// Prepares the colour dialog: offers the twenty custom colours and starts with black.
/// QColorDialog shares its custom colours between all dialogs and has only 16 of them
/// (QColorDialog::customCount()); the custom colours beyond that take the last basic-colour slots.
void setupColourDialog(QColorDialog& dialog);
