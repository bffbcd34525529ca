// Every key of the README through the real main loop, as one table: in German, after switching to
// English while the program runs, and with the program started in English. A mnemonic may differ by
// language (Alt+L "Lesen", Alt+R "Read"); shortcuts (Ctrl+P) never do. The file dialogs are answered
// through the program's own dialog hooks, so no modal loop takes the keyboard from the windows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <map>

#include "ProgramJourney.h"
#include "Watchdog.h"
#include "base/Dialogs.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "link/DeviceSession.h"
#include "report/engine/ReportPreview.h"
#include "support/DiskFiles.h"
#include "support/ProgramWindows.h"
#include "ui/CompareWindow.h"
#include "ui/HistoryWindow.h"
#include "ui/ReportWindow.h"
#include "ui/TMainForm.h"

namespace {

enum class Lang { German, English };

/// What the program did, as far as the keys are concerned: requests on the wire, dialogs asked for.
struct Seen {
    int reads = 0;      ///< read requests ('R') sent to the transmitter
    int writes = 0;     ///< write requests ('W')
    int openAsked = 0;  ///< "Öffnen" asked for a file name
    int saveAsked = 0;  ///< "Speichern unter" asked for a file name
    int pdfAsked = 0;   ///< the preview asked where to save the PDF
    QStringList messages;
};

/// A key chord, and for a menu entry the entry's mnemonic pressed in the opened menu.
struct Keys {
    QKeyCombination chord;
    Qt::Key inMenu = Qt::Key_unknown;
};

enum class Target { Main, Preview };

struct KeyRow {
    const char* what;
    Keys german;
    Keys english;
    Target window;                  ///< where the key is pressed
    std::function<void()> before;   ///< what a person does first (may be empty)
    std::function<bool()> done;     ///< what the key must bring
    std::function<void()> after;    ///< leaving what it brought (may be empty)
};

QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
report::ReportPreview* preview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::ReportPreview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}
QWidget* pdfButton() { return preview() ? preview()->ToolBar->widgetForAction(preview()->PdfAction) : nullptr; }
QWidget* window(Target t) { return t == Target::Main ? static_cast<QWidget*>(MainForm) : preview(); }

/* Nothing asks, no menu is open, no request waits and the keyboard is back in the window's controls. */
bool calm()
{
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget() && idle() && shown(MainForm)
           && QApplication::focusWidget() != MainForm->menuBar();
}

/* The window has the keyboard; else it is brought to the front as a person's click into it would, and
   asked again on the next look. */
bool hasKeyboard(QWidget* w)
{
    if (w->isActiveWindow())
        return true;
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return false;
}

/* "USB Verbunden" in either language. */
bool linked()
{
    const QString state = IntroForm ? IntroForm->StatusBar1->panelText(0) : QString();
    return state == QStringLiteral("USB Verbunden") || state == QStringLiteral("USB connected");
}

/* A visible sheet whose right neighbour is hidden, so that Ctrl+Tab must pass over it; else the first. */
int sheetBeforeAHiddenOne()
{
    QTabWidget* tabs = MainForm->ColorPanelOC1;
    for (int i = 0; i + 1 < tabs->count(); ++i)
        if (tabs->isTabVisible(i) && !tabs->isTabVisible(i + 1))
            return i;
    return 0;
}

/* The next sheet a person sees from `from` in `step`, round the end. */
int shownSheet(int from, int step)
{
    QTabWidget* tabs = MainForm->ColorPanelOC1;
    int at = from;
    do
        at = (at + step + tabs->count()) % tabs->count();
    while (!tabs->isTabVisible(at) && at != from);
    return at;
}

/* The key's mnemonic letters of a window's visible buttons and menu titles: none may be there twice. */
void expectNoMnemonicTwice(QWidget* window, const char* language)
{
    std::map<QString, QString> seen;
    const auto add = [&](QString text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty())
            return;
        const QString k = key.toString();
        EXPECT_EQ(seen.count(k), 0u) << language << ": " << k.toStdString() << " for \"" << text.toStdString()
                                     << "\" and \"" << seen[k].toStdString() << "\"";
        seen[k] = text;
    };
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(window))
            add(b->text());
    if (auto* main = qobject_cast<QMainWindow*>(window))
        for (QAction* a : main->menuBar()->actions())
            add(a->text());
}

/* The menu a key opened, by its title without the mnemonic. */
bool menuOpen(const QString& title) { return openMenu() && openMenu()->title().remove(QLatin1Char('&')) == title; }

