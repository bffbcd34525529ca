// "Vergleichen": three configurations side by side, item by item.
#include "ui/CompareWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/ItemTexts.h"
#include "base/Messages.h"
#include "base/RegularFile.h"
#include "base/NumberFormat.h"
#include "base/Strings.h"
#include "base/Version.h"

namespace {

/* Columns: marker, item, unit, then one per configuration. */
constexpr int kMarkColumn = 0, kItemColumn = 1, kUnitColumn = 2, kFirstSideColumn = 3;

// Background for every cell of a row whose sides differ.
const QColor kDifferingRow(255, 226, 160);

} // namespace

CompareWindow::CompareWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CompareWindow"));
    Table = new QTableWidget(this);
    // Three fixed columns come first, then one column per compared side.
    Table->setColumnCount(kFirstSideColumn + static_cast<int>(config::kCompareSides));
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->verticalHeader()->hide();
    // Every row is one text line plus 8 pixels high. With word wrap off, long values cannot make
    // rows taller.
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 8);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setWordWrap(false);
    SummaryLabel = new QLabel(this);
    SummaryLabel->setWordWrap(true);
    OnlyDifferences = new QCheckBox(this);
    BtnChooseFile = new QPushButton(this);
    TakeOverLabel = new QLabel(this);
    TakeOverSource = new QComboBox(this);
    // Two placeholder entries whose texts setTexts fills. Index 0 means the device configuration
    // and index 1 the file, as updateButtons and TakeOverChosen assume.
    TakeOverSource->addItems({QString(), QString()});
    TakeOverLabel->setBuddy(TakeOverSource);
    BtnTakeOver = new QPushButton(this);
    BtnClose = new QPushButton(this);
    /* Enter takes the chosen rows over; it never opens the file dialog or closes the window. */
    BtnClose->setAutoDefault(false);
    BtnChooseFile->setAutoDefault(false);
    BtnTakeOver->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(OnlyDifferences);
    top->addStretch(1);
    top->addWidget(BtnChooseFile);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(TakeOverLabel);
    bottom->addWidget(TakeOverSource);
    bottom->addWidget(BtnTakeOver);
    bottom->addStretch(1);
    bottom->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Table, 1);
    layout->addWidget(SummaryLabel);
    layout->addLayout(bottom);
    setTabOrder(OnlyDifferences, BtnChooseFile);
    setTabOrder(BtnChooseFile, Table);
    setTabOrder(Table, TakeOverSource);
    setTabOrder(TakeOverSource, BtnTakeOver);
    setTabOrder(BtnTakeOver, BtnClose);
    resize(900, 600);

    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Toggling only refilters the rows already compared; nothing is compared again.
    connect(OnlyDifferences, &QCheckBox::toggled, this, [this] { fillTable(); });
    connect(BtnChooseFile, &QPushButton::clicked, this, [this] {
        // No OpenDialog, or a cancelled one giving an empty name, leaves the file as it was.
        if (const QString name = OpenDialog ? OpenDialog() : QString(); !name.isEmpty())
            SetFile(name);
    });
    connect(BtnTakeOver, &QPushButton::clicked, this, &CompareWindow::TakeOverChosen);
    // The take-over button follows both the row selection and the chosen source.
    connect(Table, &QTableWidget::itemSelectionChanged, this, &CompareWindow::updateButtons);
    connect(TakeOverSource, &QComboBox::currentIndexChanged, this, &CompareWindow::updateButtons);
    // The constructor does not refresh; showEvent does, each time the window is shown.
    setTexts();
}

CompareWindow::~CompareWindow() = default;

void CompareWindow::setTexts()
{
    setWindowTitle(ms(Ms::compare));
    OnlyDifferences->setText(ms(Ms::compareonlydiff));
    BtnChooseFile->setText(ms(Ms::comparechoosefile));
    TakeOverLabel->setText(ms(Ms::comparetakeover));
    TakeOverSource->setItemText(0, ms(Ms::comparedevice));
    TakeOverSource->setItemText(1, ms(Ms::comparefile));
    BtnTakeOver->setText(ms(Ms::comparetakeoverbtn));
    BtnClose->setText(ms(Ms::close));
    setHeaderTexts();
}

// The time is written as hours, minutes and seconds, for example 14:05:09, into the "read" or
// "written" title.
QString CompareWindow::DeviceColumnTitle(config::HistoryDirection direction, const QTime& at)
{
    const QString time = at.toString(QStringLiteral("HH:mm:ss"));
    return direction == config::HistoryDirection::Read ? ms(Ms::comparedeviceread).arg(time)
                                                       : ms(Ms::comparedevicewritten).arg(time);
}

