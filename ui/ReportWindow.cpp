// Reports of the configuration window: template choice, variables and chart pictures from its controls.
#include "ui/ReportWindow.h"
#include "base/Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <qcustomplot.h>

#include "base/Dialogs.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "ui/ProgramLog.h"
#include "base/ItemTexts.h"
#include "base/Texts.h"
#include "base/Version.h"
#include "ui/ConfigFileWindow.h"
#include "report/TemplatePath.h"
#include "i18n/WindowTexts.h"
#include "report/engine/EngineTexts.h"
#include "report/engine/ReportDesigner.h"
#include "report/engine/ReportPreview.h"
#include "report/engine/ReportTemplate.h"
#include "charts/SwitchingCharts.h"
#include "ui/TMainForm.h"
#include "link/DeviceSession.h"
#include "report/LogCategory.h"

namespace {
// Function-local statics; empty means no override, so ReportProgramFolder falls back to the
// application's directory.
QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString& userFolderOverride()
{
    static QString folder;
    return folder;
}

std::string utf8(const QString& s) { return s.toStdString(); }

// Gathered anew on each call, so the texts follow the language in force when a report is prepared.
report::ReportTexts translatedTexts()
{
    report::ReportTexts t;
    // Choices 0 and 1 of the relay's source and function items, in the words the window itself
    // shows for them.
    t.quellelf = utf8(itemChoiceText(config::ids::kRelaySource, 0));
    t.quelletemp = utf8(itemChoiceText(config::ids::kRelaySource, 1));
    t.funktionsp = utf8(itemChoiceText(config::ids::kRelayFunction, 0));
    t.funktionpf = utf8(itemChoiceText(config::ids::kRelayFunction, 1));
    t.aktiviert = utf8(rs(Rs::aktiviert));
    t.deaktiviert = utf8(rs(Rs::deaktiviert));
    t.alarm = utf8(rs(Rs::alarm));
    t.normal = utf8(rs(Rs::normal));
    t.einschaltpunkt = utf8(rs(Rs::einschaltpunkt));
    t.ausschaltpunkt = utf8(rs(Rs::ausschaltpunkt));
    t.zeitverzoegerungein = utf8(rs(Rs::zeitverzoegerungein));
    t.zeitverzoegerungaus = utf8(rs(Rs::zeitverzoegerungaus));
    using report::Et;
    using report::et;
    t.loopCheck.analog1 = utf8(et(Et::LoopAnalog1));
    t.loopCheck.analog2 = utf8(et(Et::LoopAnalog2));
    t.loopCheck.relay = utf8(et(Et::LoopRelay));
    t.loopCheck.step = utf8(et(Et::LoopStep));
    t.loopCheck.passed = utf8(et(Et::LoopPassed));
    t.loopCheck.failed = utf8(et(Et::LoopFailed));
    t.loopCheck.incomplete = utf8(et(Et::LoopIncomplete));
    t.loopCheck.notChecked = utf8(et(Et::LoopNotChecked));
    t.loopCheck.skipped = utf8(et(Et::LoopSkipped));
    t.loopCheck.notPrinted = utf8(et(Et::LoopNotPrinted));
    return t;
}

/* The model's values take range and compensation from the items of the type's header form; any type
   of that form will do. */
void fillChart(report::ReportView& view, SwitchingChart* chart)
{
    // The view's size is rounded to whole pixels; an empty area leaves view.image untouched.
    const int width = qRound(view.size.width());
    const int height = qRound(view.size.height());
    if (width <= 0 || height <= 0)
        return;
    /* The printed chart shows the configuration, not the last measured value. */
    chart->applyMarker({}, chart->markerColour());
    // Rendered at the view's scale and converted to RGB32.
    view.image = chart->plot()->toPixmap(width, height, view.scale).toImage().convertToFormat(QImage::Format_RGB32);
}

report::ReportCallbacks windowCallbacks(TMainForm& window)
{
    // Both callbacks capture the window by reference, so whatever holds them must not outlive it.
    return {[&window](const QString& name) { return frReport1GetValue(window.document(), name); },
            [&window](const QStringList& memo, report::ReportView& view) { frReport1EnterRect(window, memo, view); }};
}

report::PrepareOptions windowOptions(TMainForm& window, const QString& templatePath)
{
    report::PrepareOptions o;
    o.baseFolder = QFileInfo(templatePath).absolutePath();
    o.templatePath = templatePath;
    /* What a template was not allowed to load goes into the start window's log, after the names tried. */
    o.log = [log = window.Log](const QString& line) {
        log->line(LogChannel::StartWindow, line);
        qCWarning(lcReport, "%s", qPrintable(line));
    };
    const ConfigDocument& document = window.document();
    // A file "unit.cfg" adds " – unit"; without a file name a history entry adds its source name;
    // with neither the title is only word and device name.
    o.title = rs(Rs::konfiguration) + QLatin1Char(' ') + DeviceReportName(document);
    if (!document.fileName().isEmpty())
        o.title += QStringLiteral(" – ") + QFileInfo(document.fileName()).completeBaseName();
    else if (!document.historyEntryName().isEmpty())
        o.title += QStringLiteral(" – ") + document.sourceName();
    /* An archived record names its device type and the day it was made in its metadata as well. */
    o.subject = DeviceReportName(document) + QStringLiteral(", ") + o.now.toString(QStringLiteral("dd.MM.yyyy"));
    return o;
}

std::optional<report::ReportTemplate> loadOrTell(const QString& path)
{
    QString error;
    // On failure the loader's error text is shown and the empty optional is passed on.
    auto t = report::loadTemplate(path, &error);
    if (!t)
        ShowMessage(error);
    return t;
}
} // namespace

