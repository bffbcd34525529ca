// Languages with the program's windows: the language list, switching every open window, the restart
// message, unusable catalogs, the shipped catalogs and the template, and a journey through the main loop.
#include "support/DiskFiles.h"
#include "support/CaseNames.h"
#include "AppFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <qcustomplot.h>
#include <functional>

#include "base/Language.h"
#include "base/Texts.h"
#include "base/Version.h"
#include "config/DeviceTypes.h"
#include "ui/SimulatorPanel.h"
#include "ui/TLogForm.h"
#include "i18n/PoCatalog.h"
#include "i18n/PoWriter.h"
#include "i18n/WindowTexts.h"
#include "ui/TKommunikationForm.h"
#include "ui/TAbgleichForms.h"
#include "ui/TMainForm.h"
#include "ui/ReportWindow.h"
#include "report/Variables.h"
#include "report/engine/ReportDesigner.h"
#include "report/engine/ReportPreview.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QAction>

namespace {

using testfiles::readFile;
using testfiles::writeFile;
// The folder named by KONFIG_LANGUAGES holds the shipped catalogs, their flags and the template,
// and is the language source of every test unless it sets its own.
const QString kShipped = QStringLiteral(KONFIG_LANGUAGES);

QString utf8(const std::string& s) { return QString::fromStdString(s); }

/* The shipped catalog of a language: key -> translation. */
std::map<std::string, i18n::PoEntry> shippedCatalog(const char* language)
{
    // A failed read is recorded as a failure but the test goes on with whatever entries were read,
    // so a later at() on a missing key throws and fails that test too.
    const auto read = i18n::readPoFile((kShipped + "/konfigsoftware." + language + ".po").toStdString());
    EXPECT_TRUE(read.ok()) << read.error;
    return read.catalog.entries;
}

// Writes what a previous run would have left in QSettings, so the next create() starts from it;
// lang is the index of an entry in the language list.
void storeSettings(int lang, int last)
{
    QSettings s(settings::kOrganisation, settings::kApplication);
    s.setValue(settings::kLang, lang);
    s.setValue(settings::kLast, last);
}

/* The user picks an entry of the language list. */
void choose(int entry)
{
    // setCurrentIndex alone does not emit activated, which is what a user's pick emits; setting
    // the index first lets the handler read the new entry.
    IntroForm->Sprachwahl->setCurrentIndex(entry);
    emit IntroForm->Sprachwahl->activated(entry);
}

int entryOf(const QString& code)
{
    // Matches the code plus " - " at the start of an entry, so "en" finds "en - English"; -1 means
    // no entry for that code.
    for (int i = 0; i < IntroForm->Sprachwahl->count(); ++i)
        if (IntroForm->Sprachwahl->itemText(i).startsWith(code + " - "))
            return i;
    return -1;
}

QList<QWidget*> programWindows()
{
    // The six windows whose texts a language switch has to reach, in the order the checks walk
    // them.
    return {IntroForm, MainForm, LogForm, KommunikationForm, AbgleichZKForm, AbgleichTempForm};
}

/* Every text a person can read in a window: captions, titles, tabs, list items, menus, status panels,
   chart axes and legends. */
QStringList shownTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (QObject* o : window->findChildren<QObject*>()) {
        if (auto* l = qobject_cast<QLabel*>(o))
            texts << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            texts << b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            texts << g->title();
        else if (auto* t = qobject_cast<QTabWidget*>(o)) {
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i);
        } else if (auto* c = qobject_cast<QComboBox*>(o)) {
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        } else if (auto* m = qobject_cast<QMenu*>(o)) {
            texts << m->title();
            for (QAction* a : m->actions())
                texts << a->text();
        } else if (auto* p = qobject_cast<QCustomPlot*>(o)) {
            // The secondary y axis is read as well, since a chart may label it even when unused.
            texts << p->xAxis->label() << p->yAxis->label() << p->yAxis2->label();
            for (int i = 0; i < p->legend->itemCount(); ++i)
                if (auto* item = qobject_cast<QCPPlottableLegendItem*>(p->legend->item(i)))
                    texts << item->plottable()->name();
        }
    }
    // Empty captions are dropped so they never count as untranslated text.
    texts.removeAll(QString());
    return texts;
}

class Languages : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Every test starts with the shipped folder and the file stem "konfigsoftware" as its
        // language source.
        setLanguageSource({kShipped, QStringLiteral("konfigsoftware")});
    }
    void TearDown() override
    {
        // The language is reset and the source cleared after the fixture's own teardown, so the
        // next test starts in German with no folder left over from this one.
        AppFixture::TearDown();
        ResetLanguage();
        setLanguageSource({});
    }
};