// Columns 3 to 5 are titled window, device and file. The device title comes from DeviceTitle when
// it gives text, and the file title shows only the file's name without its path.
void CompareWindow::setHeaderTexts()
{
    const QString device = DeviceTitle ? DeviceTitle() : QString();
    const QString file = m_fileName.isEmpty() ? ms(Ms::comparefile)
                                              : ms(Ms::comparefilenamed).arg(QFileInfo(m_fileName).fileName());
    Table->setHorizontalHeaderLabels({QString(), ms(Ms::compareitem), ms(Ms::compareunit), ms(Ms::comparewindow),
                                      device.isEmpty() ? ms(Ms::comparedevice) : device, file});
}

void CompareWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setTexts();
        fillTable();
    }
    QDialog::changeEvent(event);
}

// Every show compares again against whatever the providers return at that moment.
void CompareWindow::showEvent(QShowEvent* event)
{
    Refresh();
    QDialog::showEvent(event);
}

// The previous file, its problem and the last take-over message are dropped first. With no
// DeviceCode provider, code 0 is looked up.
bool CompareWindow::SetFile(const QString& fileName)
{
    m_fileName = fileName;
    m_file.reset();
    m_fileProblem.clear();
    m_lastMessage.clear();
    const config::DeviceTypeInfo* type = config::deviceByCode(DeviceCode ? DeviceCode() : 0);
    /* Only a regular file is read, and at most to the size limit: a device or a pipe cannot hold the window. */
    const files::FileRead read = files::readRegularFile(fileName, static_cast<qint64>(config::kMaxConfigFileBytes));
    // A file that is too large reports its size and the limit. Other failures use notReadText, and
    // read.error is used when that text is empty.
    const QString notRead = read.status == files::FileRead::Status::TooLarge
                                ? ms(Ms::toolarge).arg(read.size).arg(config::kMaxConfigFileBytes)
                                : files::notReadText(read);
    // Without a known device type the file is not parsed and is reported as not loaded.
    if (!type || !read.ok()) {
        m_fileProblem = ms(Ms::notloaded).arg(QFileInfo(fileName).fileName(), notRead.isEmpty() ? read.error : notRead);
    } else {
        const QByteArray& bytes = read.bytes;
        const auto loaded = config::loadConfigFile(*type, {bytes.constData(), static_cast<std::size_t>(bytes.size())},
                                                   GetFileVersion().toStdString());
        if (!loaded.items) {
            // When the loader gives no refusal reason, the reason names the type found in the
            // file's header.
            const QString why = loaded.refusal.empty() ? QString::fromStdString("Type=" + loaded.header.type)
                                                       : reasonText(loaded.refusal);
            m_fileProblem = ms(Ms::notloaded).arg(QFileInfo(fileName).fileName(), why);
        } else {
            /* The file as the configuration window would show it after loading it. */
            m_file = std::make_unique<config::ConfigModel>();
            // The model is started for the type before the file's items are applied, as the
            // configuration window would do.
            m_file->start(type->code);
            m_file->applyFile(*type, *loaded.items);
            // The type code is remembered so that Refresh can notice when the selected device type
            // changes.
            m_fileCode = type->code;
        }
    }
    // setTexts retitles the file column with the new name before the rows are compared.
    setTexts();
    Refresh();
    // The file is preselected as source only when it loaded; on failure the combo keeps its
    // choice.
    if (m_file)
        TakeOverSource->setCurrentIndex(1);
    return m_file != nullptr;
}

void CompareWindow::Refresh()
{
    const config::DeviceTypeInfo* type = config::deviceByCode(DeviceCode ? DeviceCode() : 0);
    const config::ConfigModel* window = WindowConfiguration ? WindowConfiguration() : nullptr;
    const config::ConfigModel* device = DeviceConfiguration ? DeviceConfiguration() : nullptr;
    /* A file read for another device type than the one now selected is read again for this one. */
    if (type && m_file && m_fileCode != type->code && !m_fileName.isEmpty()) {
        SetFile(m_fileName);
        return;
    }
    setHeaderTexts();
    // Sides are passed in column order: window, device, file, with null for a side that is not
    // there. Without a device type there are no rows.
    m_rows = type ? config::compareRows(*type, {window ? &window->items() : nullptr, device ? &device->items() : nullptr,
                                                m_file ? &m_file->items() : nullptr})
                  : std::vector<config::CompareRow>{};
    fillTable();
}

