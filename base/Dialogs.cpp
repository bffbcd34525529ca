#include "base/Dialogs.h"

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

void setMessageSink(std::function<void(const QString&)> s) { sink() = std::move(s); }

namespace {
std::function<bool(const QString&, const QString&)>& questionSink()
{
    static std::function<bool(const QString&, const QString&)> s;
    return s;
}
} // namespace

bool AskYesNo(const QString& caption, const QString& text)
{
    if (questionSink())
        return questionSink()(caption, text);
    return QMessageBox::question(QApplication::activeWindow(), caption, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void setQuestionSink(std::function<bool(const QString&, const QString&)> s) { questionSink() = std::move(s); }