TEST_F(Languages, ListShowsOneEntryPerFileWithItsFlagOrTheFallback)
{
    QTemporaryDir dir;
    // Only the two shipped catalogs and two flags are copied; the pt_BR catalog in a subfolder
    // must still be found and listed by its language "pt", and other.fr.po must be skipped because
    // its stem differs.
    for (const char* f : {"konfigsoftware.de.po", "konfigsoftware.en.po", "de.bmp", "yy.bmp"})
        QFile::copy(kShipped + "/" + f, dir.path() + "/" + f);
    writeFile(dir.path() + "/regional/konfigsoftware.pt_BR.po", readFile(kShipped + "/konfigsoftware.de.po"));
    writeFile(dir.path() + "/other.fr.po", "x");
    setLanguageSource({dir.path(), QStringLiteral("konfigsoftware")});
    create();

    const QStringList entries{"de - German", "en - English", "pt - Portuguese"};
    ASSERT_EQ(IntroForm->Sprachwahl->count(), entries.size());
    for (int i = 0; i < entries.size(); ++i)
        EXPECT_EQ(IntroForm->Sprachwahl->itemText(i), entries[i]);
    ASSERT_EQ(IntroForm->ImageList1.size(), 3);
    // Both pictures are converted to RGB32 so the comparison checks pixels, not the image format
    // of the icon or the file.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage de = QImage(kShipped + "/de.bmp").convertToFormat(QImage::Format_RGB32);
    const QImage yy = QImage(kShipped + "/yy.bmp").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(de.isNull());
    EXPECT_EQ(de.size(), QSize(16, 16));
    EXPECT_EQ(picture(IntroForm->Sprachwahl->itemIcon(0)), de);
    // Without an en.bmp the entry takes yy.bmp as its flag, as does pt.
    EXPECT_EQ(picture(IntroForm->Sprachwahl->itemIcon(1)), yy) << "no en.bmp in this folder";
    EXPECT_EQ(picture(IntroForm->Sprachwahl->itemIcon(2)), yy);
    EXPECT_EQ(IntroForm->Sprachwahl->currentIndex(), 0) << "the first entry at a first start";
}

TEST_F(Languages, NoTranslationFilesLeaveGermanAndTheStoredIndexAlone)
{
    QTemporaryDir empty;
    setLanguageSource({empty.path(), QStringLiteral("konfigsoftware")});
    // Stores entry 3 although no catalog exists; it must survive closing, not be overwritten with
    // -1 or 0.
    storeSettings(3, 0);
    create();
    EXPECT_EQ(IntroForm->Sprachwahl->count(), 0);
    EXPECT_EQ(IntroForm->Sprachwahl->currentIndex(), -1);
    EXPECT_EQ(MainForm->BtnLesen->text(), "&Lesen");
    EXPECT_EQ(IntroForm->windowTitle(), "Konfigurationssoftware KRT-TQ47  v." + GetFileVersion());
    IntroForm->close();
    EXPECT_EQ(settings::read().lang, 3);
}

TEST_F(Languages, TheStoredChoiceIsAppliedAtStartWithoutTheRestartMessage)
{
    // Entry 1 is "en - English", since the list holds de before en.
    storeSettings(1, 5);
    create();
    EXPECT_EQ(IntroForm->Sprachwahl->currentText(), "en - English");
    // The restart message belongs to a user's change only, not to applying the stored choice.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(IntroForm->Label1->text(), "Device selection");
    EXPECT_EQ(MainForm->BtnLesen->text(), "&Read") << "a window created after the choice starts in it";
    EXPECT_EQ(LogForm->Button1->text(), "Clear");
    EXPECT_EQ(KommunikationForm->ResendButton->text(), "Send again");
    EXPECT_EQ(MainForm->CB_relias_quelle->itemText(1), "Temperature");
    EXPECT_EQ(IntroForm->windowTitle(), "Configuration software KRT-TQ47  v." + GetFileVersion());
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentText(), "TQ47 / TQRB58");
}

TEST_F(Languages, AUsersChangeShowsTheRestartMessageOnceAndKeepsTheDevice)
{
    create();
    ASSERT_EQ(IntroForm->Sprachwahl->count(), 2);
    // The device is picked and its change handler called by hand, so the test can show that a
    // language switch keeps both the list entry and SelectedDeviceCode.
    IntroForm->CB_Gereateauswahl->setCurrentIndex(6);
    IntroForm->CB_GereateauswahlChange();
    ASSERT_TRUE(messages.isEmpty());

    choose(entryOf("en"));
    // Exactly one message per switch: after English one, after German the second.
    EXPECT_EQ(messages, QStringList{"The language has been changed. Every window shows it already; no restart is needed."});
    EXPECT_EQ(IntroForm->CB_Gereateauswahl->currentIndex(), 6);
    EXPECT_EQ(SelectedDeviceCode, 10);
    EXPECT_EQ(IntroForm->Lang, 1);
    EXPECT_EQ(IntroForm->windowTitle(), "Configuration software KRT-TQ47  v." + GetFileVersion());
    EXPECT_EQ(IntroForm->VersionLabel->text(), "Version: " + GetFileVersion());

    choose(entryOf("de"));
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last(), "Die Sprache wurde geändert. Alle Fenster zeigen sie schon, ein Neustart ist nicht nötig.");
    // Closing the start window stores the language in force, here entry 0.
    IntroForm->close();
    EXPECT_EQ(settings::read().lang, 0);
}

