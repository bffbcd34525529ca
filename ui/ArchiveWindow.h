#pragma once
/// "Archiv": the measuring points with their device type, last event, last check and next check (due
/// and overdue marked); the chosen point's timeline; two of its events compared item by item; its
/// audit trail printed, saved as PDF/A or CSV; an event's configuration opened into the configuration
/// window; an event hidden from the lists (itself an event; the hidden one stays stored).
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/Event.h"
#include "store/Archive.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace report {
class ReportPreview;
}

/// Two events side by side, one row per item of the first one's device type, the rows that differ marked.
class ArchiveCompareWindow : public QDialog {
    Q_OBJECT
public:
    explicit ArchiveCompareWindow(QWidget* parent = nullptr);
    QTableWidget* Table = nullptr;
    QLabel* SummaryLabel = nullptr;
    QPushButton* BtnClose = nullptr;
    /// Compares the two; false, with the reason in the summary line, when the first has no configuration.
    bool Show(const archive::Event& first, const archive::Event& second);
};

class ArchiveWindow : public QDialog {
    Q_OBJECT
public:
    explicit ArchiveWindow(store::Archive* archive, QWidget* parent = nullptr);

    QTreeWidget* Points = nullptr;
    QTreeWidget* Timeline = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* BtnOpen = nullptr;
    QPushButton* BtnCompare = nullptr;
    QPushButton* BtnHide = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* BtnCsv = nullptr;
    QPushButton* BtnClose = nullptr;
    ArchiveCompareWindow* Compare = nullptr;

    /* Set by the program. */
    /// Opens an event's configuration into the configuration window.
    std::function<void(const archive::Event&)> OnOpen;
    /// The file dialog for the CSV: the chosen name, or empty when cancelled.
    std::function<QString()> CsvDialog;
    /// Who hides an event and where: an event with user, display name and host filled in.
    std::function<archive::Event()> NewEvent;

    /// The archive shown (null: none could be opened).
    void SetArchive(store::Archive* archive);
    /// Lists the points anew, keeping the chosen point and event chosen.
    void Refresh();
    /// The chosen point's tag, if a point is chosen.
    std::optional<std::string> SelectedPoint() const;
    /// The ids of the chosen events, in timeline order.
    std::vector<std::string> SelectedEvents() const;
    /// Chooses a point by its tag; false when it is not listed.
    bool SelectPoint(const std::string& tag);

    /// "Ausblenden" on the chosen event, after asking.
    void HideSelected();
    /// "Vergleichen…" of the two chosen events.
    void CompareSelected();
    /// "Öffnen" of the chosen event.
    void OpenSelected();
    /// The chosen point's audit trail in the preview (print, PDF/A); nothing when it cannot be made.
    report::ReportPreview* PrintAuditTrail();
    /// The chosen point's audit trail written as CSV; false, after a message, when it cannot be.
    bool SaveAuditTrailCsv(const QString& fileName);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setTexts();
    void fillTimeline();
    void updateButtons();
    std::optional<archive::Event> loadEvent(const std::string& id);
    std::optional<std::vector<archive::Event>> auditEvents();
    void problem(const store::StoreError& error);

    store::Archive* m_archive = nullptr;
    std::vector<store::PointSummary> m_points;
};

/// The event the program records under the login name and this host, now.
archive::Event ProgramArchiveEvent();
