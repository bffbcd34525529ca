/*
 * Records every layout text of a window as a Binding and puts the language in force into each one.
 * registerWindow builds a Walker that walks the widget tree. At each object the registered
 * providers get the first chance, then the standard controls are bound, and controls that have a
 * text but no objectName are given a name. apply writes the translated text only while the control
 * still shows the text last put in. Records live in a static list until their window is destroyed,
 * and registeredWindowKeys merges their keys with the known keys for the key table.
 */
#include "i18n/WindowTexts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <QKeySequence>
#include <algorithm>
#include <functional>
#include <memory>

#include "i18n/PoTranslator.h"
#include "i18n/LogCategory.h"

namespace i18n {
namespace {

// One recorded text. Because owner is a QPointer, apply and windowTexts pass over a binding whose
// control has been destroyed.
struct Binding {
    QPointer<QObject> owner;
    QByteArray key;    ///< UTF-8, lower case
    QByteArray german; ///< UTF-8
    // apply compares the control's current text with this value to tell a layout text from one the
    // program has set since.
    QString applied;   ///< the text last put in (the German text at first)
    TextGetter get;
    TextSetter set;
};

struct Window {
    QPointer<QWidget> widget;
    std::vector<Binding> bindings;
    std::vector<KeyText> known; ///< keys of parts that exist only at times
};

std::vector<std::unique_ptr<Window>>& windows()
{
    static std::vector<std::unique_ptr<Window>> list;
    return list;
}

std::vector<std::pair<QString, std::vector<KeyText>>>& knownKeys()
{
    static std::vector<std::pair<QString, std::vector<KeyText>>> list;
    return list;
}

std::vector<std::pair<QString, TextProvider>>& providers()
{
    static std::vector<std::pair<QString, TextProvider>> list;
    return list;
}

// Linear search over the records. A destroyed window's record holds a null widget, so it matches
// no live window.
Window* find(const QWidget* w)
{
    for (auto& entry : windows())
        if (entry->widget == w)
            return entry.get();
    return nullptr;
}

// The lower-case C++ class name, e.g. "TMainForm" gives "tmainform", which is the first part of
// every key.
QString windowClass(const QWidget* w) { return QString::fromLatin1(w->metaObject()->className()).toLower(); }

// Qt's own helper children are named "qt_…". They get no binding, but walk still descends into
// them.
bool internal(const QObject* o) { return o->objectName().startsWith(QLatin1String("qt_")); }

/* Standard controls made of other widgets: their parts hold no texts of the layout. Status bars hold
   status texts, which the program sets. */
bool walkInto(const QObject* o)
{
    // These controls are still bound themselves (bindStandard runs before this check), but their
    // children are not walked.
    if (qobject_cast<const QAbstractSpinBox*>(o) || qobject_cast<const QComboBox*>(o) ||
        qobject_cast<const QTabBar*>(o) || qobject_cast<const QLineEdit*>(o) || qobject_cast<const QStatusBar*>(o) ||
        qobject_cast<const QDialogButtonBox*>(o))
        return false;
    // Of the scroll areas, only QScrollArea holds layout content; views such as lists and text
    // edits are not entered.
    if (qobject_cast<const QAbstractScrollArea*>(o))
        return qobject_cast<const QScrollArea*>(o) != nullptr;
    return true;
}

/* A button's text with a mnemonic replaces its shortcut by that mnemonic (QAbstractButton::setText): a
   shortcut of its own (Ctrl+P) is kept whatever the language, one taken from the old text follows the new. */
void setButtonText(QAbstractButton* button, const QString& text)
{
    // The shortcut is read before setText, which replaces it. If it equals the mnemonic of the old
    // text ("&Lesen" gives Alt+L), it came from the text, so the new text's mnemonic is kept.
    // Otherwise the button's own shortcut is restored.
    const QKeySequence own = button->shortcut();
    const bool fromText = own == QKeySequence::mnemonic(button->text());
    button->setText(text);
    if (!fromText)
        button->setShortcut(own);
}

// One pass over a window or part. It gives names that clash with no objectName in the window's
// tree, and it keeps the first text of each key.
class Walker : public TextSink {
public:
    Walker(QWidget* window, Window& record, std::initializer_list<const QObject*> keep)
        : m_window(window), m_record(record), m_class(windowClass(window))
    {
        for (const QObject* k : keep)
            m_keep.insert(k);
        // Names from the whole tree, kept parts included, are collected in lower case, because
        // keys compare in lower case.
        for (const QObject* o : window->findChildren<QObject*>())
            if (!o->objectName().isEmpty())
                m_names.insert(o->objectName().toLower());
    }

