#pragma once
/// Report templates (".lrf"): a page set-up and a document in Qt's rich-text HTML subset.
///
/// Fields are written in square brackets: [Gereat] asks the program for the variable "Gereat";
/// [#DATE], [#TIME], [#PAGE] and [#PAGES] are built in. Picture views are images whose source names
/// the view (<img src="Chart1" width="640" height="250">), sized in screen units (1/96 inch).
/// The page set-up travels in <meta> elements of the head. reports/README.md describes the format.
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <optional>

class QTextDocument;

namespace report {

/// Screen units per inch: the rich-text layout and the sizes in templates count screen pixels
/// (the primary screen's logical resolution, 96 on most systems).
double screenDpi();

/// The font of text without a font of its own, in the designer and in the prepared report alike.
QFont defaultReportFont();

struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{20, 15, 15, 15};  ///< left, top, right, bottom
    QString header;                       ///< one line with fields, centred in the top margin of every page
    QString footer;                       ///< the same in the bottom margin

    bool operator==(const PageSetup&) const = default;
};

/// The papers a template may name, by their names in the file ("A4", "A5", "A3", "Letter", "Legal").
QString paperName(QPageSize::PageSizeId paper);
std::optional<QPageSize::PageSizeId> paperByName(const QString& name);
QList<QPageSize::PageSizeId> supportedPapers();

/// Paper size and margins in screen units, orientation applied.
QSizeF paperSizeScreen(const PageSetup& page);
QMarginsF marginsScreen(const PageSetup& page);
/// Whether the margins leave room for the page's content (at least 20 mm each way).
bool marginsFit(const PageSetup& page);

struct ReportTemplate {
    PageSetup page;
    QString html;  ///< the document, without the page set-up elements
};

/// Takes a template's text apart. Missing or unreadable page set-up entries keep their defaults.
ReportTemplate parseTemplate(const QString& text);
/// The text of a template: its document with the page set-up elements in its head.
QString templateText(const ReportTemplate& t);
/// A template of a document as the editor holds it.
ReportTemplate templateOfDocument(const QTextDocument& document, const PageSetup& page);

/// Reads a template file. Nothing, with a message naming the file, when it cannot be read, is no
/// UTF-8 text, is larger than 8 MiB or holds no HTML.
std::optional<ReportTemplate> loadTemplate(const QString& path, QString* error);
/// Writes a template file, replacing the old one only once the new one is complete. False, with a
/// message naming the file, when it cannot be written.
bool saveTemplate(const ReportTemplate& t, const QString& path, QString* error);

} // namespace report
