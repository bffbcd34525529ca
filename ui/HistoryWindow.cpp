// "Verlauf": the history's entries as a list, newest first.
#include "ui/HistoryWindow.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Messages.h"
#include "base/Strings.h"
#include "ui/HistoryStore.h"

namespace {
// Read gives the read text; any other direction counts as written.
QString directionText(config::HistoryDirection d)
{
    return ms(d == config::HistoryDirection::Read ? Ms::historyread : Ms::historywritten);
}
} // namespace

// Builds the widgets, wires them, then sets the texts and fills the list, so the window has its
// rows before it is first shown.
HistoryWindow::HistoryWindow(HistoryStore& store, QWidget* parent) : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("HistoryWindow"));
    List = new QTreeWidget(this);
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setAllColumnsShowFocus(true);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setColumnCount(3);
    FolderLabel = new QLabel(this);
    FolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FolderLabel->setWordWrap(true);
    BtnOpen = new QPushButton(this);
    BtnCompare = new QPushButton(this);
    BtnDelete = new QPushButton(this);
    BtnClose = new QPushButton(this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(BtnOpen, QDialogButtonBox::ActionRole);
    buttons->addButton(BtnCompare, QDialogButtonBox::ActionRole);
    buttons->addButton(BtnDelete, QDialogButtonBox::DestructiveRole);
    buttons->addButton(BtnClose, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List, 1);
    layout->addWidget(FolderLabel);
    layout->addWidget(buttons);
    setTabOrder(List, BtnOpen);
    setTabOrder(BtnOpen, BtnCompare);
    setTabOrder(BtnCompare, BtnDelete);
    setTabOrder(BtnDelete, BtnClose);
    resize(560, 420);

    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Open and Compare do nothing when no row is selected or when the program has not set the
    // callback.
    connect(BtnOpen, &QPushButton::clicked, this, [this] {
        if (const auto e = SelectedEntry(); e && OnOpen)
            OnOpen(*e);
    });
    connect(BtnCompare, &QPushButton::clicked, this, [this] {
        if (const auto e = SelectedEntry(); e && OnCompare)
            OnCompare(*e);
    });
    connect(BtnDelete, &QPushButton::clicked, this, &HistoryWindow::deleteSelected);
    connect(List, &QTreeWidget::itemSelectionChanged, this, &HistoryWindow::updateButtons);
    // Activating a row, by double-click or Enter, takes the same path as the Open button.
    connect(List, &QTreeWidget::itemActivated, this, [this] { BtnOpen->click(); });
    // A store change refreshes the list only while the window is visible; a hidden window keeps
    // its old rows until Refresh is called.
    connect(&m_store, &HistoryStore::changed, this, [this] {
        if (isVisible())
            Refresh();
    });
    setTexts();
    Refresh();
}

void HistoryWindow::setTexts()
{
    setWindowTitle(ms(Ms::history));
    List->setHeaderLabels({ms(Ms::historytype), ms(Ms::historytime), ms(Ms::historydirection)});
    /* The columns' titles of the new language are not cut. */
    for (int c = 0; c < List->columnCount(); ++c)
        List->resizeColumnToContents(c);
    BtnOpen->setText(ms(Ms::historyopen));
    BtnCompare->setText(ms(Ms::historycompare));
    BtnDelete->setText(ms(Ms::historydelete));
    BtnClose->setText(ms(Ms::close));
}

// Refresh follows setTexts because the time and direction texts of the rows depend on the language
// too.
void HistoryWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setTexts();
        Refresh();
    }
    QDialog::changeEvent(event);
}

void HistoryWindow::Refresh()
{
    // The selection is read before List->clear() destroys the items, and it is matched again by
    // path, because rows are rebuilt and their indices shift.
    const auto chosen = SelectedEntry();
    m_entries = m_store.entries();
    List->clear();
    QTreeWidgetItem* again = nullptr;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const config::HistoryEntry& e = m_entries[i];
        auto* item = new QTreeWidgetItem(List, {toQString(e.type->listText),
                                                toQString(config::historyTimeText(e.name.time)),
                                                directionText(e.name.direction)});
        // Each row stores its index into m_entries, for example row 2 holds 2, which is how
        // SelectedEntry maps a row back to its entry.
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        if (chosen && chosen->path == e.path)
            again = item;
    }
    for (int c = 0; c < List->columnCount(); ++c)
        List->resizeColumnToContents(c);
    // When the chosen entry is gone, the first row, the newest, becomes current; an empty list
    // leaves nothing current.
    if (QTreeWidgetItem* current = again ? again : List->topLevelItem(0))
        List->setCurrentItem(current);
    const QString folder = QDir::toNativeSeparators(m_store.root());
    FolderLabel->setText(m_entries.empty() ? ms(Ms::historyempty).arg(folder) : ms(Ms::historyfolder).arg(folder));
    updateButtons();
}

std::optional<config::HistoryEntry> HistoryWindow::SelectedEntry() const
{
    const QTreeWidgetItem* item = List->currentItem();
    // A row can be current without being selected; only a selected one counts.
    if (!item || !item->isSelected())
        return std::nullopt;
    const auto i = item->data(0, Qt::UserRole).toULongLong();
    // An index beyond m_entries gives no entry rather than reading out of range.
    return i < m_entries.size() ? std::optional(m_entries[i]) : std::nullopt;
}

void HistoryWindow::updateButtons()
{
    const bool any = SelectedEntry().has_value();
    for (QPushButton* b : {BtnOpen, BtnCompare, BtnDelete})
        b->setEnabled(any);
}

// Asks with the entry's time, type and direction; on a No, or when the file cannot be deleted, the
// list is left as it is without a message.
void HistoryWindow::deleteSelected()
{
    const auto e = SelectedEntry();
    if (!e)
        return;
    const QString question = ms(Ms::historydeleteask)
                                 .arg(toQString(config::historyTimeText(e->name.time)), toQString(e->type->listText),
                                      directionText(e->name.direction));
    if (!AskYesNo(ms(Ms::history), question))
        return;
    if (m_store.remove(*e))
        Refresh();
}