std::vector<KeyRow> keyTable(Seen& seen, const QString& folder, Lang lang)
{
    const QString file = folder + (lang == Lang::German ? "/tasten-de.zav" : "/tasten-en.zav");
    /* Each row compares with what it saw before its key. */
    auto was = std::make_shared<Seen>();
    auto undoFrom = std::make_shared<double>(0);
    auto sheetFrom = std::make_shared<int>(0);
    const auto remember = [&seen, was] { *was = seen; };
    const auto sheetRow = [=](const char* what, QKeyCombination key, int step) {
        return KeyRow{what, {key}, {key}, Target::Main,
                      [=] {
                          const int s = sheetBeforeAHiddenOne();
                          *sheetFrom = step > 0 ? s : shownSheet(s, 1);
                          MainForm->ColorPanelOC1->setCurrentIndex(*sheetFrom);
                          MainForm->FloatSpinEdit_r_max->setFocus();
                      },
                      [=] { return MainForm->ColorPanelOC1->currentIndex() == shownSheet(*sheetFrom, step); }, {}};
    };
    const QString fileMenu = lang == Lang::German ? QStringLiteral("Datei") : QStringLiteral("File");
    return {
        /* An edit is let go (the question's "Verwerfen") and the device's value comes back. */
        {"Lesen", {Qt::ALT | Qt::Key_L}, {Qt::ALT | Qt::Key_R}, Target::Main,
         [remember] {
             remember();
             MainForm->FloatSpinEdit_r_max->setValue(78.0);
         },
         [&seen, was] { return idle() && seen.reads == was->reads + 1 && MainForm->FloatSpinEdit_r_max->value() != 78.0; },
         {}},
        {"Enter on the focused Lesen button", {Qt::Key_Return}, {Qt::Key_Return}, Target::Main,
         [remember] {
             remember();
             MainForm->BtnLesen->setFocus();
         },
         [&seen, was] { return idle() && seen.reads == was->reads + 1; }, {}},
        {"Schreiben", {Qt::ALT | Qt::Key_S}, {Qt::ALT | Qt::Key_W}, Target::Main,
         [remember] {
             remember();
             MainForm->FloatSpinEdit_r_max->setValue(42.5);
         },
         [&seen, was] { return idle() && seen.writes == was->writes + 1 && !MainForm->isWindowModified(); }, {}},
        {"Speichern unter", {Qt::CTRL | Qt::SHIFT | Qt::Key_S}, {Qt::CTRL | Qt::SHIFT | Qt::Key_S}, Target::Main,
         [remember, &seen, file] {
             remember();
             MainForm->SaveDialog1 = [&seen, file] {
                 ++seen.saveAsked;
                 return file;
             };
         },
         [&seen, was, file] { return seen.saveAsked == was->saveAsked + 1 && MainForm->document().fileName() == file && QFile::exists(file); },
         {}},
        {"Speichern", {Qt::CTRL | Qt::Key_S}, {Qt::CTRL | Qt::Key_S}, Target::Main,
         [remember] {
             remember();
             MainForm->FloatSpinEdit_r_max->setValue(41.0);
         },
         [&seen, was, file] {
             return !MainForm->isWindowModified() && testfiles::readFile(file).contains("=41")
                    && seen.saveAsked == was->saveAsked;
         },
         {}},
        {"Öffnen", {Qt::CTRL | Qt::Key_O}, {Qt::CTRL | Qt::Key_O}, Target::Main,
         [remember, &seen] {
             remember();
             MainForm->OpenDialog1 = [&seen] {
                 ++seen.openAsked;
                 return QString();
             };
         },
         [&seen, was] { return seen.openAsked == was->openAsked + 1; }, {}},
        {"the menu Datei", {Qt::ALT | Qt::Key_D}, {Qt::ALT | Qt::Key_F}, Target::Main, {},
         [fileMenu] { return menuOpen(fileMenu); },
         [] {
             QTest::keyClick(openMenu(), Qt::Key_Escape);
             QTest::keyClick(MainForm->menuBar(), Qt::Key_Escape);
         }},
        {"Verlauf…", {Qt::ALT | Qt::Key_D, Qt::Key_V}, {Qt::ALT | Qt::Key_F, Qt::Key_H}, Target::Main, {},
         [] { return shown(createdWindows().historyWindow); },
         [] { closeLikeWindowManager(createdWindows().historyWindow); }},
        {"Vergleichen…", {Qt::ALT | Qt::Key_D, Qt::Key_G}, {Qt::ALT | Qt::Key_F, Qt::Key_M}, Target::Main, {},
         [] { return shown(createdWindows().compare); }, [] { closeLikeWindowManager(createdWindows().compare); }},
        {"Rückgängig", {Qt::CTRL | Qt::Key_Z}, {Qt::CTRL | Qt::Key_Z}, Target::Main,
         [undoFrom] {
             *undoFrom = MainForm->FloatSpinEdit_r_max->value();
             MainForm->FloatSpinEdit_r_max->setValue(33.0);
             MainForm->BtnLesen->setFocus();
         },
         [undoFrom] { return MainForm->FloatSpinEdit_r_max->value() == *undoFrom; }, {}},
        {"Wiederholen", {Qt::CTRL | Qt::Key_Y}, {Qt::CTRL | Qt::Key_Y}, Target::Main, {},
         [] { return MainForm->FloatSpinEdit_r_max->value() == 33.0; }, {}},
        sheetRow("Ctrl+Tab: the next sheet", Qt::CTRL | Qt::Key_Tab, 1),
        sheetRow("Ctrl+PgDn: the next sheet", Qt::CTRL | Qt::Key_PageDown, 1),
        sheetRow("Ctrl+Shift+Tab: the sheet before", Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1),
        sheetRow("Ctrl+PgUp: the sheet before", Qt::CTRL | Qt::Key_PageUp, -1),
        {"Drucken", {Qt::CTRL | Qt::Key_P}, {Qt::CTRL | Qt::Key_P}, Target::Main, {}, [] { return preview() != nullptr; }, {}},
        {"Als PDF speichern… in the preview", {Qt::CTRL | Qt::SHIFT | Qt::Key_P}, {Qt::CTRL | Qt::SHIFT | Qt::Key_P},
         Target::Preview, remember, [&seen, was] { return seen.pdfAsked == was->pdfAsked + 1; }, {}},
        {"Tab to Als PDF speichern…, Enter", {Qt::Key_Return}, {Qt::Key_Return}, Target::Preview,
         [remember] {
             remember();
             for (int i = 0; i < 40 && QApplication::focusWidget() != pdfButton(); ++i)
                 QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : preview(), Qt::Key_Tab);
             EXPECT_EQ(QApplication::focusWidget(), pdfButton()) << "Tab never reaches Als PDF speichern…";
         },
         [&seen, was] { return seen.pdfAsked == was->pdfAsked + 1; }, [] { closeLikeWindowManager(preview()); }},
    };
}

