#pragma once
/// Message boxes of the program, behind one seam so that tests can see them without a modal loop.
#include <QString>
#include <functional>

/// Shows a message box with an OK button.
void ShowMessage(const QString& text);

/// Asks a question with Yes and No; true for Yes.
bool AskYesNo(const QString& caption, const QString& text);
/// The same with No as the default button (Enter answers No); answered by the question sink in tests.
bool AskYesNoDefaultNo(const QString& caption, const QString& text);

/// The answers to a question that can also be called off.
enum class Answer { Yes, No, Cancel };

/// Asks a question with Yes, No and Cancel; closing the box (Escape) is Cancel.
Answer AskYesNoCancel(const QString& caption, const QString& text);

/// Asks whether to save changes before they are left: `save` (Yes), `discard` (No) and `cancel`
/// (Cancel, also closing the box) are the buttons' texts. Answered by the choice sink, else the
/// save-changes sink, else the question sink (Yes or No), in tests.
Answer AskSaveDiscardCancel(const QString& caption, const QString& text, const QString& save,
                            const QString& discard, const QString& cancel);

/// Replaces how questions are answered (tests); an empty function restores the message box. It answers
/// AskYesNoCancel too (Yes or No) unless setChoiceSink has set a sink of its own.
void setQuestionSink(std::function<bool(const QString& caption, const QString& text)> sink);

/// Replaces how Yes/No/Cancel questions are answered (tests); an empty function restores the message box.
void setChoiceSink(std::function<Answer(const QString& caption, const QString& text)> sink);

/// Replaces how the question about unsaved changes is answered when no choice sink is set (tests that
/// do not look at it let the changes go); an empty function restores the message box.
void setSaveChangesSink(std::function<Answer(const QString& caption, const QString& text)> sink);

/// Replaces how messages are shown (tests record them); an empty function restores the message box.
void setMessageSink(std::function<void(const QString&)> sink);
