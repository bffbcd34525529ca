// Window texts: keys found by walking a window, names given to unnamed controls, texts following the
// installed translator, and texts the program set left alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "i18n/PoTranslator.h"
#include "i18n/WindowTexts.h"

// gtest finds PrintTo overloads by name lookup. With these, a failed comparison prints QStrings,
// and QMaps line by line as key = "text", in readable UTF-8.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QMap<QString, QString>& m, std::ostream* os)
{
    for (auto it = m.begin(); it != m.end(); ++it)
        *os << "\n  " << it.key().toStdString() << " = \"" << it.value().toStdString() << '"';
}

// The window covers each kind of text the register handles: title, caption, tooltip, combo items,
// tab texts, a group box with nested labels, a check box, a placeholder, and a menu with an
// action. It also holds texts that get no key: the status bar, a spin box and a separator. The
// members are public so the tests can reach the controls directly.
class SampleWindow : public QMainWindow {
    Q_OBJECT
public:
    QLabel* Label1 = nullptr;
    QLabel* value = nullptr;
    QPushButton* BtnLesen = nullptr;
    QComboBox* CB_Out = nullptr;
    QComboBox* CB_Filled = nullptr;
    QTabWidget* Pages = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* second = nullptr;
    QGroupBox* outer = nullptr;
    QAction* Oeffnen1 = nullptr;
    QMenu* file = nullptr;
    QLineEdit* edit = nullptr;

    SampleWindow()
    {
        setWindowTitle(QStringLiteral("Konfiguration"));
        auto* central = new QWidget;
        auto* l = new QVBoxLayout(central);
        Label1 = new QLabel(QStringLiteral("Geräteauswahl"));
        BtnLesen = new QPushButton(QStringLiteral("Lesen"));
        BtnLesen->setToolTip(QStringLiteral("Liest die Konfiguration"));
        CB_Out = new QComboBox;
        CB_Out->addItems({QStringLiteral("0..20mA"), QStringLiteral("4..20mA")});
        CB_Filled = new QComboBox;
        CB_Filled->addItems({QStringLiteral("LF"), QStringLiteral("Temperatur")});
        value = new QLabel(QStringLiteral("n/a"));
        Pages = new QTabWidget;
        TabSheet1 = new QWidget;
        second = new QWidget;
        Pages->addTab(TabSheet1, QStringLiteral("Einstellungen"));
        Pages->addTab(second, QStringLiteral("Temperatur"));
        auto* sheet = new QVBoxLayout(TabSheet1);
        outer = new QGroupBox(QStringLiteral("Schaltpunkte"));
        auto* g = new QVBoxLayout(outer);
        g->addWidget(new QLabel(QStringLiteral("Sekunden")));
        g->addWidget(new QLabel(QStringLiteral("Sekunden")));
        g->addWidget(new QLabel(QStringLiteral("Einschaltverzögerung:")));
        g->addWidget(new QCheckBox(QStringLiteral("Invertiert")));
        g->addWidget(new QDoubleSpinBox);
        sheet->addWidget(outer);
        edit = new QLineEdit;
        edit->setPlaceholderText(QStringLiteral("Dateiname"));
        for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(BtnLesen), static_cast<QWidget*>(CB_Out),
                           static_cast<QWidget*>(CB_Filled), static_cast<QWidget*>(value), static_cast<QWidget*>(Pages),
                           static_cast<QWidget*>(edit)})
            l->addWidget(w);
        setCentralWidget(central);
        file = menuBar()->addMenu(QStringLiteral("Datei"));
        Oeffnen1 = file->addAction(QStringLiteral("Öffnen"));
        file->addSeparator();
        statusBar()->showMessage(QStringLiteral("USB Getrennt"));
        statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Configname")));

        // Only these controls take their member names. The others, such as outer and the nested
        // labels, get names built from their texts. The key test expects outer to end up as
        // "TabSheet1_Schaltpunkte".
        i18n::nameObjects({KONFIG_NAMED(Label1), KONFIG_NAMED(BtnLesen), KONFIG_NAMED(CB_Out),
                           KONFIG_NAMED(CB_Filled), KONFIG_NAMED(Pages), KONFIG_NAMED(TabSheet1),
                           KONFIG_NAMED(Oeffnen1)});
        // The second list names controls whose texts are left out of the register. CB_Filled's
        // items and value's text get no keys and keep their German text when the language changes.
        i18n::registerWindow(this, {CB_Filled, value});
    }

protected:
    // Installing or removing a translator makes Qt deliver LanguageChange to the window.
    // Forwarding it to retranslateWindow is what makes the window follow the language. The base
    // call keeps QMainWindow's own handling.
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            i18n::retranslateWindow(this);
        QMainWindow::changeEvent(event);
    }
};

