#pragma once
/// The small dialogs of the report designer: variable list, picture view, table, page set-up.
#include <QDialog>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

#include "report/engine/ReportTemplate.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace report {

/// A variable name with the text it has now.
using VariableEntry = std::pair<QString, QString>;

/// "Variable einfügen": every known variable with its current value; double-click or "Einfügen" picks one.
class VariableDialog : public QDialog {
    Q_OBJECT
public:
    VariableDialog(const std::vector<VariableEntry>& variables, QWidget* parent = nullptr);
    /// The chosen variable's name ("Gereat", "#DATE"); empty when none is selected.
    QString selectedName() const;
    QTreeWidget* VariableList = nullptr;
};

/// "Bild einfügen": which chart a picture view shows, and its size in screen units.
class PictureDialog : public QDialog {
    Q_OBJECT
public:
    explicit PictureDialog(QWidget* parent = nullptr);
    QString pictureName() const;
    QSize pictureSize() const;
    QComboBox* PictureName = nullptr;
    QSpinBox* PictureWidth = nullptr;
    QSpinBox* PictureHeight = nullptr;
};

/// "Tabelle einfügen": rows and columns.
class TableDialog : public QDialog {
    Q_OBJECT
public:
    explicit TableDialog(QWidget* parent = nullptr);
    QSize tableSize() const;  ///< width: columns, height: rows
    QSpinBox* TableRows = nullptr;
    QSpinBox* TableColumns = nullptr;
};

/// "Seite einrichten": paper, orientation, margins, header and footer line.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    PageSetupDialog(const PageSetup& page, QWidget* parent = nullptr);
    PageSetup pageSetup() const;
    void accept() override;
    QComboBox* PaperBox = nullptr;
    QRadioButton* PortraitButton = nullptr;
    QRadioButton* LandscapeButton = nullptr;
    QDoubleSpinBox* MarginLeft = nullptr;
    QDoubleSpinBox* MarginTop = nullptr;
    QDoubleSpinBox* MarginRight = nullptr;
    QDoubleSpinBox* MarginBottom = nullptr;
    QLineEdit* HeaderEdit = nullptr;
    QLineEdit* FooterEdit = nullptr;
};

} // namespace report