    /* A part added later: texts whose keys the window has already stay as they are. */
    void runPart(QWidget* part)
    {
        // Seeds the key set with the window's existing keys, so a part's text that repeats one is
        // dropped with a warning.
        for (const Binding& b : m_record.bindings)
            m_keys.insert(b.key);
        // The part itself is not treated as the window: providers and standard binding apply to it
        // too.
        walk(part, false);
    }

    void run()
    {
        // An empty title gets no binding. Its key is "<class>.caption" because the name is empty.
        if (!m_window->windowTitle().isEmpty()) {
            QPointer<QWidget> w = m_window;
            add(m_window, {}, QStringLiteral("caption"), [w] { return w ? w->windowTitle() : QString(); },
                [w](const QString& t) {
                    if (w)
                        w->setWindowTitle(t);
                });
        }
        // With isWindow true the window itself skips providers and bindStandard, so its own
        // tooltip is never bound, but its children are always walked.
        walk(m_window, true);
    }

    QString nameOf(QObject* control, const QString& germanText) override
    {
        // An existing name is used as it stands. The key lowercases it later.
        if (!control->objectName().isEmpty())
            return control->objectName();
        QString base;
        // The base is the nearest named ancestor below the window, skipping helper objects and
        // objects named in this pass. A group box named here from its own text therefore does not
        // prefix its children's names.
        for (QObject* up = control->parent(); up && up != m_window; up = up->parent()) {
            if (!up->objectName().isEmpty() && !internal(up) && !m_given.contains(up)) {
                base = up->objectName() + QLatin1Char('_');
                break;
            }
        }
        QString stem = nameFromText(germanText);
        // With no letters in the text, the class name minus a leading Q or T is used instead, e.g.
        // QLabel gives "Label".
        if (stem.isEmpty()) {
            stem = QString::fromLatin1(control->metaObject()->className());
            if (stem.size() > 1 && (stem.startsWith(QLatin1Char('Q')) || stem.startsWith(QLatin1Char('T'))))
                stem.remove(0, 1);
        }
        QString name = base + stem;
        // Repeats are numbered from 2, compared in lower case: "TabSheetLED1_von", then
        // "TabSheetLED1_von_2".
        for (int n = 2; m_names.contains(name.toLower()); ++n)
            name = base + stem + QLatin1Char('_') + QString::number(n);
        // The name stays on the control, so a later Walker for a part collects it in m_names and
        // reuses it.
        control->setObjectName(name);
        m_names.insert(name.toLower());
        m_given.insert(control);
        return name;
    }

    void add(QObject* control, const QString& name, const QString& property, TextGetter get, TextSetter set) override
    {
        const QString current = get();
        // An empty text gets no key at all. It is not recorded for a later change.
        if (current.isEmpty())
            return;
        const QString key = name.isEmpty() ? m_class + QLatin1Char('.') + property
                                           : m_class + QLatin1Char('.') + name + QLatin1Char('.') + property;
        const QByteArray utf8Key = key.toLower().toUtf8();
        // The first text with a key wins. Later ones are not recorded and so keep their layout
        // text in every language.
        if (m_keys.contains(utf8Key)) {
            qCWarning(lcI18n, "Fenstertext %s doppelt: nur der erste wird übersetzt.", utf8Key.constData());
            return;
        }
        m_keys.insert(utf8Key);
        // Both the German text and the applied text start as the text the layout holds now.
        m_record.bindings.push_back({control, utf8Key, current.toUtf8(), current, std::move(get), std::move(set)});
    }

private:
    void walk(QObject* o, bool isWindow)
    {
        // A kept object is skipped together with everything inside it.
        if (m_keep.contains(o))
            return;
        if (!isWindow) {
            // Providers are asked in the order they were added. The first that takes the object
            // ends the walk there: there is no standard binding and no children.
            for (const auto& [id, provider] : providers())
                if (provider(o, *this))
                    return;
            if (!internal(o))
                bindStandard(o);
        }
        if (!isWindow && !walkInto(o))
            return;
        QObjectList children = o->children();
        /* The sheets of a tab control in the order of their tabs. */
        if (const auto* stack = qobject_cast<const QStackedWidget*>(o))
            std::stable_sort(children.begin(), children.end(), [stack](QObject* a, QObject* b) {
                const auto at = [stack](QObject* c) {
                    const auto* w = qobject_cast<QWidget*>(c);
                    const int i = w ? stack->indexOf(w) : -1;
                    return i < 0 ? stack->count() : i;
                };
                return at(a) < at(b);
            });
        for (QObject* child : children)
            walk(child, false);
    }