namespace {

// Folds the register's texts into a key-to-German map, so one EXPECT_EQ compares the whole set and
// a failure prints every key through PrintTo.
QMap<QString, QString> germanByKey(const QWidget* w)
{
    QMap<QString, QString> m;
    for (const auto& t : i18n::windowTexts(w))
        m[t.key] = t.german;
    return m;
}

/* A translator with an English text for every key of a window ("EN:" before the German text). */
std::unique_ptr<i18n::PoTranslator> english(const QWidget* w)
{
    // Each key's German text is the source, and the same text with "EN:" in front is the
    // translation. This lets a test check any text after a switch without listing translations.
    i18n::PoCatalog c;
    for (const auto& t : i18n::windowTexts(w))
        c.entries[t.key.toStdString()] = {t.german.toStdString(), "EN:" + t.german.toStdString()};
    return std::make_unique<i18n::PoTranslator>(c, "en", QString());
}

// Either pointer may be null. The old translator is removed before the new one is installed, so
// only one serves lookups. Qt posts LanguageChange rather than sending it, so sendPostedEvents
// delivers it now; without that call, no window would retranslate before the test checks it.
void switchTo(i18n::PoTranslator* on, i18n::PoTranslator* off)
{
    if (off)
        QCoreApplication::removeTranslator(off);
    if (on)
        QCoreApplication::installTranslator(on);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// Keys read window class, control name, property, all lower case. Unnamed controls take their name
// from their text, under the nearest named tab sheet or tab widget. A repeated "Sekunden" gets
// "_2", "ö" becomes "oe", and the placeholder's key comes from its own text.
TEST(WindowTexts, EveryLayoutTextGetsAKeyOfWindowClassControlAndProperty)
{
    SampleWindow w;
    const QMap<QString, QString> expected = {
        {"samplewindow.caption", "Konfiguration"},
        {"samplewindow.label1.caption", "Geräteauswahl"},
        {"samplewindow.btnlesen.caption", "Lesen"},
        {"samplewindow.btnlesen.hint", "Liest die Konfiguration"},
        {"samplewindow.cb_out.items[0]", "0..20mA"},
        {"samplewindow.cb_out.items[1]", "4..20mA"},
        {"samplewindow.tabsheet1.caption", "Einstellungen"},
        {"samplewindow.pages_temperatur.caption", "Temperatur"},
        {"samplewindow.tabsheet1_schaltpunkte.caption", "Schaltpunkte"},
        {"samplewindow.tabsheet1_sekunden.caption", "Sekunden"},
        {"samplewindow.tabsheet1_sekunden_2.caption", "Sekunden"},
        {"samplewindow.tabsheet1_einschaltverzoegerung.caption", "Einschaltverzögerung:"},
        {"samplewindow.tabsheet1_invertiert.caption", "Invertiert"},
        {"samplewindow.dateiname.placeholder", "Dateiname"},
        {"samplewindow.datei.caption", "Datei"},
        {"samplewindow.oeffnen1.caption", "Öffnen"},
    };
    // The map also holds no entries for the controls passed to registerWindow, the status bar
    // message, the permanent status label, the spin box or the menu separator.
    EXPECT_EQ(germanByKey(&w), expected) << "kept controls, status bar and spin box parts have no keys";
    EXPECT_EQ(w.outer->objectName(), "TabSheet1_Schaltpunkte");
    EXPECT_EQ(i18n::windowKey(&w, "BtnLesen", "caption"), "samplewindow.btnlesen.caption");
    // An empty control name yields the key of the window itself.
    EXPECT_EQ(i18n::windowKey(&w, {}, "caption"), "samplewindow.caption");
}

TEST(WindowTexts, SwitchingReplacesEveryTextAndBackAgain)
{
    SampleWindow w;
    const auto en = english(&w);
    switchTo(en.get(), nullptr);
    // Every registered text, not just a sample, must show its "EN:" form after the switch.
    for (const auto& t : i18n::windowTexts(&w))
        EXPECT_EQ(t.current, "EN:" + t.german) << t.key.toStdString();
    // Tab 1 is the page named "second", which was not named by the program; it is keyed through
    // the tab widget as pages_temperatur.
    EXPECT_EQ(w.Pages->tabText(1), "EN:Temperatur");
    EXPECT_EQ(w.CB_Filled->itemText(1), "Temperatur") << "kept";
    EXPECT_EQ(w.value->text(), "n/a") << "kept";
    // The combo's items are replaced, but the selected index, 0 here, must survive the
    // replacement.
    EXPECT_EQ(w.CB_Out->currentIndex(), 0) << "items change, the selection stays";

    switchTo(nullptr, en.get());
    for (const auto& t : i18n::windowTexts(&w))
        EXPECT_EQ(t.current, t.german) << t.key.toStdString();
}

// A text the program changes, whether before or after a switch, stays as the program set it in
// both directions. The register tells it apart from the German or English text it last wrote
// itself.
TEST(WindowTexts, ATextTheProgramSetStaysInEitherLanguage)
{
    SampleWindow w;
    const auto en = english(&w);
    w.Label1->setText(QStringLiteral("KRT-LED"));
    switchTo(en.get(), nullptr);
    EXPECT_EQ(w.Label1->text(), "KRT-LED");
    EXPECT_EQ(w.BtnLesen->text(), "EN:Lesen");
    w.BtnLesen->setText(QStringLiteral("100µS"));
    switchTo(nullptr, en.get());
    EXPECT_EQ(w.BtnLesen->text(), "100µS");
    EXPECT_EQ(w.Label1->text(), "KRT-LED");
}

TEST(WindowTexts, AWindowCreatedAfterTheSwitchStartsInTheLanguage)
{
    std::unique_ptr<i18n::PoTranslator> en;
    {
        // The probe window exists only to collect the keys for the catalog. It is destroyed before
        // the switch, so only w below is tested.
        SampleWindow probe;
        en = english(&probe);
    }
    switchTo(en.get(), nullptr);
    // w is built while the English translator is already installed. No LanguageChange reaches it
    // afterwards, yet it must show English from its construction on.
    SampleWindow w;
    EXPECT_EQ(w.windowTitle(), "EN:Konfiguration");
    EXPECT_EQ(w.file->title(), "EN:Datei");
    EXPECT_EQ(w.Oeffnen1->text(), "EN:Öffnen");
    // Whatever is displayed, the register still holds the German source for each key.
    EXPECT_EQ(germanByKey(&w).value("samplewindow.caption"), "Konfiguration") << "the German text stays the key's";
    switchTo(nullptr, en.get());
    EXPECT_EQ(w.windowTitle(), "Konfiguration");
}

TEST(WindowTexts, ATranslationWrittenForAnotherGermanTextIsNotUsed)
{
    SampleWindow w;
    i18n::PoCatalog c;
    // The catalog's German text has a trailing space, so it does not match "Lesen" and the button
    // stays German. Label1's entry matches exactly and is translated.
    c.entries["samplewindow.btnlesen.caption"] = {"Lesen ", "Read"};
    c.entries["samplewindow.label1.caption"] = {"Geräteauswahl", "Device selection"};
    i18n::PoTranslator t(c, "en", {});
    switchTo(&t, nullptr);
    EXPECT_EQ(w.BtnLesen->text(), "Lesen");
    EXPECT_EQ(w.Label1->text(), "Device selection");
    // The translator lives on the stack, so it must leave Qt's list before the test returns.
    switchTo(nullptr, &t);
}

TEST(WindowTexts, ADestroyedWindowLeavesTheRegister)
{
    // Counts are compared relative to before, because other tests may leave windows registered.
    const auto before = i18n::registeredWindows().size();
    {
        SampleWindow w;
        EXPECT_EQ(i18n::registeredWindows().size(), before + 1);
        EXPECT_FALSE(i18n::registeredWindowKeys().empty());
    }
    EXPECT_EQ(i18n::registeredWindows().size(), before);
}

TEST(WindowTexts, NamesFromTexts)
{
    EXPECT_EQ(i18n::nameFromText("Einschaltverzögerung:"), "Einschaltverzoegerung");
    EXPECT_EQ(i18n::nameFromText("alle Leitwertangaben pro cm"), "alle_Leitwertangaben_pro_cm");
    EXPECT_EQ(i18n::nameFromText("Größe Ä Ö Ü"), "Groesse_Ae_Oe_Ue");
    // The degree sign is dropped, and letters with accents lose the accent ("é" gives "e") rather
    // than the whole character.
    EXPECT_EQ(i18n::nameFromText("25°"), "25");
    EXPECT_EQ(i18n::nameFromText("Café"), "Cafe");
    // A text with no letters or digits gives an empty name.
    EXPECT_EQ(i18n::nameFromText("%"), "");
    // Names are cut to 40 characters: 60 x's give 40.
    EXPECT_EQ(i18n::nameFromText(QString(60, QLatin1Char('x'))).size(), 40);
}

} // namespace

#include "test_windowtexts.moc"
