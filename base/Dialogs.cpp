/*
 * Every prompt first asks a process-wide sink, a function held in a function-local static, and
 * only opens a modal QMessageBox when none is set, so tests can answer without an event loop.
 * Three-way prompts try their sinks in a fixed order: the choice sink first, then for
 * AskSaveDiscardCancel the save-changes sink, then the question sink, which can give only Yes or
 * No. Boxes are parented to the active window. Setting an empty function makes its test false
 * again, so the box returns.
 */
#include "base/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
std::function<void(const QString&)>& sink()
{
    // Created on first call, so a sink set during another unit's static initialisation is not lost
    // to initialisation order.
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
    // The application name is the box title, since ShowMessage takes no caption.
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
    // No default button is passed, so Qt picks it; AskYesNoDefaultNo passes No so that Enter
    // answers No.
    return QMessageBox::question(QApplication::activeWindow(), caption, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool AskYesNoDefaultNo(const QString& caption, const QString& text)
{
    if (questionSink())
        return questionSink()(caption, text);
    return QMessageBox::question(QApplication::activeWindow(), caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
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
    // A question sink can never produce Cancel here.
    if (questionSink())
        return questionSink()(caption, text) ? Answer::Yes : Answer::No;
    const auto button = QMessageBox::question(QApplication::activeWindow(), caption, text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Cancel);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    // Cancel is the escape button, so Escape or closing the box ends here as Cancel.
    return button == QMessageBox::No ? Answer::No : Answer::Cancel;
}

namespace {
std::function<Answer(const QString&, const QString&)>& saveChangesSink()
{
    static std::function<Answer(const QString&, const QString&)> s;
    return s;
}
} // namespace

void setSaveChangesSink(std::function<Answer(const QString&, const QString&)> s) { saveChangesSink() = std::move(s); }

Answer AskSaveDiscardCancel(const QString& caption, const QString& text, const QString& save,
                            const QString& discard, const QString& cancel)
{
    if (choiceSink())
        return choiceSink()(caption, text);
    if (saveChangesSink())
        return saveChangesSink()(caption, text);
    if (questionSink())
        return questionSink()(caption, text) ? Answer::Yes : Answer::No;
    // NoButton keeps the standard buttons out; only the three named buttons are added, with roles
    // that let the style order them.
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* saveButton = box.addButton(save, QMessageBox::AcceptRole);
    QPushButton* discardButton = box.addButton(discard, QMessageBox::DestructiveRole);
    QPushButton* cancelButton = box.addButton(cancel, QMessageBox::RejectRole);
    box.setDefaultButton(saveButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    if (box.clickedButton() == saveButton)
        return Answer::Yes;
    // Anything but save or discard, including a close by Escape, counts as Cancel.
    return box.clickedButton() == discardButton ? Answer::No : Answer::Cancel;
}

void setChoiceSink(std::function<Answer(const QString&, const QString&)> s) { choiceSink() = std::move(s); }
