#pragma once
/// "Verlauf": the configurations read from the device and written to it, newest first, with device
/// type, time and direction. An entry can be opened into the configuration window, compared, or deleted.
#include <QDialog>
#include <functional>
#include <optional>

#include "config/History.h"

class HistoryStore;
class QLabel;
class QPushButton;
class QTreeWidget;

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit HistoryWindow(HistoryStore& store, QWidget* parent = nullptr);

    QTreeWidget* List = nullptr;
    QLabel* FolderLabel = nullptr;
    QPushButton* BtnOpen = nullptr;
    QPushButton* BtnCompare = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnClose = nullptr;

    /// "Öffnen" and "Vergleichen…" with the chosen entry; set by the program.
    std::function<void(const config::HistoryEntry&)> OnOpen;
    std::function<void(const config::HistoryEntry&)> OnCompare;

    /// Lists the entries anew, keeping the chosen one chosen when it is still there.
    void Refresh();
    /// The chosen entry, if any.
    std::optional<config::HistoryEntry> SelectedEntry() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void setTexts();
    void updateButtons();
    void deleteSelected();

    HistoryStore& m_store;
    std::vector<config::HistoryEntry> m_entries;
};