    template <typename T, typename Setter>
    void bindText(T* control, const QString& text, QString (T::*getter)() const, Setter setter,
                  const char* property = "caption")
    {
        // Returning before nameOf leaves an unnamed control without a text unnamed.
        if (text.isEmpty())
            return;
        QPointer<T> c = control;
        // nameOf runs before add, so the control keeps its given name even when add then drops the
        // text as a duplicate.
        add(control, nameOf(control, text), QLatin1String(property), [c, getter] { return c ? (c->*getter)() : QString(); },
            [c, setter](const QString& t) {
                if (c)
                    std::invoke(setter, c.data(), t);
            });
    }

    void bindStandard(QObject* o)
    {
        // The else-if chain binds each object as one kind at most. A submenu's action is skipped
        // because its text is bound through the QMenu's title.
        if (auto* label = qobject_cast<QLabel*>(o))
            bindText<QLabel>(label, label->text(), &QLabel::text, &QLabel::setText);
        else if (auto* button = qobject_cast<QAbstractButton*>(o))
            bindText<QAbstractButton>(button, button->text(), &QAbstractButton::text, &setButtonText);
        else if (auto* group = qobject_cast<QGroupBox*>(o))
            bindText<QGroupBox>(group, group->title(), &QGroupBox::title, &QGroupBox::setTitle);
        else if (auto* menu = qobject_cast<QMenu*>(o))
            bindText<QMenu>(menu, menu->title(), &QMenu::title, &QMenu::setTitle);
        else if (auto* action = qobject_cast<QAction*>(o)) {
            if (!action->isSeparator() && !action->menu())
                bindText<QAction>(action, action->text(), &QAction::text, &QAction::setText);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(o))
            bindTabs(tabs);
        else if (auto* list = qobject_cast<QComboBox*>(o))
            bindItems(list);
        else if (auto* edit = qobject_cast<QLineEdit*>(o))
            bindText<QLineEdit>(edit, edit->placeholderText(), &QLineEdit::placeholderText, &QLineEdit::setPlaceholderText,
                                "placeholder");
        // A tooltip is bound for any widget next to its main text, except where the program marks
        // its tooltip as its own.
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->property(kProgramToolTip).toBool())
            bindText<QWidget>(w, w->toolTip(), &QWidget::toolTip, &QWidget::setToolTip, "hint");
    }

    void bindTabs(QTabWidget* tabs)
    {
        // The getter and setter look up the sheet's index on each call, so moving a tab keeps the
        // right text. A removed sheet reads as empty.
        QPointer<QTabWidget> t = tabs;
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* sheet = tabs->widget(i);
            const QString text = tabs->tabText(i);
            if (text.isEmpty())
                continue;
            QPointer<QWidget> s = sheet;
            // The key belongs to the sheet, named from its tab text, not to the tab control.
            add(sheet, nameOf(sheet, text), QStringLiteral("caption"),
                [t, s] { return t && s && t->indexOf(s) >= 0 ? t->tabText(t->indexOf(s)) : QString(); },
                [t, s](const QString& v) {
                    if (t && s && t->indexOf(s) >= 0)
                        t->setTabText(t->indexOf(s), v);
                });
        }
    }

