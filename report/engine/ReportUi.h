#pragma once
/// The message boxes and the toolkit's dialogs the preview and the designer show, behind one seam:
/// the program routes messages through its own, tests answer dialogs without a modal loop.
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QPrinter;
class QWidget;

namespace report {

struct ReportUi {
    /// A message with an OK button.
    std::function<void(QWidget* parent, const QString& text)> message;
    /// A question; true for Yes.
    std::function<bool(QWidget* parent, const QString& caption, const QString& text)> question;
    /// A file name to save under; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter, const QString& proposal)>
        saveFileName;
    /// The print dialog on a printer; false when cancelled.
    std::function<bool(QWidget* parent, QPrinter& printer)> printDialog;
    /// The folder each kind of file (by its suffix) was last saved in, shared by every preview made
    /// with this UI or a copy of it.
    std::shared_ptr<std::map<QString, QString>> saveFolders;
};

/// Message boxes, the toolkit's file dialog and print dialog.
ReportUi defaultReportUi();

/// A UI whose unset members are taken from defaultReportUi().
ReportUi completed(ReportUi ui);

} // namespace report
