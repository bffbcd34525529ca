#pragma once
/// The report designer: a template in a rich-text editor with fonts, alignment, tables, variables,
/// picture views and page set-up; it saves the template and previews it as the program would print it.
#include <QMainWindow>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

#include "report/engine/DesignerDialogs.h"
#include "report/engine/PreparedReport.h"
#include "report/engine/ReportTemplate.h"
#include "report/engine/ReportUi.h"

class QAction;
class QComboBox;
class QFontComboBox;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace report {

class ReportPreview;

/// What the designer needs of the program: the variables with their current values, and what the
/// preview prepares the report with.
struct DesignerContext {
    std::function<std::vector<VariableEntry>()> variables;
    ReportCallbacks callbacks;
    PrepareOptions options;
    ReportUi ui;
};

/// A picture view to insert: its name and size in screen units.
struct PictureChoice {
    QString name;
    QSize size;
};

class ReportDesigner : public QMainWindow {
    Q_OBJECT
public:
    ReportDesigner(const QString& path, const ReportTemplate& t, DesignerContext context, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    QString path() const { return m_path; }
    PageSetup pageSetup() const { return m_page; }
    void setPageSetup(const PageSetup& page);
    /// The template as the editor holds it now.
    ReportTemplate currentTemplate() const;
    bool isModified() const;

    /// Inserts a field [name] at the cursor.
    void insertVariable(const QString& name);
    /// Inserts a picture view at the cursor.
    void insertPicture(const QString& name, QSize size);
    /// Inserts a table of rows and columns with a thin grid at the cursor.
    void insertTable(int rows, int columns);

    /// Saves into the template's file. When it cannot be written, says why and offers "Speichern unter".
    bool save();
    /// Asks for a new name and saves there.
    bool saveAs();
    /// Saves under a given name (the same offer on failure).
    bool saveAs(const QString& path);
    /// Prepares the edited template and opens its preview; nothing, after a message, when the template
    /// is above the limits of a report.
    ReportPreview* showPreview();

    /// The dialogs, replaceable; each returns nothing when cancelled.
    std::function<std::optional<QString>()> chooseVariable;
    std::function<std::optional<PictureChoice>()> choosePicture;
    std::function<std::optional<QSize>()> chooseTable;
    std::function<std::optional<PageSetup>(const PageSetup&)> choosePageSetup;

    // Controls (object names as the member names).
    QTextEdit* Editor = nullptr;
    QFontComboBox* FontBox = nullptr;
    QComboBox* SizeBox = nullptr;
    QAction* SaveAction = nullptr;
    QAction* SaveAsAction = nullptr;
    QAction* PreviewAction = nullptr;
    QAction* PageSetupAction = nullptr;
    QAction* BoldAction = nullptr;
    QAction* ItalicAction = nullptr;
    QAction* UnderlineAction = nullptr;
    QAction* AlignLeftAction = nullptr;
    QAction* AlignCenterAction = nullptr;
    QAction* AlignRightAction = nullptr;
    QAction* AlignJustifyAction = nullptr;
    QAction* VariableAction = nullptr;
    QAction* PictureAction = nullptr;
    QAction* TableAction = nullptr;
    QAction* InsertRowAction = nullptr;
    QAction* InsertColumnAction = nullptr;
    QAction* RemoveRowAction = nullptr;
    QAction* RemoveColumnAction = nullptr;
    QAction* MergeCellsAction = nullptr;
    QAction* PageBreakAction = nullptr;
    QToolBar* FileToolBar = nullptr;
    QToolBar* InsertToolBar = nullptr;
    QToolBar* FormatToolBar = nullptr;

    /// Puts the texts of the present language in.
    void retranslate();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildActions();
    void buildToolBars();
    void connectActions();
    void mergeFormat(const QTextCharFormat& format);
    void showFormat(const QTextCharFormat& format);
    void showAlignment();
    void updateTitle();
    bool writeOrOffer(QString path);
    QString askName();

    QString m_path;
    PageSetup m_page;
    DesignerContext m_context;
    bool m_pageChanged = false;
};

} // namespace report
