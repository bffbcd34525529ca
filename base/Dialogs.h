#pragma once
/// Message boxes of the program, behind one seam so that tests can see them without a modal loop.
#include <QString>
#include <functional>

/// Shows a message box with an OK button.
void ShowMessage(const QString& text);

/// Asks a question with Yes and No; true for Yes.
bool AskYesNo(const QString& caption, const QString& text);

/// Replaces how questions are answered (tests); an empty function restores the message box.
void setQuestionSink(std::function<bool(const QString& caption, const QString& text)> sink);

/// Replaces how messages are shown (tests record them); an empty function restores the message box.
void setMessageSink(std::function<void(const QString&)> sink);
