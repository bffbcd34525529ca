#pragma once
/// Enter presses the focused push button, as in every desktop program: Qt's own buttons answer only
/// the space bar outside dialogs. In dialogs Qt's default-button handling is left as it is.
class QApplication;
class QKeyEvent;
class QObject;

/// True when the key event is a plain Enter or Return (the keypad's Enter included).
bool isPlainEnter(const QKeyEvent& event);

/// Lets Enter and Return press the focused push or tool button of every window.
void pressFocusedButtonsWithEnter(QApplication& app);
