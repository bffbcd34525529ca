#pragma once
/// Hooks the windows use to follow the language.
#include <initializer_list>

class QObject;
class QWidget;

/// Registers a window's texts for translation (see i18n/WindowTexts.h), charts included. Called as
/// the last step of a window's construction; controls in keep hold texts the program sets.
void RegisterWindowTexts(QWidget* window, std::initializer_list<const QObject*> keep = {});