TEST_F(Languages, EveryOpenWindowSwitchesToEnglishAndBack)
{
    create();
    LogForm->addSimulatorPanel(simulator());
    // The state below puts dynamic texts on screen, such as the relay scale label, the
    // communication window's caption and the USB panel of the status bar, so the switch is checked
    // on texts set at run time too.
    start(1);
    MainForm->CB_relais_funktion->setCurrentIndex(1);
    MainForm->ApplyMeasuringRange();
    for (QWidget* w : programWindows())
        w->show();
    KommunikationForm->StartCommunication(rs(Rs::leseconfig));
    IntroForm->EasyHID1ConnectionEvent(false);
    // Lets queued updates from the communication start and the disconnect event land before the
    // switch.
    QCoreApplication::processEvents();

    const auto en = shippedCatalog("en");
    choose(entryOf("en"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes") << "Qt's own texts follow";

    for (Rs id : translatableTexts())
        EXPECT_EQ(rs(id), utf8(en.at(translationKey(id).toStdString()).msgstr)) << translationKey(id).toStdString();
    for (QWidget* w : programWindows()) {
        ASSERT_FALSE(i18n::windowTexts(w).isEmpty()) << w->metaObject()->className();
        for (const auto& t : i18n::windowTexts(w)) {
            // The start window writes the device type into this caption, so it never equals a
            // catalog entry.
            if (t.key == "tmainform.caption")
                continue; // the start window gave it the device type
            const auto entry = en.find(t.key.toStdString());
            ASSERT_NE(entry, en.end()) << t.key.toStdString();
            EXPECT_EQ(t.current, utf8(entry->second.msgstr)) << t.key.toStdString();
        }
    }
    EXPECT_EQ(MainForm->windowTitle(), "Configuration - KRT-LED[*]");
    EXPECT_EQ(MainForm->LabelRelaisScale->text(), QString::fromUtf8("0 to 100µS  corresponds to 0 to 100Hz"));
    EXPECT_EQ(MainForm->LabelAnalogScale->text(), QString::fromUtf8("0 to 100°C"));
    EXPECT_EQ(MainForm->CB_relais_funktion->currentIndex(), 1);
    EXPECT_EQ(KommunikationForm->Label1->text(), "Reading configuration");
    EXPECT_EQ(IntroForm->StatusBar1->panelText(0), "USB disconnected");
    EXPECT_EQ(LogForm->SimPanel->BtnPlug->text(), "Unplug");
    // Clicking twice shows the other caption and then puts the panel back as it was.
    LogForm->SimPanel->BtnPlug->click();
    EXPECT_EQ(LogForm->SimPanel->BtnPlug->text(), "Plug in") << "the other caption is English too";
    LogForm->SimPanel->BtnPlug->click();

    /* No German left: device names and the fixed texts of the device and the log are no translations. */
    QSet<QString> germanOnly;
    // Only German texts whose English differs are collected, so a word spelled alike in both
    // languages is never flagged.
    for (const auto& k : ProgramKeyTable()) {
        const auto entry = en.find(k.key);
        if (entry != en.end() && entry->second.msgstr != k.german)
            germanOnly.insert(utf8(k.german));
    }
    QSet<QString> fixed;
    // Device list texts are the same in every language and are skipped below.
    for (const auto& d : config::kDeviceTypes)
        fixed.insert(QString::fromUtf8(d.listText.data(), static_cast<qsizetype>(d.listText.size())));
    for (QWidget* w : programWindows()) {
        for (const QString& text : shownTexts(w)) {
            if (fixed.contains(text))
                continue;
            EXPECT_FALSE(germanOnly.contains(text)) << w->metaObject()->className() << ": " << text.toStdString();
            // Besides German-only texts, any umlaut or sharp s and three German words known to
            // appear in scale and title texts count as German left behind.
            EXPECT_FALSE(text.contains(QRegularExpression(QString::fromUtf8("[äöüÄÖÜß]")))) << text.toStdString();
            EXPECT_FALSE(text.contains(" bis ") || text.contains("entsprechen") || text.contains("Konfiguration"))
                << text.toStdString();
        }
    }

    choose(entryOf("de"));
    // Qt's own dialog texts switch back with the program.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Ja");
    for (Rs id : translatableTexts())
        EXPECT_EQ(rs(id), QString::fromUtf8(textRow(textId(id)).german)) << translationKey(id).toStdString();
    for (QWidget* w : programWindows())
        for (const auto& t : i18n::windowTexts(w))
            if (t.key != "tmainform.caption") {
                EXPECT_EQ(t.current, t.german) << t.key.toStdString();
            }
    EXPECT_EQ(MainForm->windowTitle(), "Konfiguration - KRT-LED[*]");
    EXPECT_EQ(MainForm->LabelRelaisScale->text(), QString::fromUtf8("0 bis 100µS  entsprechen 0 bis 100Hz"));
    EXPECT_EQ(KommunikationForm->Label1->text(), "Lese Konfiguration");
    EXPECT_EQ(IntroForm->StatusBar1->panelText(0), "USB Getrennt");
    EXPECT_EQ(LogForm->SimPanel->BtnPlug->text(), "Ausstecken");
}

TEST_F(Languages, AnUnusableCatalogChangesNothing)
{
    QTemporaryDir dir;
    QFile::copy(kShipped + "/konfigsoftware.de.po", dir.path() + "/konfigsoftware.de.po");
    QByteArray broken = readFile(kShipped + "/konfigsoftware.en.po");
    // Dropping one closing quote makes the file unreadable; the test then checks that not even the
    // readable entries before or after it are used.
    broken.replace("msgstr \"&Read\"", "msgstr \"&Read");
    writeFile(dir.path() + "/konfigsoftware.en.po", broken);
    setLanguageSource({dir.path(), QStringLiteral("konfigsoftware")});
    create();
    ASSERT_EQ(IntroForm->Sprachwahl->count(), 2);

    choose(1);
    EXPECT_TRUE(messages.isEmpty()) << "nothing changed, so no restart message";
    EXPECT_EQ(MainForm->BtnLesen->text(), "&Lesen");
    EXPECT_EQ(MainForm->BtnSchreiben->text(), "&Schreiben") << "no part of the file is used";
    EXPECT_EQ(rs(Rs::usb_verbunden), "USB Verbunden");
    // The list returns to entry 0 and Lang stays 0, so the shown entry never claims a language
    // that failed to load.
    EXPECT_EQ(IntroForm->Sprachwahl->currentIndex(), 0) << "the list shows the language in force";
    EXPECT_EQ(IntroForm->Lang, 0);
    // The log must name the rejected file with its full path.
    ASSERT_GE(IntroForm->MemoLog->lineCount(), 1);
    EXPECT_TRUE(IntroForm->MemoLog->text().contains(dir.path() + "/konfigsoftware.en.po"))
        << IntroForm->MemoLog->text().toStdString();
}

TEST_F(Languages, AnUnusableStoredChoiceStartsInGerman)
{
    QTemporaryDir dir;
    // The only catalog is unreadable, so the stored choice cannot be applied at start: no entry is
    // selected, texts stay German and no message appears.
    writeFile(dir.path() + "/konfigsoftware.en.po", "msgid \"x\nmsgstr\n");
    setLanguageSource({dir.path(), QStringLiteral("konfigsoftware")});
    storeSettings(0, 0);
    create();
    EXPECT_EQ(IntroForm->Sprachwahl->currentIndex(), -1);
    EXPECT_EQ(IntroForm->Label1->text(), QString::fromUtf8("Geräteauswahl"));
    EXPECT_TRUE(messages.isEmpty());
    IntroForm->close();
    EXPECT_EQ(settings::read().lang, 0);
}

TEST_F(Languages, EachCatalogIsReadOnceAcrossLanguageSwitches)
{
    // A fresh folder matters because reads are counted per path; a path read by an earlier test
    // would not be read again.
    QTemporaryDir dir; // paths of its own, which no earlier test has read
    for (const char* f : {"konfigsoftware.de.po", "konfigsoftware.en.po"})
        QFile::copy(kShipped + "/" + f, dir.path() + "/" + f);
    setLanguageSource({dir.path(), QStringLiteral("konfigsoftware")});
    const std::size_t before = i18n::poFilesRead();
    create();
    for (int round = 0; round < 2; ++round) {
        choose(entryOf("en"));
        EXPECT_EQ(MainForm->BtnLesen->text(), "&Read");
        choose(entryOf("de"));
        EXPECT_EQ(MainForm->BtnLesen->text(), "&Lesen");
    }
    // Four switches over two rounds must still read just two files, so a catalog read once is kept
    // and reused.
    EXPECT_EQ(i18n::poFilesRead() - before, 2U) << "each file once: German at the start, English at the first switch";
}

/* Catalogs far beyond any real one: the program starts at once in the language in force and logs the
   file as it logs any unusable catalog. */
struct OversizedCatalog {
    // Used as the suffix of the test name.
    const char* name;
    // Built only when the test runs, so the large files are not held in memory for the whole run.
    std::function<QByteArray()> content;
    // A fragment the log must contain, naming the bound the file broke.
    const char* why;
};

// Languages supplies the language source and teardown, WithParamInterface the file under test.
class OversizedCatalogs : public Languages, public ::testing::WithParamInterface<OversizedCatalog> {};

TEST_P(OversizedCatalogs, AreNotUsedAndTheProgramStartsInTheLanguageInForce)
{
    QTemporaryDir dir;
    QFile::copy(kShipped + "/konfigsoftware.de.po", dir.path() + "/konfigsoftware.de.po");
    writeFile(dir.path() + "/konfigsoftware.en.po", GetParam().content());
    setLanguageSource({dir.path(), QStringLiteral("konfigsoftware")});
    // Entry 1 is the English catalog, so the start itself tries to load the oversized file.
    storeSettings(1, 0);
    QElapsedTimer clock;
    clock.start();
    create();
    // A start that parsed the whole file could take far longer; ten seconds only catches that, not
    // normal speed.
    EXPECT_LT(clock.elapsed(), 10000) << "generous bound for a start";
    EXPECT_EQ(IntroForm->Label1->text(), QString::fromUtf8("Geräteauswahl"));
    EXPECT_EQ(MainForm->BtnLesen->text(), "&Lesen");
    EXPECT_TRUE(messages.isEmpty());
    const QString log = IntroForm->MemoLog->text();
    // The log line names the language code and the full path of the file that was not loaded.
    EXPECT_TRUE(log.contains(QStringLiteral("Übersetzung \"en\" nicht geladen, die Texte bleiben: ") + dir.path()
                             + "/konfigsoftware.en.po"))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().why))) << log.toStdString();
}

