#pragma once
/// The preview window of a prepared report: pages with zoom and navigation, find, print, and saving
/// as PDF or plain text.
#include <functional>
#include <QMainWindow>
#include <QTextCursor>
#include <memory>
#include <vector>

#include "report/engine/PreparedReport.h"
#include "report/engine/ReportUi.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace report {

/// The name a saved report is proposed under: the title's letters, digits, "-" and "_", every other run
/// of characters one "_" ("Konfiguration KRT-LED – anlage 1" -> "Konfiguration_KRT-LED_anlage_1");
/// empty when the title has none of them.
QString reportFileBase(const QString& title);

class ReportPreview : public QMainWindow {
    Q_OBJECT
public:
    ReportPreview(std::unique_ptr<PreparedReport> report, ReportUi ui, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport& report() const { return *m_report; }

    // Zoom: 1.0 shows a page at its size on the screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();

    // Pages, counted from 0.
    int currentPage() const { return m_currentPage; }
    void showPage(int page);

    /// Finds the next occurrence of text (after the last one found), marks it and shows its page.
    bool findNext(const QString& text);
    QTextCursor foundText() const { return m_found; }

    /// The print dialog, then printing. False when cancelled or printing failed.
    bool printReport();
    /// Asks for a file name and writes the report there. False when cancelled or writing failed.
    bool savePdf();
    bool exportText();

    // Controls (object names as the member names).
    QAction* ZoomInAction = nullptr;
    QAction* ZoomOutAction = nullptr;
    QComboBox* ZoomBox = nullptr;
    QAction* FirstPageAction = nullptr;
    QAction* PrevPageAction = nullptr;
    QSpinBox* PageBox = nullptr;
    QLabel* PageCountLabel = nullptr;
    QAction* NextPageAction = nullptr;
    QAction* LastPageAction = nullptr;
    QLineEdit* FindText = nullptr;
    QAction* FindAction = nullptr;
    QAction* PrintAction = nullptr;
    QAction* PdfAction = nullptr;
    QAction* TextAction = nullptr;
    QAction* CloseAction = nullptr;
    QScrollArea* Pages = nullptr;
    QToolBar* ToolBar = nullptr;

    /// Puts the texts of the present language in.
    void retranslate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The page box and the navigation actions for the page now shown.
    void markCurrentPage(int page);
    /// Asks for a file name (the suffix added when none is typed), writes it, reports the outcome.
    bool saveWith(const QString& title, const QString& filter, const QString& suffix,
                  const std::function<bool(const QString&, QString*)>& write);
    class PageWidget;
    enum class Fit { None, Width, Page };

    void buildToolBar();
    void applyZoom(double zoom, Fit fit);
    void refit();
    double roomWidth() const;
    void updatePageFromScroll();
    void repaintPages();
    void noteCached(PageWidget* page);
    QString proposedName(const QString& suffix) const;

    std::unique_ptr<PreparedReport> m_report;
    ReportUi m_ui;
    std::vector<PageWidget*> m_pages;
    std::vector<PageWidget*> m_cached; ///< pages holding a painted image, the latest last
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
    int m_currentPage = 0;
    QTextCursor m_found;
    QString m_lastSearch;
};

} // namespace report
