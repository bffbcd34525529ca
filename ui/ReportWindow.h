#pragma once
/// Reports of the configuration window: "Drucken" (preview, then print) and "Report Edit" (the
/// designer) on the template of the selected device family and language; the variables answered
/// from the configuration document and the window's switching-point charts put into the picture views.
#include <QString>
#include <QStringList>

#include "report/Variables.h"
#include "report/engine/PreparedReport.h"
#include "report/engine/ReportUi.h"

class ConfigDocument;
class TMainForm;

namespace report {
class ReportDesigner;
class ReportPreview;
} // namespace report

/// Folder of the program file, ending in a path separator. Tests may point it elsewhere; an empty
/// folder restores the program's own.
QString ReportProgramFolder();
void setReportProgramFolder(const QString& folder);

/// Folder of the user's own report templates, ending in a path separator: the templates saved in the
/// designer (~/.local/share/ZAV/Konfigsoftware/reports/). Tests may point it elsewhere; an empty folder
/// restores the user's own.
QString ReportUserFolder();
void setReportUserFolder(const QString& folder);

/// The dialogs of preview and designer; messages and questions go through the program's message seam.
report::ReportUi& ReportDialogs();

/// The full template name for the selected device type and language. Empties the start window's
/// log and writes the lines of the names tried into it, the user's folder as the fifth.
QString ReportTemplatePath(TMainForm& window);

/// The device name printed in reports, by the document's selected device code.
QString DeviceReportName(const ConfigDocument& document);

/// The document's configuration, file name and loop checks as the variables take them.
report::ReportInputs ReportInputsOf(const ConfigDocument& document);

/// The text of a report variable, from the document as it is now.
QString frReport1GetValue(const ConfigDocument& document, const QString& name);

/// Fills the picture views "Chart1" and "Chart2" with the conductivity and the temperature chart,
/// drawn at the view's scale; the live-value markers of the printed chart are emptied first.
void frReport1EnterRect(TMainForm& window, const QStringList& memo, report::ReportView& view);

/// "Drucken": the template prepared with the window's configuration, in the preview. Nothing, after a
/// message naming the file, when the template cannot be read or is above the limits of a report.
report::ReportPreview* BtnDruckenClick(TMainForm& window);

/// "Report Edit": the template in the designer, saving to the file of the same name in the user's folder. Nothing, after a message, when it cannot be read or is
/// above the limits of a report.
report::ReportDesigner* BtnReportEditClick(TMainForm& window);

/// Binds the configuration window's "Drucken" and "Report Edit" buttons.
void InstallReportHandlers(TMainForm& window);