// A PO header entry: empty msgid, and a msgstr declaring UTF-8, so the size is the only thing
// wrong with each file.
const QByteArray kHeader = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

INSTANTIATE_TEST_SUITE_P(
    Files, OversizedCatalogs,
    ::testing::Values(
        OversizedCatalog{"OneButtonTranslatedTo50MB",
                         [] {
                             // One translation of 50 × 1024 × 1024 = 52428800 bytes makes the file
                             // over 4 MiB on its own.
                             return kHeader + "msgctxt \"tmainform.btnlesen.caption\"\nmsgid \"&Lesen\"\nmsgstr \""
                                    + QByteArray(50 * 1024 * 1024, 'x') + "\"\n";
                         },
                         "4 MiB"},
        OversizedCatalog{"FiftyMegabytesOfEntries",
                         [] {
                             QByteArray out = kHeader;
                             // Each entry is about 95 bytes, so 587000 of them come to more than
                             // 50 MiB, though no single text is long.
                             for (int i = 0; i < 587000; ++i)
                                 out += "msgctxt \"tmainform.label" + QByteArray::number(i)
                                        + ".caption\"\nmsgid \"Einschaltpunkt\"\nmsgstr \"Switch-on point xxxxx\"\n\n";
                             return out;
                         },
                         "4 MiB"},
        OversizedCatalog{"OneButtonTranslatedTo5kB",
                         [] {
                             // A 5000-byte file stays far below 4 MiB, yet its one text exceeds
                             // 4096 bytes, so this bound must be reported by itself.
                             return kHeader + "msgctxt \"tmainform.btnlesen.caption\"\nmsgid \"&Lesen\"\nmsgstr \""
                                    + QByteArray(5000, 'x') + "\"\n";
                         },
                         "4096 Bytes"}),
    [](const ::testing::TestParamInfo<OversizedCatalog>& c) { return std::string(c.param.name); });

