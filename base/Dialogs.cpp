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

namespace {
std::function<Answer(const QString&, const QString&)>& choiceSink()
{
    static std::function<Answer(const QString&, const QString&)> s;
    return s;
}
} // namespace

Answer AskYesNoCancel(const QString& caption, const QString& text)
{
    if (choiceSink())
        return choiceSink()(caption, text);
    if (questionSink())
        return questionSink()(caption, text) ? Answer::Yes : Answer::No;
    const auto button = QMessageBox::question(QApplication::activeWindow(), caption, text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Cancel);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    return button == QMessageBox::No ? Answer::No : Answer::Cancel;
}

void setChoiceSink(std::function<Answer(const QString&, const QString&)> s) { choiceSink() = std::move(s); }