    void bindItems(QComboBox* list)
    {
        // An empty list gets no name and no bindings.
        if (list->count() == 0)
            return;
        QPointer<QComboBox> l = list;
        // The whole list takes one name from its first item. Each item is keyed items[i] by its
        // position.
        const QString name = nameOf(list, list->itemText(0));
        for (int i = 0; i < list->count(); ++i)
            add(list, name, QStringLiteral("items[%1]").arg(i), [l, i] { return l && i < l->count() ? l->itemText(i) : QString(); },
                [l, i](const QString& v) {
                    if (l && i < l->count())
                        l->setItemText(i, v);
                });
    }

    QWidget* m_window;
    Window& m_record;
    QString m_class;
    QSet<const QObject*> m_keep;
    QSet<QString> m_names;
    // The objects named in this pass. They are never used as a base for their descendants' names.
    QSet<const QObject*> m_given;
    QSet<QByteArray> m_keys;
};

// Puts the language in force into one text. If the program has set the control's text since (e.g.
// a label now reading "12 ms" instead of its applied "Verzögerung"), it is left alone and applied
// is not updated. It is translated again only if it once more shows exactly the applied text.
void apply(Binding& b)
{
    if (!b.owner)
        return;
    const QString now = b.get();
    if (now != b.applied)
        return; // set by the program since: not a text of the layout any more
    // The catalog text for the key, with the German text passed along for it.
    const QString text = translated(b.key.constData(), b.german.constData());
    // Only a changed text is written, so an unchanged control is not touched.
    if (text != now)
        b.set(text);
    b.applied = text;
}

void forget(QObject* window)
{
    auto& list = windows();
    // Also drops every other record whose window is already gone.
    std::erase_if(list, [window](const auto& w) { return w->widget.isNull() || w->widget == window; });
}

} // namespace

void addTextProvider(const QString& id, TextProvider provider)
{
    // The first provider with an id is kept. Later ones with the same id are ignored.
    for (const auto& p : providers())
        if (p.first == id)
            return;
    providers().emplace_back(id, std::move(provider));
}

void registerWindow(QWidget* window, std::initializer_list<const QObject*> keep)
{
    // A null window or one already registered is ignored, so its names and German texts are
    // recorded only once.
    if (!window || find(window))
        return;
    auto record = std::make_unique<Window>();
    record->widget = window;
    Walker(window, *record, keep).run();
    Window* registered = record.get();
    windows().push_back(std::move(record));
    // The raw pointer serves only as a value to compare. forget also removes records that have
    // already gone null.
    QObject::connect(window, &QObject::destroyed, [window] { forget(window); });
    // The record's bindings are complete before apply runs, so the current language reaches every
    // text at once.
    for (Binding& b : registered->bindings)
        apply(b);
}

void addWindowText(QWidget* window, const QString& name, const QString& property, TextGetter get, TextSetter set)
{
    Window* w = find(window);
    if (!w)
        return;
    const QString current = get();
    // The same key as Walker::add would make. The binding's owner is the window, so it lives as
    // long as the window does.
    const QByteArray key = windowKey(window, name, property).toUtf8();
    // Unlike the walk, an empty text or a key the window has already is dropped silently.
    if (current.isEmpty() || std::any_of(w->bindings.begin(), w->bindings.end(), [&key](const Binding& b) { return b.key == key; }))
        return;
    w->bindings.push_back({window, key, current.toUtf8(), current, std::move(get), std::move(set)});
    apply(w->bindings.back());
}

void registerPart(QWidget* window, QWidget* part, std::initializer_list<const QObject*> keep)
{
    Window* w = find(window);
    if (!w || !part)
        return;
    // Only the bindings the part added, from this index on, get the current language.
    const std::size_t before = w->bindings.size();
    Walker(window, *w, keep).runPart(part);
    for (std::size_t i = before; i < w->bindings.size(); ++i)
        apply(w->bindings[i]);
}

void addKnownKeys(const QString& id, std::vector<KeyText> keys)
{
    // Known keys are stored once per id. A repeated id keeps the first list.
    for (const auto& k : knownKeys())
        if (k.first == id)
            return;
    knownKeys().emplace_back(id, std::move(keys));
}