TEST_F(Languages, KeysTheProgramDoesNotKnowAreLoggedAndTheOthersUsed)
{
    QTemporaryDir dir;
    const std::string header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    writeFile(dir.path() + "/konfigsoftware.en.po",
              QByteArray::fromStdString(header +
                                        "msgctxt \"unit_qz_helper.rsquellelf\"\nmsgid \"LF\"\nmsgstr \"Conductivity\"\n\n"
                                        "msgctxt \"tmainform.btnlesen.caption\"\nmsgid \"&Lesen\"\nmsgstr \"&Read\"\n\n"
                                        "msgctxt \"tmainform.btnschreiben.caption\"\nmsgid \"Schreib\"\nmsgstr \"Write\"\n\n"
                                        "msgctxt \"unit_qz_helper.rsgibtsnicht\"\nmsgid \"x\"\nmsgstr \"y\"\n\n"
                                        "msgctxt \"tmainform.nirgends.caption\"\nmsgid \"x\"\nmsgstr \"y\"\n\n"
                                        "msgctxt \"tberichtform.label1.caption\"\nmsgid \"x\"\nmsgstr \"y\"\n"));
    setLanguageSource({dir.path(), QStringLiteral("konfigsoftware")});
    create();
    // Cleared so the log holds only what this switch reports; entry 0 is English, as it is the
    // only catalog.
    IntroForm->MemoLog->clear();
    choose(0); // again, now that every window exists
    EXPECT_EQ(rs(Rs::quellelf), "Conductivity");
    EXPECT_EQ(MainForm->BtnLesen->text(), "&Read");
    EXPECT_EQ(MainForm->BtnSchreiben->text(), "&Schreiben") << "written for another German text";
    EXPECT_EQ(MainForm->BtnDrucken->text(), "D&rucken") << "missing keys stay German";
    const QString log = IntroForm->MemoLog->text();
    EXPECT_TRUE(log.contains("unit_qz_helper.rsgibtsnicht")) << log.toStdString();
    EXPECT_TRUE(log.contains("tmainform.nirgends.caption"));
    EXPECT_TRUE(log.contains("tmainform.btnschreiben.caption"));
    // Keys of a window not yet created can be neither used nor judged, so they are not logged as
    // unknown.
    EXPECT_FALSE(log.contains("tberichtform")) << "a window the program has not created yet is not judged";
}

