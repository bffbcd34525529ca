/*
 * Teaches the window-text registry to find a QCustomPlot's translatable texts, then registers a
 * window or a later part of one. chartTexts offers each axis title without the program-text flag,
 * and each series title while the legend is visible, as a pair of getter and setter. The setters
 * queue a replot.
 */
#include "base/Translation.h"

#include <QPointer>
#include <qcustomplot.h>

#include "i18n/WindowTexts.h"

namespace {
struct AxisSide {
    const char* property;
    QCPAxis::AxisType type;
};
// The property names under which the sink records each axis title.
constexpr AxisSide kSides[] = {{"leftaxis.caption", QCPAxis::atLeft},
                               {"rightaxis.caption", QCPAxis::atRight},
                               {"bottomaxis.caption", QCPAxis::atBottom},
                               {"topaxis.caption", QCPAxis::atTop}};

/* A chart's texts: its axis titles and the titles of its series in its legend. */
bool chartTexts(QObject* object, i18n::TextSink& sink)
{
    auto* plot = qobject_cast<QCustomPlot*>(object);
    if (!plot)
        return false;
    // The chart's name, or "Chart" as fallback, prefixes the names of unnamed series.
    const QString name = sink.nameOf(plot, QStringLiteral("Chart"));
    for (const AxisSide& side : kSides) {
        // QPointer, because the lambdas outlive this call. Once the axis is deleted, the getter
        // returns an empty text and the setter does nothing.
        QPointer<QCPAxis> axis = plot->axisRect() ? plot->axisRect()->axis(side.type) : nullptr;
        if (!axis || axis->property(kProgramTextProperty).toBool())
            continue;
        sink.add(plot, name, QLatin1String(side.property), [axis] { return axis ? axis->label() : QString(); },
                 [axis](const QString& t) {
                     if (axis) {
                         axis->setLabel(t);
                         // A queued replot lets several titles set in a row cost one redraw.
                         axis->parentPlot()->replot(QCustomPlot::rpQueuedReplot);
                     }
                 });
    }
    /* Series titles are shown only by a visible legend. */
    for (int i = 0; plot->legend && plot->legend->visible() && i < plot->plottableCount(); ++i) {
        QPointer<QCPAbstractPlottable> series = plot->plottable(i);
        // A series without an object name is named by chart and position, e.g. "Chart_Series2" for
        // the third.
        const QString seriesName =
            series->objectName().isEmpty() ? name + QStringLiteral("_Series") + QString::number(i) : series->objectName();
        sink.add(series, seriesName, QStringLiteral("title"), [series] { return series ? series->name() : QString(); },
                 [series](const QString& t) {
                     if (series) {
                         series->setName(t);
                         series->parentPlot()->replot(QCustomPlot::rpQueuedReplot);
                     }
                 });
    }
    // True tells the sink the object was a chart; false for any other object.
    return true;
}
} // namespace

void RegisterWindowTexts(QWidget* window, std::initializer_list<const QObject*> keep)
{
    // The chart provider is added before the window is handed on, in both entry points.
    i18n::addTextProvider(QStringLiteral("QCustomPlot"), chartTexts);
    i18n::registerWindow(window, keep);
}

void RegisterWindowPart(QWidget* window, QWidget* part, std::initializer_list<const QObject*> keep)
{
    i18n::addTextProvider(QStringLiteral("QCustomPlot"), chartTexts);
    i18n::registerPart(window, part, keep);
}