void addKnownKeys(QWidget* window, std::vector<KeyText> keys)
{
    // Appended as given. registeredWindowKeys drops keys that repeat.
    if (Window* w = find(window))
        for (auto& k : keys)
            w->known.push_back(std::move(k));
}

void retranslateWindow(QWidget* window)
{
    if (Window* w = find(window))
        for (Binding& b : w->bindings)
            apply(b);
}

QList<WindowText> windowTexts(const QWidget* window)
{
    QList<WindowText> texts;
    if (const Window* w = find(window))
        for (const Binding& b : w->bindings)
            if (b.owner)
                texts.append({QString::fromUtf8(b.key), QString::fromUtf8(b.german), b.get()});
    return texts;
}

std::vector<KeyText> registeredWindowKeys()
{
    std::vector<KeyText> keys;
    QSet<QByteArray> seen;
    // The first German text given for a key wins, so a window's recorded text takes precedence
    // over a known key with the same name.
    const auto add = [&](const QByteArray& key, const std::string& german) {
        if (!seen.contains(key)) {
            seen.insert(key);
            keys.push_back({key.toStdString(), german});
        }
    };
    for (const auto& w : windows()) {
        for (const Binding& b : w->bindings)
            add(b.key, b.german.toStdString());
        for (const KeyText& k : w->known)
            add(QByteArray::fromStdString(k.key), k.german);
    }
    // Known keys of windows made on demand come after every registered window's keys.
    for (const auto& [id, list] : knownKeys())
        for (const KeyText& k : list)
            add(QByteArray::fromStdString(k.key), k.german);
    return keys;
}

QList<QWidget*> registeredWindows()
{
    QList<QWidget*> list;
    for (const auto& w : windows())
        if (w->widget)
            list.append(w->widget);
    return list;
}

// Example: window TMainForm, name "btnLesen", property "caption" gives
// "tmainform.btnlesen.caption". An empty name gives "tmainform.caption".
QString windowKey(const QWidget* window, const QString& name, const QString& property)
{
    const QString cls = windowClass(window);
    return (name.isEmpty() ? cls + QLatin1Char('.') + property : cls + QLatin1Char('.') + name + QLatin1Char('.') + property)
        .toLower();
}

void nameObjects(std::initializer_list<std::pair<const char*, QObject*>> objects)
{
    // Null objects and objects that already have a name are skipped.
    for (const auto& [name, object] : objects)
        if (object && object->objectName().isEmpty())
            object->setObjectName(QLatin1String(name));
}

// Example: "Verzögerung ein:" becomes "Verzoegerung_ein". A run of other characters becomes one
// "_", and only between two pieces, so leading and trailing punctuation leave no underscore.
QString nameFromText(const QString& text)
{
    QString out;
    bool gap = false;
    for (const QChar c : text) {
        QString piece;
        switch (c.unicode()) {
        case 0x00E4: piece = QStringLiteral("ae"); break;
        case 0x00F6: piece = QStringLiteral("oe"); break;
        case 0x00FC: piece = QStringLiteral("ue"); break;
        case 0x00C4: piece = QStringLiteral("Ae"); break;
        case 0x00D6: piece = QStringLiteral("Oe"); break;
        case 0x00DC: piece = QStringLiteral("Ue"); break;
        case 0x00DF: piece = QStringLiteral("ss"); break;
        default:
            // Only ASCII letters and digits pass as they are.
            if (c.unicode() < 0x80 && c.isLetterOrNumber())
                piece = c;
            else if (const QString d = c.decomposition(); !d.isEmpty() && d.at(0).unicode() < 0x80 && d.at(0).isLetter())
                piece = d.at(0);
        }
        if (piece.isEmpty()) {
            gap = true;
            continue;
        }
        if (gap && !out.isEmpty())
            out += QLatin1Char('_');
        gap = false;
        out += piece;
    }
    // Cut to 40 characters, possibly between the two letters of a written-out umlaut.
    return out.left(40);
}

} // namespace i18n