TEST_F(Languages, NoCatalogLoadWarnsAboutTheSimulatorPanelWhenNotSimulating)
{
    create();
    // Without simulation the log window has no simulator panel.
    ASSERT_EQ(LogForm->SimPanel, nullptr);
    const auto without = ProgramKeyTable();
    // Switching back to English a second time shows that later loads do not warn either.
    for (const char* language : {"en", "de", "en"}) {
        IntroForm->MemoLog->clear();
        choose(entryOf(QString::fromLatin1(language)));
        const QString log = IntroForm->MemoLog->text();
        EXPECT_FALSE(log.contains(QString::fromUtf8("Schlüssel unbekannt"))) << language << ": " << log.toStdString();
        EXPECT_FALSE(log.contains(QString::fromUtf8("anderen deutschen Text"))) << language << ": " << log.toStdString();
    }
    EXPECT_EQ(LogForm->Button1->text(), "Clear");

    /* The keys known without the panel are the ones its texts get when it is there, German texts and
       order included; the panel then starts in the language in force. */
    LogForm->addSimulatorPanel(simulator());
    const auto with = ProgramKeyTable();
    // Adding the panel must not change the key table in size, order, keys or German texts.
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) {
        EXPECT_EQ(with[i].key, without[i].key) << i;
        EXPECT_EQ(with[i].german, without[i].german) << with[i].key;
    }
    // The panel was created after the switch to English and starts in English.
    EXPECT_EQ(LogForm->SimPanel->title(), "Simulated transmitter");
    EXPECT_EQ(LogForm->SimPanel->BtnPlug->text(), "Unplug");
}

TEST_F(Languages, PreviewAndDesignerFollowALanguageSwitchWhileOpen)
{
    create();
    start(1);
    // The report program folder is the parent of the language folder and is reset at the end of
    // the test.
    setReportProgramFolder(kShipped + "/..");
    report::ReportPreview* preview = BtnDruckenClick(*MainForm);
    report::ReportDesigner* designer = BtnReportEditClick(*MainForm);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(designer, nullptr);
    const int pages = preview->report().pageCount();
    struct Shown {
        const char* what;
        std::function<QString()> text;
        QString german, english;
    };
    // Each row reads its text live through a lambda, so the same table is checked before, during
    // and after the switch.
    const std::vector<Shown> table = {
        /* The report's own title was made with the report, in the language of that moment. */
        {"preview title", [&] { return preview->windowTitle(); }, "Vorschau – Konfiguration KRT-LED",
         "Preview – Konfiguration KRT-LED"},
        {"Drucken", [&] { return preview->PrintAction->text(); }, QString::fromUtf8("Drucken…"), QString::fromUtf8("Print…")},
        {"PDF", [&] { return preview->PdfAction->text(); }, QString::fromUtf8("Als PDF speichern…"),
         QString::fromUtf8("Save as PDF…")},
        {"Seitenbreite", [&] { return preview->ZoomBox->itemText(0); }, "Seitenbreite", "Page width"},
        {"von", [&] { return preview->PageCountLabel->text(); }, QStringLiteral(" von %1 ").arg(pages),
         QStringLiteral(" of %1 ").arg(pages)},
        {"Suchen", [&] { return preview->FindText->placeholderText(); }, "Suchen", "Find"},
        {"Schließen", [&] { return preview->CloseAction->text(); }, QString::fromUtf8("Schließen"), "Close"},
        {"Vergrößern", [&] { return preview->ZoomInAction->toolTip(); }, QString::fromUtf8("Vergrößern"), "Zoom in"},
        {"designer Speichern", [&] { return designer->SaveAction->text(); }, "Speichern", "Save"},
        {"designer Fett", [&] { return designer->BoldAction->toolTip(); }, "Fett", "Bold"},
        {"designer Tabelle", [&] { return designer->TableAction->text(); }, QString::fromUtf8("Tabelle einfügen…"),
         QString::fromUtf8("Insert table…")},
        {"designer title", [&] { return designer->windowTitle().section(QString::fromUtf8(" – "), 0, 0); },
         "Berichtsdesigner", "Report designer"},
    };
    for (const auto& row : table)
        EXPECT_EQ(row.text(), row.german) << row.what;
    choose(entryOf("en"));
    for (const auto& row : table)
        EXPECT_EQ(row.text(), row.english) << row.what;
    choose(entryOf("de"));
    for (const auto& row : table)
        EXPECT_EQ(row.text(), row.german) << row.what << " (back to German)";
    setReportProgramFolder({});
    delete preview;
    // Marks the designer's document unmodified before it is deleted.
    designer->Editor->document()->setModified(false);
    delete designer;
}