/* Each row: a person waits until the program is calm and the window has the keyboard, does what comes
   first, presses the key, and waits for what it must bring. */
void addKeyTable(Journey& j, const std::vector<KeyRow>& rows, Lang lang)
{
    for (const KeyRow& row : rows) {
        const Keys keys = lang == Lang::German ? row.german : row.english;
        const QString what = QString::fromUtf8(row.what) + (lang == Lang::German ? " (Deutsch)" : " (English)");
        j.then(what,
               [row] {
                   QWidget* w = window(row.window);
                   if (!w || !w->isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget()
                       || (row.window == Target::Main && !calm()))
                       return false;
                   return hasKeyboard(w);
               },
               [row, keys] {
                   if (row.before)
                       row.before();
                   press(window(row.window), keys.chord.key(), keys.chord.keyboardModifiers());
                   if (keys.inMenu != Qt::Key_unknown)
                       QTimer::singleShot(0, [k = keys.inMenu] {
                           if (QMenu* menu = openMenu())
                               QTest::keyClick(menu, k);
                       });
               })
            .then(what + ": done", row.done, [row] {
                if (row.after)
                    row.after();
            });
    }
    j.then(lang == Lang::German ? "no mnemonic twice (Deutsch)" : "no mnemonic twice (English)", calm, [lang] {
        const char* name = lang == Lang::German ? "Deutsch" : "English";
        expectNoMnemonicTwice(MainForm, name);
        expectNoMnemonicTwice(IntroForm, name);
    });
}

/* "HW übernehmen  Start" appears once another type is chosen; Tab gives it the focus and the key presses
   it. From here on the requests the program sends are counted. */
