#pragma once
/// Hooks the windows use to follow the language.
#include <initializer_list>

class QObject;
class QWidget;

/// A chart axis whose title the program sets (a unit) carries this property, true; its title is no
/// translatable text.
inline constexpr char kProgramTextProperty[] = "programText";

/// Registers a window's texts for translation (see i18n/WindowTexts.h), charts included. Called as
/// the last step of a window's construction; controls in keep hold texts the program sets.
void RegisterWindowTexts(QWidget* window, std::initializer_list<const QObject*> keep = {});

/// Registers the texts of a part added to a registered window later (see i18n::registerPart).
void RegisterWindowPart(QWidget* window, QWidget* part, std::initializer_list<const QObject*> keep = {});