TEST_F(Languages, TheLoopCheckWordsOfTheReportFollowTheLanguage)
{
    create();
    start(8);
    const auto words = [] {
        // The words are read from the document on each call, so each check sees the language in
        // force at that moment.
        const report::LoopCheckTexts t = ReportInputsOf(MainForm->document()).texts.loopCheck;
        return std::vector<std::string>{t.analog1, t.analog2,  t.relay,      t.step,   t.passed,
                                        t.failed,  t.incomplete, t.notChecked, t.skipped};
    };
    const std::vector<std::string> german{"Analogausgang 1", "Analogausgang 2", "Relais", "Schritt", "bestanden",
                                          "nicht bestanden", "unvollständig", "nicht geprüft", "übersprungen"};
    EXPECT_EQ(words(), german);
    choose(entryOf("en"));
    EXPECT_EQ(words(), (std::vector<std::string>{"Analog output 1", "Analog output 2", "Relay", "step", "passed", "failed",
                                                 "incomplete", "not checked", "skipped"}));
    choose(entryOf("de"));
    EXPECT_EQ(words(), german);
}

TEST_F(Languages, AnEntryWithoutSeparatorIsReportedAndSwitchesNothing)
{
    create();
    // An entry lacking " - " cannot yield a language code, so choosing it reports a message and
    // the language stays German.
    IntroForm->Sprachwahl->addItem(QStringLiteral("en English"));
    choose(IntroForm->Sprachwahl->count() - 1);
    EXPECT_EQ(messages, QStringList{"Language items are not properly formatted"});
    EXPECT_EQ(MainForm->BtnLesen->text(), "&Lesen");
}

TEST_F(Languages, EveryKeyHasAnEnglishTranslationAndTheGermanCatalogIsTheDefaults)
{
    create();
    LogForm->addSimulatorPanel(simulator());
    const auto en = shippedCatalog("en");
    const auto de = shippedCatalog("de");
    const auto keys = ProgramKeyTable();
    std::set<std::string> known;
    for (const auto& k : keys) {
        known.insert(k.key);
        const auto e = en.find(k.key);
        ASSERT_NE(e, en.end()) << "no English for " << k.key << " (run the target pot, then translate it)";
        // The English msgid must be the program's German text, so a catalog written for an older
        // German text fails here.
        EXPECT_EQ(e->second.msgid, k.german) << k.key;
        EXPECT_FALSE(e->second.msgstr.empty()) << k.key;
        const auto d = de.find(k.key);
        ASSERT_NE(d, de.end()) << k.key;
        // The German catalog translates each key to its own German text.
        EXPECT_EQ(d->second.msgstr, k.german) << k.key;
    }
    for (const auto& [key, entry] : en)
        EXPECT_TRUE(known.count(key)) << "English for a key the program does not have: " << key;
    // Since every key was found in both catalogs, equal sizes mean neither catalog has extra
    // entries.
    EXPECT_EQ(en.size(), keys.size());
    EXPECT_EQ(de.size(), keys.size());
}

TEST_F(Languages, TheTemplateInTheTreeIsUpToDate)
{
    create();
    LogForm->addSimulatorPanel(simulator());
    const auto pot = i18n::readPoFile((kShipped + "/konfigsoftware.pot").toStdString());
    ASSERT_TRUE(pot.ok()) << pot.error;
    // The template is rebuilt from the current key table with the header of the file in the tree
    // and compared byte for byte with that file.
    const auto written = i18n::templateText(ProgramKeyTable(), pot.catalog.header);
    ASSERT_TRUE(written.ok()) << written.error;
    const std::string expected = written.text;
    EXPECT_TRUE(readFile(kShipped + "/konfigsoftware.pot").toStdString() == expected)
        << "languages/konfigsoftware.pot is out of date: run `cmake --build build --target pot`";
}