void pressAdoptButton(Journey& j, Seen& seen, Qt::Key key)
{
    j.then("choose another device type", [] { return shown(IntroForm) && linked() && hasKeyboard(IntroForm); },
           [&seen] {
               QObject::connect(MainForm->Session, &DeviceSession::frameSent, MainForm,
                                [&seen](const protocol::HidReport& r, std::uint16_t) {
                                    if (r[0] == 'B' && r[5] > 6) {
                                        seen.reads += r[6] == 'R' ? 1 : 0;
                                        seen.writes += r[6] == 'W' ? 1 : 0;
                                    }
                                });
               IntroForm->CB_Gereateauswahl->setFocus();
               press(IntroForm, Qt::Key_End);
           })
        .then("Tab to HW übernehmen  Start", [] { return IntroForm->Panel1->isVisible() && hasKeyboard(IntroForm); },
              [key] {
                  press(IntroForm, Qt::Key_Tab);
                  EXPECT_EQ(QApplication::focusWidget(), IntroForm->Panel1);
                  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(IntroForm->Panel1);
                  ASSERT_NE(a, nullptr);
                  EXPECT_EQ(a->role(), QAccessible::Button);
                  press(IntroForm, key);
              });
}

class KeysInEveryLanguage : public ProgramJourney {
protected:
    KeysInEveryLanguage() : ProgramJourney("konfig-keys-journey-") {}
    void SetUp() override
    {
        ProgramJourney::SetUp();
        setLanguageSource({QStringLiteral(KONFIG_LANGUAGES), QStringLiteral("konfigsoftware")});
        setReportProgramFolder(QStringLiteral(KONFIG_SOURCE_DIR));
        /* Messages are recorded, the question about an edit lets it go, and the preview's file dialog
           names a PDF in the journey's folder. */
        setMessageSink([this](const QString& text) { seen.messages << text; });
        setSaveChangesSink([](const QString&, const QString&) { return Answer::No; });
        previewDialogs = ReportDialogs();
        ReportDialogs().saveFileName = [this](QWidget*, const QString&, const QString&, const QString&) {
            ++seen.pdfAsked;
            return dir.filePath(QStringLiteral("bericht-%1.pdf").arg(seen.pdfAsked));
        };
    }
    void TearDown() override
    {
        ReportDialogs() = previewDialogs;
        setSaveChangesSink({});
        setMessageSink({});
        ResetLanguage();
        setLanguageSource({});
        setReportProgramFolder({});
        QSettings(settings::kOrganisation, settings::kApplication).setValue(settings::kLang, 0);
        ProgramJourney::TearDown();
    }
    Seen seen;
    QTemporaryDir dir;
    report::ReportUi previewDialogs;
    /* A hang fails the journey with a message instead of holding up the suite. */
    const Watchdog watchdog{std::chrono::seconds(150)};
};

} // namespace

TEST_F(KeysInEveryLanguage, EveryKeyInGermanThenAfterSwitchingToEnglish)
{
    const QString switched =
        QStringLiteral("The language has been changed. Every window shows it already; no restart is needed.");
    Journey j;
    pressAdoptButton(j, seen, Qt::Key_Space);
    j.then("Space opened the attached type's window with the device's values",
           [] { return calm() && MainForm->FloatSpinEdit_r_max->value() == 100.0; }, [] {});
    addKeyTable(j, keyTable(seen, dir.path(), Lang::German), Lang::German);
    j.then("choose English in the start window", [] { return calm() && hasKeyboard(IntroForm); },
           [] {
               IntroForm->Sprachwahl->setFocus();
               IntroForm->Sprachwahl->setCurrentIndex(0);
               press(IntroForm, Qt::Key_Down);
           })
        .then("the message says the switch is done", [this] { return !seen.messages.isEmpty(); },
              [this, switched] { EXPECT_EQ(seen.messages, QStringList{switched}); });
    addKeyTable(j, keyTable(seen, dir.path(), Lang::English), Lang::English);
    j.then("close the start window", calm, [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    EXPECT_EQ(seen.messages, QStringList{switched}) << "no other message";
}

TEST_F(KeysInEveryLanguage, EveryKeyWhenTheProgramStartsInEnglish)
{
    QSettings(settings::kOrganisation, settings::kApplication).setValue(settings::kLang, 1);
    Journey j;
    pressAdoptButton(j, seen, Qt::Key_Return);
    j.then("Enter opened the attached type's window in English",
           [] {
               return calm() && MainForm->BtnLesen->text() == QStringLiteral("&Read")
                      && MainForm->FloatSpinEdit_r_max->value() == 100.0;
           },
           [] {});
    addKeyTable(j, keyTable(seen, dir.path(), Lang::English), Lang::English);
    j.then("close the start window", calm, [] { closeLikeWindowManager(IntroForm); });
    EXPECT_EQ(run(j), 0);
    EXPECT_TRUE(seen.messages.isEmpty()) << seen.messages.join('\n').toStdString();
}
