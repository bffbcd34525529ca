#pragma once
/// A report prepared from a template: its fields answered, its picture views filled and its document
/// laid out on pages. One prepared report is shown in the preview, printed and exported.
#include <QDateTime>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "report/engine/ReportTemplate.h"
#include "report/engine/TemplateDocument.h"

class QIODevice;
class QPainter;
class QPrinter;
class QTextDocument;
class QTextFrame;

namespace report {

/// What a report may hold: no commissioning record comes near these, and beyond them the layout's
/// time or the pictures' memory would grow without bound. A template above a limit is refused before
/// anything is laid out.
inline constexpr int kMaxTableDepth = 4;      ///< tables inside tables inside ...
inline constexpr int kMaxPictureViews = 16;
inline constexpr int kMaxFields = 10000;      ///< fields of the document, page fields included
/// The pictures of one report together take at most this much raster memory: when the views need
/// more at the print resolution, all of them are drawn at a lower one.
inline constexpr qint64 kPictureBudgetBytes = 256LL * 1024 * 1024;

/// One view of the template, handed to the program before the report puts it out: a paragraph
/// (text view) or an image (picture view).
struct ReportView {
    QStringList memo;     ///< a paragraph's template text line by line; a picture view's name ("Chart1")
    bool picture = false;
    QSizeF size;          ///< picture views: the view's size in screen units
    double scale = 1.0;   ///< printer pixels per screen unit, the larger printer resolution / screenDpi()
    QImage image;         ///< the picture the program puts into a picture view; null leaves it empty
};

struct ReportCallbacks {
    /// The text of a variable; unset leaves every variable field as it stands.
    std::function<QString(const QString& name)> value;
    /// Called for each view before it is put out.
    std::function<void(const QStringList& memo, ReportView& view)> enterView;
};

struct PrepareOptions {
    double dpi = 300;          ///< resolution of print and PDF; picture views are filled for it
    QDateTime now = QDateTime::currentDateTime();  ///< for [#DATE] and [#TIME]
    QString baseFolder;        ///< where images named by a file name are looked for (the template's folder)
    QString title;             ///< document title of PDF files and print jobs
    QString subject;           ///< what the document is about (device type and date), in the PDF's metadata
    QString templatePath;      ///< names the template in messages and log lines
    ReportLog log;             ///< where resources left out are told; unset: warnings
};

/// Why a template would not be prepared (a message naming it), or nothing when it is within the limits.
/// Parses the template without laying it out and without loading anything.
std::optional<QString> templateRefusal(const ReportTemplate& t, const QString& templatePath);

class PreparedReport {
public:
    /// The report of a template; nothing, with a message naming the template in error, when the
    /// template is above one of the limits.
    static std::unique_ptr<PreparedReport> prepare(const ReportTemplate& t, const ReportCallbacks& callbacks,
                                                   const PrepareOptions& options = {}, QString* error = nullptr);
    ~PreparedReport();
    PreparedReport(const PreparedReport&) = delete;
    PreparedReport& operator=(const PreparedReport&) = delete;

    int pageCount() const;
    /// Paper size in screen units.
    QSizeF pageSize() const;
    const PageSetup& pageSetup() const { return m_page; }
    double dpi() const { return m_dpi; }
    QString title() const { return m_title; }
    QString subject() const { return m_subject; }
    const QTextDocument& document() const { return *m_doc; }
    /// Header and footer of a page (0-based) with every field filled.
    QString headerText(int page) const;
    QString footerText(int page) const;

    /// Paints a page (0-based) with the paper's top-left corner at the painter's origin; scale is
    /// device pixels per screen unit. A non-null highlight is painted as a marked selection.
    void paintPage(QPainter& painter, int page, double scale, const QTextCursor& highlight = {}) const;

    /// The next occurrence of text (letter case ignored) at or after position, searching on from the
    /// start when there is none after it; a null cursor when the report does not hold it.
    QTextCursor find(const QString& text, int position) const;
    /// The page (0-based) a document position lies on.
    int pageOfPosition(int position) const;
    /// The rectangle of a position's line on its page, in screen units.
    QRectF lineRectOnPage(int position) const;

    /// The report as plain text: per page its header, its lines (table cells separated by tabs) and its
    /// footer; CR LF line ends, pages separated by a form feed.
    QString plainText() const;

    /// The page layout of the report's paper, without margins (the report draws its own).
    QPageLayout pageLayout() const;
    /// PDF/A-1b at the report's resolution, for archiving: title, creator and subject in the document
    /// information and in its XMP metadata stream.
    bool writePdf(QIODevice& device) const;
    bool writePdf(const QString& path, QString* error) const;
    bool writeText(const QString& path, QString* error) const;
    /// Paper, orientation and document name of a printer before its dialog is shown.
    void setUpPrinter(QPrinter& printer) const;
    /// Prints the pages the printer's range selects (all when none is selected).
    bool print(QPrinter& printer) const;

    /// A field of the document: its place and its name without brackets.
    struct Field {
        int position;
        int length;
        QString name;
    };

private:
    explicit PreparedReport(TemplateResources resources);
    void enterViews(const ReportCallbacks& callbacks, const std::vector<int>& pictures);
    void fillPicture(int position, ReportView& view);
    void fillFields(const ReportCallbacks& callbacks, const QDateTime& now, const std::vector<Field>& fields);
    void fillPageFields();
    void replaceFields(const std::vector<Field>& fields, const std::vector<QString>& values);
    QString fieldValue(const QString& name, const ReportCallbacks& callbacks, const QDateTime& now) const;
    QString fillLine(const QString& line, const ReportCallbacks& callbacks, const QDateTime& now) const;
    void collectText(QTextFrame* frame, std::vector<QStringList>& pages) const;
    bool writePdfOnce(QIODevice& device, const QDateTime& created) const;

    std::unique_ptr<TemplateDocument> m_doc;
    PageSetup m_page;
    double m_dpi = 300;
    QString m_title;
    QString m_subject;
    QString m_header;
    QString m_footer;
    int m_viewCount = 0;
};

} // namespace report