// An empty text stands for a side without a value or an item the program does not know.
QString CompareWindow::shownText(const config::CompareRow& row, std::size_t side) const
{
    const auto& value = row.values[side];
    if (!value)
        return {};
    const config::ConfigItem* item = config::kProgramItems.row(row.item);
    if (!item)
        return {};
    switch (item->kind) {
    case config::ItemKind::Threshold:
    case config::ItemKind::Coefficient:
    // Numeric kinds are shown with the item's own number of decimals.
    case config::ItemKind::Calibration: return formatFixed(value->number, item->decimals);
    case config::ItemKind::Choice: {
        // A choice value is truncated to an index; a negative one shows as a dash instead of a
        // choice text.
        const int index = static_cast<int>(value->number);
        if (index < 0)
            return QStringLiteral("–");
        return itemChoiceText(row.item, index);
    }
    case config::ItemKind::Flag:
    case config::ItemKind::Option: return ms(value->number != 0 ? Ms::yes : Ms::no);
    // A delay is shown as its stored text, not its number.
    case config::ItemKind::Delay: return QString::fromStdString(value->text);
    }
    return {};
}

// The table is sized for all rows and shrunk to the shown count afterwards. differing counts every
// row, including the ones the filter hides.
void CompareWindow::fillTable()
{
    const config::ConfigModel* window = WindowConfiguration ? WindowConfiguration() : nullptr;
    Table->clearContents();
    int shown = 0, differing = 0;
    Table->setRowCount(static_cast<int>(m_rows.size()));
    for (const config::CompareRow& row : m_rows) {
        differing += row.differs ? 1 : 0;
        if (OnlyDifferences->isChecked() && !row.differs)
            continue;
        const config::ConfigItem* item = config::kProgramItems.row(row.item);
        // Units of the two range kinds come from the window configuration's unit for that item.
        // Otherwise, or without a window configuration, the generic unit is shown.
        const bool rangeUnit = item && (item->unit == config::ItemUnit::Range || item->unit == config::ItemUnit::RangeOrDegrees);
        const QString unit = rangeUnit && window ? QString::fromStdString(window->unit(row.item)) : itemUnit(row.item, {});
        QStringList cells{row.differs ? QStringLiteral("≠") : QString(), itemCaption(row.item), unit};
        for (std::size_t s = 0; s < config::kCompareSides; ++s)
            cells << shownText(row, s);
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            // Every cell carries the item id, and TakeOverChosen reads it back from the item
            // column.
            cell->setData(Qt::UserRole, static_cast<qulonglong>(row.item));
            if (row.differs)
                cell->setBackground(kDifferingRow);
            Table->setItem(shown, c, cell);
        }
        ++shown;
    }
    // For example, with 40 rows, 3 of them differing and the filter on, the table ends with 3
    // rows.
    Table->setRowCount(shown);
    Table->resizeColumnsToContents();
    // The summary joins, with spaces: the count, a note when the device is unread, the file's
    // problem or absence, and the last take-over message.
    QStringList summary{ms(Ms::comparediffcount).arg(differing).arg(m_rows.size())};
    if (!(DeviceConfiguration && DeviceConfiguration()))
        summary << ms(Ms::comparenotread);
    if (!m_fileProblem.isEmpty())
        summary << m_fileProblem;
    else if (!m_file)
        summary << ms(Ms::comparenofile);
    if (!m_lastMessage.isEmpty())
        summary << m_lastMessage;
    SummaryLabel->setText(summary.join(QLatin1Char(' ')));
    updateButtons();
}

void CompareWindow::updateButtons()
{
    // Index 1 takes the source from the loaded file; index 0 needs a device configuration from the
    // provider.
    const bool fromFile = TakeOverSource->currentIndex() == 1;
    const bool sourceThere = fromFile ? m_file != nullptr : (DeviceConfiguration && DeviceConfiguration());
    BtnTakeOver->setEnabled(sourceThere && Table->selectionModel()->hasSelection());
}

void CompareWindow::TakeOverChosen()
{
    const config::DeviceTypeInfo* type = config::deviceByCode(DeviceCode ? DeviceCode() : 0);
    const config::ConfigModel* source = TakeOverSource->currentIndex() == 1
                                            ? m_file.get()
                                            : (DeviceConfiguration ? DeviceConfiguration() : nullptr);
    if (!type || !source || !Apply)
        return;
    std::vector<config::ItemId> chosen;
    // With whole-row selection, selectedRows gives one index per chosen row in the item column.
    for (const QModelIndex& index : Table->selectionModel()->selectedRows(kItemColumn))
        chosen.push_back(static_cast<config::ItemId>(index.data(Qt::UserRole).toULongLong()));
    if (chosen.empty())
        return;
    // A non-empty reason refuses the whole take-over, and Apply is not called. The message stays
    // until the next SetFile clears it.
    const config::TakeOver t = config::takeOver(*type, source->items(), chosen, GetFileVersion().toStdString());
    if (!t.reason.empty()) {
        m_lastMessage = ms(Ms::comparenottaken).arg(QString::fromStdString(t.reason));
    } else {
        Apply(*type, t.values);
        m_lastMessage = ms(Ms::comparetakenover).arg(chosen.size());
    }
    // The rows are compared again against the configurations as they now are.
    Refresh();
}
