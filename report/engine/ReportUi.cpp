/*
 * Builds the default dialog seam and fills the gaps of a caller's partial one. defaultReportUi
 * wraps the toolkit's message box, Yes/No question, save-file dialog and print dialog in lambdas.
 * completed copies each unset member from a fresh default and gives a UI without a folder map a
 * new, empty one.
 */
#include "report/engine/ReportUi.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

ReportUi defaultReportUi()
{
    ReportUi ui;
    ui.message = [](QWidget* parent, const QString& text) { QMessageBox::information(parent, QString(), text); };
    ui.question = [](QWidget* parent, const QString& caption, const QString& text) {
        return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    // The toolkit takes the proposal, as its starting directory or file, before the filter, so the
    // two arguments swap places here.
    ui.saveFileName = [](QWidget* parent, const QString& caption, const QString& filter, const QString& proposal) {
        return QFileDialog::getSaveFileName(parent, caption, proposal, filter);
    };
    ui.printDialog = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return ui;
}

ReportUi completed(ReportUi ui)
{
    const ReportUi d = defaultReportUi();
    if (!ui.message)
        ui.message = d.message;
    if (!ui.question)
        ui.question = d.question;
    if (!ui.saveFileName)
        ui.saveFileName = d.saveFileName;
    if (!ui.printDialog)
        ui.printDialog = d.printDialog;
    // A map is made only when none is set, so every copy of the completed UI shares this one map.
    if (!ui.saveFolders)
        ui.saveFolders = std::make_shared<std::map<QString, QString>>();
    return ui;
}

} // namespace report
