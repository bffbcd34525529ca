/*
 * Builds the designer's small dialogs. Each constructor creates its input widgets with fixed
 * object names, lays them out and adds an OK/Cancel box whose buttons call accept and reject.
 * After the dialog is accepted, the caller reads the result through the getters, which read the
 * widgets' current state. Only the page set-up dialog checks its input: its accept keeps the
 * dialog open while marginsFit rejects the entered page.
 */
#include "report/engine/DesignerDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "report/engine/EngineTexts.h"

namespace report {
namespace {
// Builds the OK/Cancel box that ends every dialog. OK gets the caller's text and Cancel the shared
// translated text, and both get object names that findChild can look them up by. Accepted and
// rejected go straight to the dialog's accept and reject slots, so an overridden accept, such as
// the page set-up's, runs on OK.
QDialogButtonBox* buttons(QDialog* dialog, const QString& okText)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->setObjectName(QStringLiteral("Buttons"));
    box->button(QDialogButtonBox::Ok)->setText(okText);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    box->button(QDialogButtonBox::Cancel)->setText(et(Et::DialogCancel));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// Creates a spin box without a parent; the layout it is added to takes it over. The range is set
// before the value, because QSpinBox's default range of 0 to 99 would otherwise clamp a value such
// as 640 to 99.
QSpinBox* spin(const QString& name, int min, int max, int value)
{
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

// A margin field in millimetres from 0 to 100 with one decimal. A stored margin outside that range
// is clamped when it is shown.
QDoubleSpinBox* marginSpin(const QString& name, double value)
{
    auto* s = new QDoubleSpinBox;
    s->setObjectName(name);
    s->setRange(0, 100);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    s->setValue(value);
    return s;
}
} // namespace

VariableDialog::VariableDialog(const std::vector<VariableEntry>& variables, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VariableDialog"));
    setWindowTitle(et(Et::VariableTitle));
    VariableList = new QTreeWidget(this);
    VariableList->setObjectName(QStringLiteral("VariableList"));
    VariableList->setHeaderLabels({et(Et::VariableColumn), et(Et::ValueColumn)});
    VariableList->setRootIsDecorated(false);
    VariableList->setUniformRowHeights(true);
    // Each variable takes one row. CR LF pairs in the value become a visible return mark so the
    // row stays one line high, while the tooltip keeps the full value.
    for (const auto& [name, value] : variables) {
        QString shown = value;
        shown.replace(QLatin1String("\r\n"), QStringLiteral(" ⏎ "));
        auto* item = new QTreeWidgetItem(VariableList, {name, shown});
        item->setToolTip(1, value);
    }
    VariableList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The first variable is made current so that Insert works without a click. With no variables,
    // selectedName returns an empty string.
    if (VariableList->topLevelItemCount() > 0)
        VariableList->setCurrentItem(VariableList->topLevelItem(0));
    // A double-click makes the clicked item current and accepts, so selectedName returns that
    // item's name.
    connect(VariableList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(et(Et::VariableNote));
    note->setObjectName(QStringLiteral("Note"));
    layout->addWidget(note);
    layout->addWidget(VariableList);
    layout->addWidget(buttons(this, et(Et::DialogInsert)));
    resize(620, 560);
}

QString VariableDialog::selectedName() const
{
    const QTreeWidgetItem* item = VariableList->currentItem();
    // Column 0 holds the name, so the name is what gets inserted, not the shown value.
    return item ? item->text(0) : QString();
}

PictureDialog::PictureDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PictureDialog"));
    setWindowTitle(et(Et::PictureTitle));
    PictureName = new QComboBox;
    PictureName->setObjectName(QStringLiteral("PictureName"));
    // The entries are fixed chart names. Each tooltip is set by index right after its entry is
    // added, so indices 0 and 1 must follow the order of the addItem calls.
    PictureName->addItem(QStringLiteral("Chart1"));
    PictureName->setItemData(0, et(Et::Chart1Hint), Qt::ToolTipRole);
    PictureName->addItem(QStringLiteral("Chart2"));
    PictureName->setItemData(1, et(Et::Chart2Hint), Qt::ToolTipRole);
    // The defaults of 640 by 250 match kDefaultPictureSize, which a picture view without width and
    // height gets when the report is prepared.
    PictureWidth = spin(QStringLiteral("PictureWidth"), 16, 2000, 640);
    PictureHeight = spin(QStringLiteral("PictureHeight"), 16, 2000, 250);
    auto* form = new QFormLayout(this);
    form->addRow(et(Et::PictureLabel), PictureName);
    form->addRow(et(Et::PictureWidthLabel), PictureWidth);
    form->addRow(et(Et::PictureHeightLabel), PictureHeight);
    form->addRow(buttons(this, et(Et::DialogInsert)));
}

QString PictureDialog::pictureName() const { return PictureName->currentText(); }
QSize PictureDialog::pictureSize() const { return {PictureWidth->value(), PictureHeight->value()}; }

TableDialog::TableDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TableDialog"));
    setWindowTitle(et(Et::TableTitle));
    TableRows = spin(QStringLiteral("TableRows"), 1, 200, 3);
    TableColumns = spin(QStringLiteral("TableColumns"), 1, 20, 2);
    auto* form = new QFormLayout(this);
    form->addRow(et(Et::TableRowsLabel), TableRows);
    form->addRow(et(Et::TableColumnsLabel), TableColumns);
    form->addRow(buttons(this, et(Et::DialogInsert)));
}

// Width holds the columns and height the rows: 3 rows and 2 columns give QSize(2, 3).
QSize TableDialog::tableSize() const { return {TableColumns->value(), TableRows->value()}; }

PageSetupDialog::PageSetupDialog(const PageSetup& page, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(et(Et::PageSetupTitle));
    PaperBox = new QComboBox;
    PaperBox->setObjectName(QStringLiteral("PaperBox"));
    // Each entry carries its paper id as int data, and pageSetup reads it back from there.
    for (QPageSize::PageSizeId id : supportedPapers())
        PaperBox->addItem(paperName(id), static_cast<int>(id));
    // findData gives -1 when the page's paper is not among the supported ones; the first paper is
    // then chosen instead.
    PaperBox->setCurrentIndex(std::max(0, PaperBox->findData(static_cast<int>(page.paper))));
    // Both radio buttons get the same parent through the form, so checking one unchecks the other.
    PortraitButton = new QRadioButton(et(Et::Portrait));
    PortraitButton->setObjectName(QStringLiteral("PortraitButton"));
    LandscapeButton = new QRadioButton(et(Et::Landscape));
    LandscapeButton->setObjectName(QStringLiteral("LandscapeButton"));
    (page.orientation == QPageLayout::Landscape ? LandscapeButton : PortraitButton)->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(PortraitButton);
    orientation->addWidget(LandscapeButton);
    MarginLeft = marginSpin(QStringLiteral("MarginLeft"), page.marginsMm.left());
    MarginTop = marginSpin(QStringLiteral("MarginTop"), page.marginsMm.top());
    MarginRight = marginSpin(QStringLiteral("MarginRight"), page.marginsMm.right());
    MarginBottom = marginSpin(QStringLiteral("MarginBottom"), page.marginsMm.bottom());
    HeaderEdit = new QLineEdit(page.header);
    HeaderEdit->setObjectName(QStringLiteral("HeaderEdit"));
    FooterEdit = new QLineEdit(page.footer);
    FooterEdit->setObjectName(QStringLiteral("FooterEdit"));
    auto* form = new QFormLayout(this);
    form->addRow(et(Et::PaperLabel), PaperBox);
    form->addRow(et(Et::OrientationLabel), orientation);
    form->addRow(et(Et::MarginLeftLabel), MarginLeft);
    form->addRow(et(Et::MarginTopLabel), MarginTop);
    form->addRow(et(Et::MarginRightLabel), MarginRight);
    form->addRow(et(Et::MarginBottomLabel), MarginBottom);
    form->addRow(et(Et::HeaderLabel), HeaderEdit);
    form->addRow(et(Et::FooterLabel), FooterEdit);
    form->addRow(new QLabel(et(Et::PageSetupNote)));
    form->addRow(buttons(this, et(Et::DialogOk)));
}

// Builds a PageSetup from the widgets as they are now. It serves both as the dialog's result and
// as the input of the check in accept.
PageSetup PageSetupDialog::pageSetup() const
{
    PageSetup p;
    p.paper = static_cast<QPageSize::PageSizeId>(PaperBox->currentData().toInt());
    p.orientation = LandscapeButton->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    p.marginsMm = QMarginsF(MarginLeft->value(), MarginTop->value(), MarginRight->value(), MarginBottom->value());
    p.header = HeaderEdit->text();
    p.footer = FooterEdit->text();
    return p;
}

// OK shows a warning and leaves the dialog open while marginsFit rejects the entered set-up; only
// a set-up that passes closes the dialog.
void PageSetupDialog::accept()
{
    if (!marginsFit(pageSetup())) {
        QMessageBox::warning(this, windowTitle(), et(Et::MarginsTooLarge));
        return;
    }
    QDialog::accept();
}

} // namespace report
