#pragma once
/// Window texts: every caption, list item, tooltip and menu text stored in a window's layout has a
/// key and follows the language, found by walking the window's widget tree, so a control added to a
/// window later is covered without further code.
///
/// Key scheme of all translatable texts (the template, the catalogs and every lookup use it):
///
///   <unit>.<identifier>                  a translatable text of the program
///                                        unit_qz_helper.rskonfiguration, kommunikation.rstimeout
///   <window class>.caption               a window's title                      tmainform.caption
///   <window class>.<control>.caption     the text of a label, button, check box, radio button, group
///                                        box, menu or menu item, or the caption of a tab sheet (the
///                                        control is then the sheet)            tmainform.btnlesen.caption
///   <window class>.<control>.items[<n>]  item n (from 0) of a drop-down list   tmainform.cb_analog1out.items[1]
///   <window class>.<control>.hint        a tooltip
///   <window class>.<control>.placeholder the placeholder of a text field
///   <window class>.<chart>.<side>axis.caption, <window class>.<series>.title   chart axis and legend texts
///
/// Keys are in lower case. The window class is the window's C++ class, the control is its objectName.
/// A control with a text but without a name is given one when its window is registered: the name of
/// its nearest named ancestor, "_", and its German text reduced to letters and digits (the label
/// "von:" on the sheet TabSheetLED1 becomes TabSheetLED1_von), numbered from 2 when a name repeats.
///
/// The German text of a key is the text the layout holds when the window is registered. On a change of
/// language a text is replaced only while it still shows what was last put there: a text the program
/// has set since (a unit, a value, a file name) is the program's and stays as it is.
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "i18n/PoWriter.h"

class QObject;
class QWidget;

namespace i18n {

/// A widget whose tooltip the program writes (a number field's allowed range) carries this property,
/// true: its tooltip is no text of the layout.
inline constexpr char kProgramToolTip[] = "programToolTip";

using TextGetter = std::function<QString()>;
using TextSetter = std::function<void(const QString&)>;

/// What a text provider hands its texts to.
class TextSink {
public:
    virtual ~TextSink() = default;
    /// The name a control is known by in keys: its objectName, or a name given to it now (above).
    virtual QString nameOf(QObject* control, const QString& germanText) = 0;
    /// A text of a control: its key is made of the window class, name and property.
    virtual void add(QObject* control, const QString& name, const QString& property, TextGetter get,
                     TextSetter set) = 0;
};

/// Handles the texts of objects the walker does not know (charts, for instance). Returns true when it
/// took the object, whose children are then not walked.
using TextProvider = std::function<bool(QObject* object, TextSink& sink)>;

/// Adds a provider once; a second call with the same id does nothing.
void addTextProvider(const QString& id, TextProvider provider);

/// Records the texts of a window and its controls with their German texts, gives unnamed controls
/// with texts their names, and puts the current language in at once. Controls in keep (with
/// everything inside them) are left out: their texts are set by the program.
/// A window is registered once, at the end of its construction; it leaves the register when destroyed.
void registerWindow(QWidget* window, std::initializer_list<const QObject*> keep = {});

/// Records the texts of a part added to a registered window later (a panel shown on demand) in the
/// same way as registerWindow, and puts the current language in at once.
void registerPart(QWidget* window, QWidget* part, std::initializer_list<const QObject*> keep = {});

/// Adds a text of a registered window that no control holds (a file dialog's filter, for instance),
/// keyed <window class>.<name>.<property> like the texts of the layout, and puts the current language in.
void addWindowText(QWidget* window, const QString& name, const QString& property, TextGetter get, TextSetter set);

/// Keys of texts that no registered window holds now but that the program shows at times: the texts of
/// windows made on demand (a report preview), which put their texts in themselves. They belong to the
/// program's key table from now on. A second call with the same id does nothing.
void addKnownKeys(const QString& id, std::vector<KeyText> keys);

/// Keys of a part of a registered window that exists only at times (a panel added on demand), known
/// with the window's own keys while the window exists, whether the part is there or not. Keys the
/// window holds already are not repeated.
void addKnownKeys(QWidget* window, std::vector<KeyText> keys);

/// Puts the current language into the recorded texts of a registered window.
void retranslateWindow(QWidget* window);

/// One recorded text of a window, for checks.
struct WindowText {
    QString key;
    QString german;
    QString current;
};
QList<WindowText> windowTexts(const QWidget* window);

/// The keys and German texts of every registered window, in order of registration (each window's known
/// keys after its recorded texts), then the known keys of windows made on demand.
std::vector<KeyText> registeredWindowKeys();

/// The windows registered now, in order of registration.
QList<QWidget*> registeredWindows();

/// The key of a control's text in a window (the window's own caption when name is empty).
QString windowKey(const QWidget* window, const QString& name, const QString& property);

/// name reduced to letters and digits, words joined by "_", umlauts written out ("Verzögerung" ->
/// "Verzoegerung"); at most 40 characters.
QString nameFromText(const QString& text);

} // namespace i18n

namespace i18n {
/// Gives each object the name it is declared with, unless it has a name already.
void nameObjects(std::initializer_list<std::pair<const char*, QObject*>> objects);
} // namespace i18n

/// An object with the name of the member or variable that holds it, for i18n::nameObjects.
#define KONFIG_NAMED(object) std::pair<const char*, QObject*>(#object, object)
