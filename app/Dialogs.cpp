/*
 * ShowMessage hands its text to the sink set through setMessageSink; with none set, it shows an
 * information box over the active window, titled with the application name.
 */
#include "app/Dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace {
std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> s;
    return s;
}
} // namespace

void ShowMessage(const QString& text)
{
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), text);
}

// Setting an empty function brings the message box back.
void setMessageSink(std::function<void(const QString&)> s) { sink() = std::move(s); }