TEST_F(Languages, TemplateAndCatalogsCarryCompleteHeaders)
{
    const std::string version = "konfigsoftware " + GetFileVersion().toStdString();
    std::string creation;
    for (const char* file : {"konfigsoftware.pot", "konfigsoftware.de.po", "konfigsoftware.en.po"}) {
        const auto read = i18n::readPoFile((kShipped + "/" + file).toStdString());
        ASSERT_TRUE(read.ok()) << file << ": " << read.error;
        const std::string& h = read.catalog.header;
        // Every file must name the program version, so catalogs made for an older build fail.
        EXPECT_EQ(i18n::headerField(h, "Project-Id-Version"), version) << file << " (run the target pot)";
        for (const char* field : {"POT-Creation-Date", "PO-Revision-Date", "Last-Translator", "Language-Team",
                                  "Report-Msgid-Bugs-To", "Content-Type"})
            EXPECT_FALSE(i18n::headerField(h, field).empty()) << file << ": " << field;
        // Only the first 16 characters, date plus hours and minutes, are parsed.
        EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(i18n::headerField(h, "POT-Creation-Date")).left(16),
                                          "yyyy-MM-dd hh:mm")
                        .isValid())
            << file;
        // The first file read, the template, fixes the creation date that both catalogs must
        // carry.
        if (creation.empty())
            creation = i18n::headerField(h, "POT-Creation-Date");
        EXPECT_EQ(i18n::headerField(h, "POT-Creation-Date"), creation) << file << ": made from the template of that date";
    }
}

/* The journey a service technician makes: English chosen in the list, the restart message confirmed,
   the configuration window opened; after a restart the program is English again. */
class LanguageJourney : public Languages {
protected:
    /* Runs the main loop with the start window shown until the window is closed by the window system. */
    static void runUntilClosed(const std::function<void()>& steps)
    {
        IntroForm->show();
        // Queued, so the quit lands after the close has finished; steps run from a zero timer once
        // exec() has started the loop.
        QObject::connect(IntroForm, &TIntroForm::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        QTimer::singleShot(0, steps);
        QTimer::singleShot(20000, qApp, &QCoreApplication::quit); // a stuck journey ends the loop anyway
        QApplication::exec();
    }

    /* Confirms the next message box with its OK button, as the user does. */
    static void confirmMessageBox(QString* text)
    {
        // Armed before the action that opens the box; the box's own event loop runs the timer, so
        // the click lands while the box is open. With no box open, text is left unchanged.
        QTimer::singleShot(50, [text] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            *text = box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
    }
};

TEST_F(LanguageJourney, EnglishChosenStaysEnglishAfterARestart)
{
    // With no message sink set, messages appear as the message boxes that confirmMessageBox
    // confirms.
    setMessageSink({});
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    // Off for the journey, so closing or hiding a window cannot end exec() before the start
    // window's closed signal.
    QApplication::setQuitOnLastWindowClosed(false);
    create();
    QString shown;
    QString readButton;
    runUntilClosed([&] {
        confirmMessageBox(&shown);
        IntroForm->Sprachwahl->setFocus();
        QTest::keyClick(IntroForm->Sprachwahl, Qt::Key_Down); // "de - German" -> "en - English"
        QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton);
        readButton = MainForm->BtnLesen->text();
        // Closing through the window handle goes through the window system, as a user's close
        // does, so the closed signal fires and the loop quits.
        IntroForm->windowHandle()->close();
    });
    EXPECT_EQ(shown, "The language has been changed. Every window shows it already; no restart is needed.");
    EXPECT_EQ(readButton, "&Read");
    EXPECT_EQ(settings::read().lang, 1);

    // Destroying the windows, resetting the language and the device code, then creating again
    // plays a restart that starts only from the stored settings.
    DestroyWindows(createdWindows());
    ResetLanguage();
    SelectedDeviceCode = 0;
    create();
    shown.clear();
    QString caption;
    runUntilClosed([&] {
        confirmMessageBox(&shown);
        QTest::mouseClick(IntroForm->BitBtn1, Qt::LeftButton);
        readButton = MainForm->BtnLesen->text();
        caption = MainForm->windowTitle();
        IntroForm->windowHandle()->close();
    });
    EXPECT_TRUE(shown.isEmpty()) << "no restart message at start: " << shown.toStdString();
    EXPECT_EQ(readButton, "&Read");
    EXPECT_EQ(caption, "Configuration - KRT-LED[*]");
    // Restores the flag for the tests that follow.
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
}

} // namespace