QString ReportProgramFolder()
{
    // Both folders are returned with a trailing slash, whether or not the override had one.
    QString folder = folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void setReportProgramFolder(const QString& folder) { folderOverride() = folder; }

QString ReportUserFolder()
{
    QString folder = userFolderOverride();
    if (folder.isEmpty())
        /* Beside the program's settings and history, under the same organisation and program names. */
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
                 + QLatin1String(settings::kOrganisation) + QLatin1Char('/') + QLatin1String(settings::kApplication)
                 + QStringLiteral("/reports");
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void setReportUserFolder(const QString& folder) { userFolderOverride() = folder; }

report::ReportUi& ReportDialogs()
{
    // Built once on first use; completed fills every hook, then message and question go to the
    // program's own dialogs.
    static report::ReportUi ui = [] {
        report::ReportUi u = report::completed({});
        u.message = [](QWidget*, const QString& text) { ShowMessage(text); };
        u.question = [](QWidget*, const QString& caption, const QString& text) { return AskYesNo(caption, text); };
        return u;
    }();
    return ui;
}

QString ReportTemplatePath(TMainForm& window)
{
    ProgramLog& log = *window.Log;
    // Cleared first, so the start window's log shows only this search's lines.
    log.clear(LogChannel::StartWindow);
    // Without a language list callback no language is chosen and languageCode decides from the
    // empty entries.
    const LanguageChoice list = window.LanguageList ? window.LanguageList() : LanguageChoice{};
    std::optional<std::string> selected;
    if (list.chosen)
        selected = utf8(*list.chosen);
    const std::string language = report::languageCode(list.entries, selected);
    const report::TemplateChoice choice =
        report::chooseTemplate(window.Session->selectedCode(), language, utf8(ReportProgramFolder()),
                               utf8(ReportUserFolder()), [](const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); });
    for (const std::string& line : choice.logLines)
        log.line(LogChannel::StartWindow, std::string_view(line));
    return QString::fromStdString(choice.path);
}

QString DeviceReportName(const ConfigDocument& document)
{
    const std::string_view name = report::deviceReportName(document.deviceCode());
    return toQString(name);
}

report::ReportInputs ReportInputsOf(const ConfigDocument& document)
{
    // Each call builds the inputs afresh from the document, so values are always current.
    report::ReportInputs in = report::inputsFromModel(document.model(), document.deviceCode());
    /* A configuration opened from the history is named by its entry. */
    in.fileName = utf8(document.fileName().isEmpty() ? document.sourceName() : document.fileName());
    in.fileVersion = utf8(GetFileVersion());
    in.loopChecks = document.loopChecks();
    in.point = utf8(document.measuringPoint().tag);
    in.plant = utf8(document.measuringPoint().plant);
    in.location = utf8(document.measuringPoint().location);
    in.texts = translatedTexts();
    return in;
}

QString frReport1GetValue(const ConfigDocument& document, const QString& name)
{
    // Builds the complete ReportInputs for each single variable asked for.
    return QString::fromStdString(report::variableValue(utf8(name), ReportInputsOf(document)));
}

void frReport1EnterRect(TMainForm& window, const QStringList& memo, report::ReportView& view)
{
    // The memo's first line names the picture; only Chart1 and Chart2 are filled, and only when
    // the view takes a picture.
    if (memo.isEmpty())
        return;
    if (memo.first() == QLatin1String("Chart1") && view.picture)
        fillChart(view, window.LFChart);
    if (memo.first() == QLatin1String("Chart2") && view.picture)
        fillChart(view, window.TempChart);
}

report::ReportPreview* BtnDruckenClick(TMainForm& window)
{
    const QString path = ReportTemplatePath(window);
    const auto t = loadOrTell(path);
    if (!t)
        return nullptr;
    QString error;
    // Preparing can fail after loading succeeded; its error is shown as well.
    auto prepared = report::PreparedReport::prepare(*t, windowCallbacks(window), windowOptions(window, path), &error);
    if (!prepared) {
        ShowMessage(error);
        return nullptr;
    }
    // Parented to the window and owning the prepared report; nothing here deletes it.
    auto* preview = new report::ReportPreview(std::move(prepared), ReportDialogs(), &window);
    preview->show();
    return preview;
}

report::ReportDesigner* BtnReportEditClick(TMainForm& window)
{
    const QString path = ReportTemplatePath(window);
    const auto t = loadOrTell(path);
    if (!t)
        return nullptr;
    /* A template above the limits of a report would block the designer's layout as well. */
    if (const auto refusal = report::templateRefusal(*t, path)) {
        ShowMessage(*refusal);
        return nullptr;
    }
    report::DesignerContext context;
    // Evaluated when the designer asks, so it lists each variable with the document's values at
    // that moment.
    context.variables = [&window] {
        const report::ReportInputs in = ReportInputsOf(window.document());
        std::vector<report::VariableEntry> list;
        for (const auto names : {report::variableNames(), report::loopCheckVariableNames(), report::pointVariableNames()})
            for (std::string_view name : names)
                list.emplace_back(toQString(name), QString::fromStdString(report::variableValue(name, in)));
        return list;
    };
    context.callbacks = windowCallbacks(window);
    context.options = windowOptions(window, path);
    context.ui = ReportDialogs();
    /* The program's own folder is shared by every user and mostly not writable: what the designer saves
       goes to the user's folder, which the search looks at first. */
    QDir().mkpath(ReportUserFolder());
    const QString target = QString::fromStdString(report::userTemplatePath(utf8(path), utf8(ReportUserFolder())));
    auto* designer = new report::ReportDesigner(target, *t, std::move(context), &window);
    designer->show();
    return designer;
}

void InstallReportHandlers(TMainForm& window)
{
    /* Preview and designer are made on demand and put in their texts themselves; their keys are the
       program's all the time. */
    std::vector<i18n::KeyText> keys;
    // Each engine text's key is registered with its German text under the "report" group.
    for (const auto& t : engineTextRows())
        keys.push_back({t.key, t.german});
    i18n::addKnownKeys(QStringLiteral("report"), std::move(keys));
    // The handlers capture the window by reference and keep no returned preview or designer.
    window.OnDruckenClick = [&window] { BtnDruckenClick(window); };
    window.OnReportEditClick = [&window] { BtnReportEditClick(window); };
}
