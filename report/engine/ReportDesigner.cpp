/*
 * A main window for editing a report template as rich text in a QTextEdit, and for saving it and
 * showing its preview. The constructor loads the template's HTML into a TemplateDocument owned by
 * the editor, then builds actions, toolbars and connections in that order. Insert and page-setup
 * actions call the choose* function members, which open dialogs and return an empty optional on
 * cancel; only a result reaches the insert* methods or setPageSetup. The unsaved state is the
 * document's modified flag or m_pageChanged, and writeOrOffer clears both after a write. The
 * preview prepares a PreparedReport from currentTemplate.
 */
#include "report/engine/ReportDesigner.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QToolBar>

#include "report/engine/EngineTexts.h"
#include "report/engine/ReportPreview.h"
#include "report/engine/TemplateDocument.h"

namespace report {
namespace {
// The action belongs to owner and is deleted with it. An empty key sets no shortcut, and the
// caption comes later from retranslate.
QAction* action(QObject* owner, const QString& name, const QKeySequence& key = {})
{
    auto* a = new QAction(owner);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

/* What the editor shows for a picture view: a grey field with its name, drawn at the view's size. */
QImage placeholder(const QString& name)
{
    // The raster is always 640×250, whatever size the view has. Adjusting the rectangle by 1 at
    // the top left and −2 at the bottom right keeps the 2-pixel dashed pen inside the image: the
    // frame runs from (1,1) to (637,247).
    QImage image(640, 250, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QPainter p(&image);
    p.setPen(QPen(QColor(150, 150, 150), 2, Qt::DashLine));
    p.drawRect(image.rect().adjusted(1, 1, -2, -2));
    QFont font = p.font();
    font.setPixelSize(28);
    p.setFont(font);
    p.setPen(QColor(90, 90, 90));
    p.drawText(image.rect(), Qt::AlignCenter, name);
    return image;
}

// The built-in fields added to the program's variables in the variable dialog. Date and time are
// shown formatted from now, as day.month.four-digit year and 24-hour hours:minutes. The page
// fields show a fixed text, because no page number exists while editing.
std::vector<VariableEntry> builtInFields(const QDateTime& now)
{
    return {{QStringLiteral("#DATE"), now.toString(QStringLiteral("dd.MM.yyyy"))},
            {QStringLiteral("#TIME"), now.toString(QStringLiteral("HH:mm"))},
            {QStringLiteral("#PAGE"), et(Et::PageNumberField)},
            {QStringLiteral("#PAGES"), et(Et::PageCountField)}};
}
} // namespace

ReportDesigner::ReportDesigner(const QString& path, const ReportTemplate& t, DesignerContext context, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_path(path), m_page(t.page), m_context(std::move(context))
{
    // ui is completed first, before any dialog or message can use it.
    m_context.ui = completed(std::move(m_context.ui));
    setObjectName(QStringLiteral("ReportDesigner"));
    // The window deletes itself once closed. It does not count as a last window for quitting the
    // application.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    Editor = new QTextEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setAcceptRichText(true);
    /* The editor shows its picture views as placeholders at the views' sizes, and loads other pictures
       only as the template's document may. */
    const QString folder = QFileInfo(path).absolutePath();
    // The document gets the editor as its Qt parent and is deleted with it.
    auto* document = new TemplateDocument(TemplateResources(path, folder, m_context.options.log), Editor);
    // Only the view names Chart1 and Chart2 get a placeholder. Any other name returns nothing and
    // is left to the document.
    document->viewPicture = [](const QString& view) -> std::optional<QImage> {
        if (view == QLatin1String("Chart1") || view == QLatin1String("Chart2"))
            return placeholder(view);
        return std::nullopt;
    };
    // The picture size limit is twice the paper in screen units. For example, paper of 794×1123
    // gives 1588×2246.
    document->maxPictureSize = (paperSizeScreen(t.page) * 2).toSize();
    Editor->setDocument(document);
    document->setDefaultFont(defaultReportFont());
    // The trailing slash matters. Without it, a relative image name would resolve against the
    // parent of the template's folder, because URL resolution replaces the last path segment.
    document->setBaseUrl(QUrl::fromLocalFile(folder + QLatin1Char('/')));
    document->setTemplateHtml(t.html);
    // Loading the HTML marks the document modified, so the flag is cleared afterwards. A freshly
    // opened template then does not count as an unsaved change.
    document->setModified(false);
    /* The cursor starts at the beginning, as after the editor's own setHtml. */
    Editor->setTextCursor(QTextCursor(document));
    /* The editor shows the page's width between the margins, so lines break as on paper. */
    const QSizeF paper = paperSizeScreen(m_page);
    const QMarginsF m = marginsScreen(m_page);
    Editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
    Editor->setLineWrapColumnOrWidth(qRound(paper.width() - m.left() - m.right()));
    setCentralWidget(Editor);

    // The program's variables come first, when the context provides a source for them. The
    // built-in fields follow, dated at the moment the dialog opens. Cancelling or choosing no name
    // gives nothing.
    chooseVariable = [this]() -> std::optional<QString> {
        std::vector<VariableEntry> list = m_context.variables ? m_context.variables() : std::vector<VariableEntry>{};
        for (auto& f : builtInFields(QDateTime::currentDateTime()))
            list.push_back(std::move(f));
        VariableDialog dialog(list, this);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedName().isEmpty())
            return std::nullopt;
        return dialog.selectedName();
    };
    choosePicture = [this]() -> std::optional<PictureChoice> {
        PictureDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The dialog's name and size become the picture choice that insertPicture receives.
        return PictureChoice{dialog.pictureName(), dialog.pictureSize()};
    };
    chooseTable = [this]() -> std::optional<QSize> {
        TableDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.tableSize();
    };
    choosePageSetup = [this](const PageSetup& page) -> std::optional<PageSetup> {
        PageSetupDialog dialog(page, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.pageSetup();
    };

    // The order is required. Toolbars add actions that must already exist, connectActions needs
    // the boxes from buildToolBars, and retranslate titles the toolbars. showFormat and
    // showAlignment set the check states for the initial cursor.
    buildActions();
    buildToolBars();
    connectActions();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    showFormat(Editor->currentCharFormat());
    showAlignment();
    retranslate();
    // The default 1100×900 is capped at 90% of the screen's free area and centred. For example, a
    // free area of 1280×720 allows 1152×648, so the window becomes 1100×648.
    QSize size(1100, 900);
    if (const QScreen* s = screen()) {
        const QRect room = s->availableGeometry();
        size = size.boundedTo(room.size() * 0.9);
        move(room.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    resize(size);
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::buildActions()
{
    SaveAction = action(this, QStringLiteral("SaveAction"), QKeySequence::Save);
    SaveAsAction = action(this, QStringLiteral("SaveAsAction"), QKeySequence::SaveAs);
    PreviewAction = action(this, QStringLiteral("PreviewAction"), Qt::CTRL | Qt::Key_P);
    PageSetupAction = action(this, QStringLiteral("PageSetupAction"));
    BoldAction = action(this, QStringLiteral("BoldAction"), QKeySequence::Bold);
    ItalicAction = action(this, QStringLiteral("ItalicAction"), QKeySequence::Italic);
    UnderlineAction = action(this, QStringLiteral("UnderlineAction"), QKeySequence::Underline);
    // Each style action shows its own style in its caption's font. The font is copied again from
    // each action before changing it.
    QFont f = BoldAction->font();
    f.setBold(true);
    BoldAction->setFont(f);
    f = ItalicAction->font();
    f.setItalic(true);
    ItalicAction->setFont(f);
    f = UnderlineAction->font();
    f.setUnderline(true);
    UnderlineAction->setFont(f);
    // Bold, italic and underline toggle independently. The four alignments sit in a QActionGroup,
    // which is exclusive, so exactly one of them stays checked.
    for (QAction* a : {BoldAction, ItalicAction, UnderlineAction})
        a->setCheckable(true);
    AlignLeftAction = action(this, QStringLiteral("AlignLeftAction"));
    AlignCenterAction = action(this, QStringLiteral("AlignCenterAction"));
    AlignRightAction = action(this, QStringLiteral("AlignRightAction"));
    AlignJustifyAction = action(this, QStringLiteral("AlignJustifyAction"));
    auto* align = new QActionGroup(this);
    for (QAction* a : {AlignLeftAction, AlignCenterAction, AlignRightAction, AlignJustifyAction}) {
        a->setCheckable(true);
        align->addAction(a);
    }
    VariableAction = action(this, QStringLiteral("VariableAction"));
    PictureAction = action(this, QStringLiteral("PictureAction"));
    TableAction = action(this, QStringLiteral("TableAction"));
    InsertRowAction = action(this, QStringLiteral("InsertRowAction"));
    InsertColumnAction = action(this, QStringLiteral("InsertColumnAction"));
    RemoveRowAction = action(this, QStringLiteral("RemoveRowAction"));
    RemoveColumnAction = action(this, QStringLiteral("RemoveColumnAction"));
    MergeCellsAction = action(this, QStringLiteral("MergeCellsAction"));
    PageBreakAction = action(this, QStringLiteral("PageBreakAction"));
    PageBreakAction->setCheckable(true);
}

void ReportDesigner::buildToolBars()
{
    // Toolbars start untitled, and retranslate gives them their titles.
    QToolBar* file = addToolBar(QString());
    FileToolBar = file;
    file->setObjectName(QStringLiteral("FileToolBar"));
    file->addActions({SaveAction, SaveAsAction, PreviewAction, PageSetupAction});

    QToolBar* insert = addToolBar(QString());
    InsertToolBar = insert;
    insert->setObjectName(QStringLiteral("InsertToolBar"));
    insert->addActions({VariableAction, PictureAction, TableAction});
    insert->addSeparator();
    insert->addActions({InsertRowAction, InsertColumnAction, RemoveRowAction, RemoveColumnAction, MergeCellsAction});

    // The format toolbar starts on a new row below the file and insert toolbars.
    addToolBarBreak();
    QToolBar* format = addToolBar(QString());
    FormatToolBar = format;
    format->setObjectName(QStringLiteral("FormatToolBar"));
    FontBox = new QFontComboBox(format);
    FontBox->setObjectName(QStringLiteral("FontBox"));
    SizeBox = new QComboBox(format);
    SizeBox->setObjectName(QStringLiteral("SizeBox"));
    // The box is editable, so sizes outside the list can be typed. Its connection filters what is
    // typed.
    SizeBox->setEditable(true);
    for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        SizeBox->addItem(QString::number(size));
    format->addWidget(FontBox);
    format->addWidget(SizeBox);
    format->addActions({BoldAction, ItalicAction, UnderlineAction});
    format->addSeparator();
    format->addActions({AlignLeftAction, AlignCenterAction, AlignRightAction, AlignJustifyAction});
    format->addSeparator();
    format->addAction(PageBreakAction);
}

void ReportDesigner::connectActions()
{
    connect(SaveAction, &QAction::triggered, this, [this] { save(); });
    connect(SaveAsAction, &QAction::triggered, this, [this] { saveAs(); });
    connect(PreviewAction, &QAction::triggered, this, [this] { showPreview(); });
    connect(PageSetupAction, &QAction::triggered, this, [this] {
        // The dialog starts from the current page. setPageSetup still ignores a result that is
        // unchanged or whose margins do not fit.
        if (const auto page = choosePageSetup(m_page))
            setPageSetup(*page);
    });
    connect(VariableAction, &QAction::triggered, this, [this] {
        if (const auto name = chooseVariable())
            insertVariable(*name);
    });
    connect(PictureAction, &QAction::triggered, this, [this] {
        if (const auto picture = choosePicture())
            insertPicture(picture->name, picture->size);
    });
    connect(TableAction, &QAction::triggered, this, [this] {
        if (const auto size = chooseTable())
            insertTable(size->height(), size->width());
    });
    // triggered passes the action's new checked state, so unchecking applies the normal weight.
    connect(BoldAction, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(ItalicAction, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(UnderlineAction, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });
    connect(FontBox, &QFontComboBox::textActivated, this, [this](const QString& family) {
        QTextCharFormat f;
        f.setFontFamilies({family});
        mergeFormat(f);
    });
    connect(SizeBox, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        // Only numbers in (0, 400] apply. For example, "10.5" is applied, while "0", "500" or
        // "abc" change nothing.
        if (!ok || size <= 0 || size > 400)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        mergeFormat(f);
    });
    const auto setAlign = [this](Qt::Alignment a) {
        Editor->setAlignment(a);
        showAlignment();
    };
    // AlignAbsolute keeps left and right from swapping in a right-to-left layout. Centre and
    // justify need no such flag.
    connect(AlignLeftAction, &QAction::triggered, this, [setAlign] { setAlign(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(AlignCenterAction, &QAction::triggered, this, [setAlign] { setAlign(Qt::AlignHCenter); });
    connect(AlignRightAction, &QAction::triggered, this, [setAlign] { setAlign(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(AlignJustifyAction, &QAction::triggered, this, [setAlign] { setAlign(Qt::AlignJustify); });
    // The actions below do nothing unless the cursor is in a table. They receive that table and
    // the cell under the cursor.
    const auto withTable = [this](const std::function<void(QTextTable*, const QTextTableCell&)>& fn) {
        QTextCursor c = Editor->textCursor();
        if (QTextTable* table = c.currentTable())
            fn(table, table->cellAt(c));
    };
    connect(InsertRowAction, &QAction::triggered, this,
            [withTable] { withTable([](QTextTable* t, const QTextTableCell& cell) { t->insertRows(cell.row() + 1, 1); }); });
    connect(InsertColumnAction, &QAction::triggered, this, [withTable] {
        withTable([](QTextTable* t, const QTextTableCell& cell) { t->insertColumns(cell.column() + 1, 1); });
    });
    connect(RemoveRowAction, &QAction::triggered, this,
            [withTable] { withTable([](QTextTable* t, const QTextTableCell& cell) { t->removeRows(cell.row(), 1); }); });
    connect(RemoveColumnAction, &QAction::triggered, this, [withTable] {
        withTable([](QTextTable* t, const QTextTableCell& cell) { t->removeColumns(cell.column(), 1); });
    });
    connect(MergeCellsAction, &QAction::triggered, this, [this] {
        QTextCursor c = Editor->textCursor();
        // Merging is handed the cursor, so the cells spanned by its selection are the ones merged.
        if (QTextTable* table = c.currentTable())
            table->mergeCells(c);
    });
    connect(PageBreakAction, &QAction::triggered, this, [this](bool on) {
        QTextBlockFormat f;
        // Checked starts a new page before the cursor's paragraph. Unchecked returns it to
        // automatic breaking.
        f.setPageBreakPolicy(on ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
        Editor->textCursor().mergeBlockFormat(f);
    });
    // These keep the toolbar's check states and the window title in step with the cursor and the
    // document.
    connect(Editor, &QTextEdit::currentCharFormatChanged, this, &ReportDesigner::showFormat);
    connect(Editor, &QTextEdit::cursorPositionChanged, this, &ReportDesigner::showAlignment);
    connect(Editor->document(), &QTextDocument::modificationChanged, this, &ReportDesigner::updateTitle);
}

void ReportDesigner::retranslate()
{
    FileToolBar->setWindowTitle(et(Et::FileToolBar));
    InsertToolBar->setWindowTitle(et(Et::InsertToolBar));
    FormatToolBar->setWindowTitle(et(Et::FormatToolBar));
    // Every action gets a caption here. Only the style, table and page-break actions get tooltips.
    const std::pair<QAction*, Et> captions[] = {
        {SaveAction, Et::Save},           {SaveAsAction, Et::SaveAs},           {PreviewAction, Et::Preview},
        {PageSetupAction, Et::PageSetup}, {BoldAction, Et::Bold},               {ItalicAction, Et::Italic},
        {UnderlineAction, Et::Underline}, {AlignLeftAction, Et::AlignLeft},     {AlignCenterAction, Et::AlignCenter},
        {AlignRightAction, Et::AlignRight}, {AlignJustifyAction, Et::AlignJustify}, {VariableAction, Et::InsertVariable},
        {PictureAction, Et::InsertPicture}, {TableAction, Et::InsertTable},     {InsertRowAction, Et::InsertRow},
        {InsertColumnAction, Et::InsertColumn}, {RemoveRowAction, Et::RemoveRow}, {RemoveColumnAction, Et::RemoveColumn},
        {MergeCellsAction, Et::MergeCells}, {PageBreakAction, Et::PageBreak}};
    for (const auto& [a, text] : captions)
        a->setText(et(text));
    const std::pair<QAction*, Et> hints[] = {
        {BoldAction, Et::BoldHint},           {ItalicAction, Et::ItalicHint},         {UnderlineAction, Et::UnderlineHint},
        {InsertRowAction, Et::InsertRowHint}, {InsertColumnAction, Et::InsertColumnHint}, {RemoveRowAction, Et::RemoveRowHint},
        {RemoveColumnAction, Et::RemoveColumnHint}, {PageBreakAction, Et::PageBreakHint}};
    for (const auto& [a, text] : hints)
        a->setToolTip(et(text));
    // The title is also built from a translated text, so it is renewed as well.
    updateTitle();
}

void ReportDesigner::changeEvent(QEvent* event)
{
    // Language changes can arrive before buildActions has run. Testing SaveAction keeps
    // retranslate from reaching actions that do not exist yet.
    if (event->type() == QEvent::LanguageChange && SaveAction)
        retranslate();
    QMainWindow::changeEvent(event);
}

void ReportDesigner::mergeFormat(const QTextCharFormat& format)
{
    QTextCursor c = Editor->textCursor();
    // Without a selection, the format goes to the word under the cursor. For example, with the
    // cursor inside "Hello", Bold makes the whole word bold.
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(format);
    // The editor's current format is updated too, so text typed next takes the same format.
    Editor->mergeCurrentCharFormat(format);
}

void ReportDesigner::showFormat(const QTextCharFormat& format)
{
    const QFont font = format.font();
    FontBox->setCurrentFont(font);
    // A font sized in pixels has no point size (it reports −1 or 0), so the box shows 10 instead.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
    SizeBox->setEditText(QString::number(size));
    BoldAction->setChecked(font.bold());
    ItalicAction->setChecked(font.italic());
    UnderlineAction->setChecked(font.underline());
}

void ReportDesigner::showAlignment()
{
    const Qt::Alignment a = Editor->alignment();
    // Centre is tested first, then right, then justify. Anything else, including no horizontal
    // flag, shows as left.
    if (a & Qt::AlignHCenter)
        AlignCenterAction->setChecked(true);
    else if (a & Qt::AlignRight)
        AlignRightAction->setChecked(true);
    else if (a & Qt::AlignJustify)
        AlignJustifyAction->setChecked(true);
    else
        AlignLeftAction->setChecked(true);
    // The page-break action is checked only while the paragraph's policy has the always-before
    // bit.
    PageBreakAction->setChecked(Editor->textCursor().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

void ReportDesigner::updateTitle()
{
    setWindowTitle(et(Et::DesignerTitle).arg(QDir::toNativeSeparators(m_path)));
    // The window is marked modified for a page change as well as for a text change.
    setWindowModified(isModified());
}

bool ReportDesigner::isModified() const { return m_pageChanged || Editor->document()->isModified(); }

void ReportDesigner::setPageSetup(const PageSetup& page)
{
    // An unchanged page or one whose margins do not fit is ignored without a message. The page and
    // its flag then stay as they were.
    if (page == m_page || !marginsFit(page))
        return;
    m_page = page;
    // A page change does not touch the document's own modified flag, so it is tracked here until
    // the next save.
    m_pageChanged = true;
    const QSizeF paper = paperSizeScreen(m_page);
    const QMarginsF m = marginsScreen(m_page);
    Editor->setLineWrapColumnOrWidth(qRound(paper.width() - m.left() - m.right()));
    updateTitle();
}

// The template is rebuilt from the document and page on every call, for both saving and preview.
ReportTemplate ReportDesigner::currentTemplate() const { return templateOfDocument(*Editor->document(), m_page); }

void ReportDesigner::insertVariable(const QString& name)
{
    QTextCursor c = Editor->textCursor();
    // The name is written in square brackets, the form of a field in the template text. The cursor
    // ends after the closing bracket.
    c.insertText(QLatin1Char('[') + name + QLatin1Char(']'));
    Editor->setTextCursor(c);
    // Focus returns to the editor after the dialog, so typing can go on.
    Editor->setFocus();
}

void ReportDesigner::insertPicture(const QString& name, QSize size)
{
    QTextImageFormat image;
    // The view's name is stored as the image name, which is the name viewPicture receives when the
    // document shows it.
    image.setName(name);
    image.setWidth(size.width());
    image.setHeight(size.height());
    QTextCursor c = Editor->textCursor();
    c.insertImage(image);
    Editor->setTextCursor(c);
}

void ReportDesigner::insertTable(int rows, int columns)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(128, 128, 128));
    format.setBorderCollapse(true);
    format.setCellPadding(4);
    format.setCellSpacing(0);
    /* Explicit, as a template read back from its file has them: saving again then changes nothing. */
    format.setMargin(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextCursor c = Editor->textCursor();
    // Each count is raised to at least 1, so for example 0 rows and 3 columns gives a 1×3 table.
    const QTextTable* table = c.insertTable(std::max(1, rows), std::max(1, columns), format);
    // The cursor moves into the first cell so typing starts inside the new table.
    Editor->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

QString ReportDesigner::askName()
{
    // The dialog suggests the current path. An empty result is passed on as it is.
    QString name = m_context.ui.saveFileName(this, et(Et::SaveAsDialogTitle), et(Et::SaveAsDialogFilter), m_path);
    // A name without a suffix gets ".lrf"; for example, "report" becomes "report.lrf", while
    // "report.txt" stays as it is.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".lrf");
    return name;
}

/* A template that cannot be written is not lost: the user is offered another place until it is
   written or the user gives up. */
bool ReportDesigner::writeOrOffer(QString path)
{
    // Only a successful write moves m_path and clears both modified flags. After a failed write,
    // the user is asked whether to try another name; a refusal or an empty name ends with false
    // and leaves the state unchanged.
    for (;;) {
        QString error;
        if (saveTemplate(currentTemplate(), path, &error)) {
            m_path = path;
            m_pageChanged = false;
            Editor->document()->setModified(false);
            updateTitle();
            statusBar()->showMessage(et(Et::DesignerSaved).arg(QDir::toNativeSeparators(path)));
            return true;
        }
        if (!m_context.ui.question(this, et(Et::SaveFailedTitle), error + QStringLiteral("\n\n") + et(Et::SaveFailedOffer)))
            return false;
        path = askName();
        if (path.isEmpty())
            return false;
    }
}

// save writes to the current path without asking. saveAs(path) writes to the given path without
// asking.
bool ReportDesigner::save() { return writeOrOffer(m_path); }

bool ReportDesigner::saveAs()
{
    const QString name = askName();
    return !name.isEmpty() && writeOrOffer(name);
}

bool ReportDesigner::saveAs(const QString& path) { return writeOrOffer(path); }

ReportPreview* ReportDesigner::showPreview()
{
    PrepareOptions options = m_context.options;
    // When the context leaves the base folder or template path empty, they default to the
    // designer's path. now is taken fresh for each preview.
    if (options.baseFolder.isEmpty())
        options.baseFolder = QFileInfo(m_path).absolutePath();
    if (options.templatePath.isEmpty())
        options.templatePath = m_path;
    options.now = QDateTime::currentDateTime();
    QString error;
    auto prepared = PreparedReport::prepare(currentTemplate(), m_context.callbacks, options, &error);
    // A template the engine refuses shows its message, and no preview opens.
    if (!prepared) {
        m_context.ui.message(this, error);
        return nullptr;
    }
    // The preview takes ownership of the prepared report. It has the designer as parent, so it is
    // deleted with the designer.
    auto* preview = new ReportPreview(std::move(prepared), m_context.ui, this);
    preview->show();
    return preview;
}

void ReportDesigner::closeEvent(QCloseEvent* event)
{
    // The window stays open only when the user agreed to save and the save failed. If the user
    // declines to save, the window closes and the changes are lost.
    if (isModified()
        && m_context.ui.question(this, et(Et::ChangedTitle), et(Et::ChangedQuestion).arg(QDir::toNativeSeparators(m_path)))
        && !save()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace report
