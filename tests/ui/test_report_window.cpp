// Reports of the configuration window: template choice with its log lines, variables from the
// controls, chart pictures, the shipped templates, PDF output, and the buttons in the main loop.
#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QDirIterator>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <qcustomplot.h>

#include "report/ReportTestSupport.h"
#include "ui/AppFixture.h"
#include "base/Texts.h"
#include "base/Version.h"
#include "ui/ReportWindow.h"
#include "report/engine/ReportDesigner.h"
#include "report/engine/DesignerDialogs.h"
#include "report/engine/ReportPreview.h"
#include "report/engine/ReportTemplate.h"
#include "charts/SwitchingCharts.h"
#include "config/LoopCheck.h"
#include "report/Variables.h"
#include "ui/TMainForm.h"

using namespace reporttest;

namespace {
// Tests the configuration window's reports. ReportTemplatePath picks a template by device code and
// language and logs five lines to the start window's memo. frReport1GetValue reads variables from
// the controls, and frReport1EnterRect turns picture views into chart images. BtnDruckenClick
// builds previews and PDFs from the shipped .lrf templates, some with loop-check records. Failures
// give messages, and the buttons are also driven through the main loop with Steps. The fixture
// points the program and user folders at temporary directories and replaces the save and print
// dialogs, so no dialog waits for input. TearDown clears both folders again.
const QString kShipped = QStringLiteral(KONFIG_REPORTS_DIR);

// Today's date in the dd.MM.yyyy form that the reports print.
QString today() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }

/* The pictures a prepared report holds, by their pixel sizes; empty views hold 1 x 1 pixel. */
std::vector<QSize> pictureSizes(const report::PreparedReport& r)
{
    // Walks every fragment of every block. Each image fragment's name is looked up as an image
    // resource of the document, so the size is that of the picture actually stored.
    std::vector<QSize> sizes;
    for (QTextBlock b = r.document().begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                sizes.push_back(r.document().resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size());
            }
    return sizes;
}

QSize printedSize(int width, int height)
{
    // Pictures are printed at 300 dpi, so a size in screen pixels is scaled by 300 / screen dpi.
    // At 96 dpi, 640 x 250 gives 2000 x 781.25, rounded to 2000 x 781.
    const double f = 300.0 / report::screenDpi();
    return {qRound(width * f), qRound(height * f)};
}

class ReportWindow : public AppFixture {
protected:
    QTemporaryDir program;   ///< stands for the program's folder
    QTemporaryDir user;      ///< stands for the user's folder of templates
    QString pdfName;

    void SetUp() override
    {
        AppFixture::SetUp();
        create();
        // The reports subfolder must exist before ship() copies templates into it.
        ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("reports")));
        setReportProgramFolder(program.path());
        setReportUserFolder(user.path());
        report::ReportUi& ui = ReportDialogs();
        // The stub returns pdfName as it is when the dialog is called, so a test sets pdfName
        // before saving.
        ui.saveFileName = [this](QWidget*, const QString&, const QString&, const QString&) { return pdfName; };
        ui.printDialog = [this](QWidget*, QPrinter& printer) {
            // The print dialog is accepted and its output goes to gedruckt.pdf in the program
            // folder, which a later test counts pages of.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(program.filePath(QStringLiteral("gedruckt.pdf")));
            return true;
        };
    }

    void TearDown() override
    {
        // Empty folders again, so later tests do not use directories removed with this fixture.
        setReportProgramFolder({});
        setReportUserFolder({});
        AppFixture::TearDown();
    }

    QString reports() const { return program.filePath(QStringLiteral("reports")); }

    /* Copies shipped templates into the program's reports folder. */
    void ship(const QStringList& names) const
    {
        for (const QString& n : names)
            ASSERT_TRUE(QFile::copy(kShipped + QLatin1Char('/') + n, reports() + QLatin1Char('/') + n)) << n.toStdString();
    }

    void shipAll() const
    {
        // Copies every .lrf file shipped, including default.lrf.
        ship(QDir(kShipped).entryList({QStringLiteral("*.lrf")}, QDir::Files));
    }

    static void selectLanguage(const QStringList& items, int selected)
    {
        QComboBox* list = IntroForm->Sprachwahl;
        // Signals are blocked while the list is refilled, so no language handler runs; an index of
        // -1 leaves nothing selected.
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(items);
        list->setCurrentIndex(selected);
    }
};

/* ---- Template choice ---- */

struct PathCase {
    const char* name;
    int code;
    QStringList languages;
    int selected;
    bool present;      ///< the family's template exists
    const char* spoken;
    const char* file;  ///< the template loaded
};

class ReportTemplatePathLog : public ReportWindow, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ReportTemplatePathLog, FiveLinesReplaceTheLog)
{
    const PathCase& c = GetParam();
    start(c.code);
    selectLanguage(c.languages, c.selected);
    const QString family = QString::fromLatin1(c.file);
    // Only when the family's template is meant to exist is a minimal one written.
    if (c.present) {
        ASSERT_TRUE(writeText(reports() + QLatin1Char('/') + family, "<html></html>"));
    }
    // Two earlier lines that the expected five must replace, not follow.
    IntroForm->MemoLog->addLine("eine frühere Zeile");
    IntroForm->MemoLog->addLine("noch eine");
    const QString dir = program.path() + QStringLiteral("/reports/");
    const QString familyName = dir + QString::fromLatin1(c.file);
    // A missing family template falls back to default.lrf in the same folder, while the All: line
    // still names the family file tried.
    const QString chosen = c.present ? familyName : dir + QStringLiteral("default.lrf");
    EXPECT_EQ(ReportTemplatePath(*MainForm), chosen);
    // The five lines in order: spoken language, folder, family file, chosen file, user folder with
    // a trailing slash.
    EXPECT_EQ(IntroForm->MemoLog->lines(),
              (QStringList{QStringLiteral("SP:") + QLatin1String(c.spoken), QStringLiteral("DIR:") + dir,
                           QStringLiteral("All:") + familyName, QStringLiteral("Alles:") + chosen,
                           QStringLiteral("Benutzer:") + user.path() + QLatin1Char('/')}));
}

const QStringList kBoth{QStringLiteral("de - German"), QStringLiteral("en - English")};

// An empty language list or no selection (-1) gives German. With EnglishMissing, the English
// family file is tried and default.lrf is used.
INSTANTIATE_TEST_SUITE_P(
    Languages, ReportTemplatePathLog,
    ::testing::Values(PathCase{"GermanOnlyDefault", 1, kBoth, 0, false, "de", "krt_lf_led_de.lrf"},
                      PathCase{"GermanPresent", 1, kBoth, 0, true, "de", "krt_lf_led_de.lrf"},
                      PathCase{"EnglishPresent", 8, kBoth, 1, true, "en", "krt_lf_2i_en.lrf"},
                      PathCase{"EnglishMissing", 3, kBoth, 1, false, "en", "krt_lf_opto_en.lrf"},
                      PathCase{"EmptyListIsGerman", 11, {}, -1, true, "de", "tq_lf_led_de.lrf"},
                      PathCase{"NothingSelectedIsGerman", 9, kBoth, -1, true, "de", "tq_lf_2i_de.lrf"}),
    [](const auto& p) { return std::string(p.param.name); });

/* ---- Variables from the controls ---- */

TEST_F(ReportWindow, VariablesFromTheControls)
{
    start(1);
    MainForm->CB_Messbereich->setCurrentIndex(9);  // "200µS"
    // The range is applied after it changes, before the values that depend on it are read.
    MainForm->ApplyMeasuringRange();
    MainForm->FloatSpinEdit_gr_max->setValue(75.25);
    MainForm->RB_TK_LIN->setChecked(true);
    MainForm->SE_TK_LIN->setValue(2.0);
    MainForm->CB_relias_quelle->setCurrentIndex(1);
    MainForm->ApplyMeasuringRange();
    // With relay source 1 the switch points print in °C. The switch-off point prints 100,0, a
    // value this test does not set.
    MainForm->FloatSpinEdit_relais_min->setValue(37.5);
    MainForm->edit_relais_verz_ein->setText(QStringLiteral("5"));
    MainForm->document().setFileName(QStringLiteral("/tmp/anlage.zav"));
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("Gereat")), QStringLiteral("KRT-LED"));
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("Filename")), QStringLiteral("/tmp/anlage.zav"));
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("Version")), QStringLiteral("V.: ") + GetFileVersion());
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("MBAW")), QStringLiteral("0..200µS"));
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("LED_gruen_max")), MainForm->FloatSpinEdit_gr_max->text() + "µS");
    // Numbers print with a decimal comma: 2.0 gives "Lin 2,0%".
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("TkNatLin")), QStringLiteral("Lin 2,0%"));
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("REL1_Funktion")),
              QStringLiteral("Schaltpunkt\r\nEinschaltpunkt: 37,5°C\r\nAusschaltpunkt: 100,0°C\r\n"
                             "Zeitverzögerung ein: 5 sec.\r\nZeitverzögerung aus: 0 sec."));
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("PIEZO_VerzEin")), QStringLiteral("8 sec."));
    MainForm->cbPiezoAktiv->setChecked(false);
    // With the piezo unchecked, Enable prints "Deaktiviert" and the delay becomes empty.
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("PIEZO_Enable")), QStringLiteral("Deaktiviert"));
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("PIEZO_VerzEin")), QString());
    // Names are case-sensitive; an unknown name gives "Var n/f:" followed by the name in quotes.
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("gereat")), QStringLiteral("Var n/f:\"gereat\""));
    setTranslatedText(QStringLiteral("unit_qz_helper.rsquellelf"), QStringLiteral("EC"));
    // rsMessart comes from the translated texts; they are reset afterwards so other tests see the
    // defaults.
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("rsMessart")), QStringLiteral("EC"));
    resetTranslatedTexts();
}

TEST_F(ReportWindow, CellConstantIsOneWithTheOneSSheet)
{
    start(1);
    MainForm->RB_ZK_01->setChecked(true);
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("ZK")), QStringLiteral("01"));
    // Code 7 shows the 1S sheet. The same ZK radio button then prints "1" instead of "01", and the
    // TK and range values come from the 1S controls.
    start(7);
    ASSERT_TRUE(MainForm->sheetVisible(MainForm->TabSheetConfig1S));
    EXPECT_TRUE(MainForm->RB_ZK_01->isChecked());
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("ZK")), QStringLiteral("1"));
    MainForm->RB_TK_LIN_1S->setChecked(true);
    MainForm->SE_TK_LIN_1S->setValue(6.0);
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("TkNatLin")), QStringLiteral("Lin 6,0%"));
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("MBAW")), QStringLiteral("0..100mS"));
}

/* ---- Chart pictures ---- */

TEST_F(ReportWindow, PictureViewsGetTheChartsTextViewsStayAlone)
{
    start(1);
    // Renders a chart the same way at a given size and scale, to compare images pixel by pixel.
    const auto render = [](QCustomPlot* plot, QSize size, double f) {
        return plot->toPixmap(size.width(), size.height(), f).toImage().convertToFormat(QImage::Format_RGB32);
    };
    report::ReportView text;
    text.memo = QStringList{QStringLiteral("Chart1")};
    text.scale = 3;
    // A view that is not a picture gets no image, even when it names a chart.
    frReport1EnterRect(*MainForm, text.memo, text);
    EXPECT_TRUE(text.image.isNull());

    report::ReportView chart2;
    chart2.picture = true;
    chart2.memo = QStringList{QStringLiteral("Chart2")};
    chart2.size = QSizeF(400, 150);
    chart2.scale = 2.5;
    frReport1EnterRect(*MainForm, chart2.memo, chart2);
    // The image is the view size times the scale: 400 x 2.5 = 1000 and 150 x 2.5 = 375.
    ASSERT_EQ(chart2.image.size(), QSize(1000, 375));
    EXPECT_EQ(chart2.image, render(MainForm->ChartTemp, QSize(400, 150), 2.5));
    // Chart2 is drawn from the temperature chart and must differ from the conductivity chart.
    EXPECT_NE(chart2.image, render(MainForm->ChartLF, QSize(400, 150), 2.5));

    report::ReportView other;
    other.picture = true;
    // "chart1" in lower case matches no chart, and a view with no memo gets nothing either.
    other.memo = QStringList{QStringLiteral("chart1")};
    other.size = QSizeF(400, 150);
    frReport1EnterRect(*MainForm, other.memo, other);
    EXPECT_TRUE(other.image.isNull());
    report::ReportView none;
    none.picture = true;
    frReport1EnterRect(*MainForm, none.memo, none);
    EXPECT_TRUE(none.image.isNull());
}

TEST_F(ReportWindow, MarkersAreEmptyAfterPrintingUntilTheNextLiveValue)
{
    ship({QStringLiteral("krt_lf_led_de.lrf")});
    start(1);
    LiveConductivity = 40000;
    LiveTemperature = 25;
    // Live values are set before the markers are drawn, so both charts have marker points.
    MainForm->DrawLiveMarkers();
    ASSERT_FALSE(MainForm->LFChart->markerPoints().empty());
    ASSERT_FALSE(MainForm->TempChart->markerPoints().empty());
    // Printing empties both charts' markers; the next live draw puts them back.
    ASSERT_NE(BtnDruckenClick(*MainForm), nullptr);
    EXPECT_TRUE(MainForm->LFChart->markerPoints().empty());
    EXPECT_TRUE(MainForm->TempChart->markerPoints().empty());
    MainForm->DrawLiveMarkers();
    EXPECT_FALSE(MainForm->LFChart->markerPoints().empty());
}

/* ---- Shipped templates ---- */

TEST_F(ReportWindow, EveryShippedTemplatePrintsEveryVariableAndBothCharts)
{
    shipAll();
    const QStringList shipped = QDir(kShipped).entryList({QStringLiteral("*.lrf")}, QDir::Files);
    // All 11 shipped files must be present, and the list is printed when the count differs.
    ASSERT_EQ(shipped.size(), 11) << shipped.join(QLatin1Char(' ')).toStdString();
    for (int code : {1, 3, 7, 8, 9, 10, 11}) {
        for (int language : {0, 1}) {
            start(code);
            selectLanguage(kBoth, language);
            report::ReportPreview* preview = BtnDruckenClick(*MainForm);
            ASSERT_NE(preview, nullptr) << code;
            const QString name = IntroForm->MemoLog->line(3);
            EXPECT_FALSE(name.endsWith(QLatin1String("/default.lrf"))) << name.toStdString();
            const QString text = preview->report().plainText();
            EXPECT_FALSE(text.contains(QLatin1String("Var n/f"))) << name.toStdString() << "\n" << text.toStdString();
            EXPECT_TRUE(text.contains(DeviceReportName(MainForm->document()))) << name.toStdString();
            EXPECT_TRUE(text.contains(today())) << name.toStdString();
            // Each report holds exactly two pictures, both 640 x 250 at printing resolution.
            EXPECT_EQ(pictureSizes(preview->report()), (std::vector<QSize>{printedSize(640, 250), printedSize(640, 250)}))
                << name.toStdString();
            EXPECT_LE(preview->report().pageCount(), 2) << name.toStdString();
            const bool english = language == 1;
            EXPECT_EQ(text.contains(QLatin1String("Commissioning record")), english) << name.toStdString();
            EXPECT_EQ(text.contains(QLatin1String("Inbetriebnahmeprotokoll")), !english) << name.toStdString();
            EXPECT_TRUE(text.contains(english ? QStringLiteral("Checked by") : QStringLiteral("Geprüft von")));
            preview->close();
        }
        /* The fallback template serves every type as well. */
        QString error;
        // default.lrf is loaded directly for each code and prepared with the window's own
        // callbacks.
        const auto fallback = report::loadTemplate(reports() + QStringLiteral("/default.lrf"), &error);
        ASSERT_TRUE(fallback) << error.toStdString();
        const auto r = report::PreparedReport::prepare(*fallback, {[](const QString& n) { return frReport1GetValue(MainForm->document(), n); },
                                                             [](const QStringList& m, report::ReportView& v) { frReport1EnterRect(*MainForm, m, v); }});
        EXPECT_FALSE(r->plainText().contains(QLatin1String("Var n/f"))) << code;
        EXPECT_EQ(pictureSizes(*r).size(), 2u);
    }
}

TEST_F(ReportWindow, PdfOfAShippedTemplateHoldsTheValuesAndTwoCharts)
{
    ship({QStringLiteral("krt_lf_led_de.lrf")});
    start(1);
    MainForm->CB_Messbereich->setCurrentIndex(9);  // "200µS"
    MainForm->ApplyMeasuringRange();
    MainForm->FloatSpinEdit_relais_min->setValue(20);
    MainForm->FloatSpinEdit_relais_max->setValue(180);
    MainForm->edit_relais_verz_aus->setText(QStringLiteral("4"));
    report::ReportPreview* preview = BtnDruckenClick(*MainForm);
    ASSERT_NE(preview, nullptr);
    // pdfName is set only now, because the save stub returns it when savePdf asks for a name.
    pdfName = program.filePath(QStringLiteral("protokoll.pdf"));
    ASSERT_TRUE(preview->savePdf());
    const QString text = pdfText(pdfName);
    for (const QString& expected :
         {QStringLiteral("Inbetriebnahmeprotokoll"), QStringLiteral("KRT-LED"), QStringLiteral("V.: ") + GetFileVersion(),
          QStringLiteral("0..200µS"), QStringLiteral("Einschaltpunkt: 20,0µS"), QStringLiteral("Ausschaltpunkt: 180,0µS"),
          QStringLiteral("Zeitverzögerung aus: 4 sec."), QStringLiteral("Aktiviert"), today(),
          QStringLiteral("Seite 2 von 2"), QStringLiteral("Unterschrift")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    const auto images = pdfImages(pdfName);
    ASSERT_EQ(images.size(), 2u);
    for (const auto& i : images)
        EXPECT_EQ(QSize(i.width, i.height), printedSize(640, 250));
    const int pages = pdfPageCount(pdfName);
    EXPECT_EQ(pages, 2);
    // The file must stay below 1 MiB per page.
    EXPECT_LT(QFileInfo(pdfName).size(), pages * 1024 * 1024);
}

/* ---- The loop check ---- */

config::LoopStep loopStep(config::TestOutput o, int n, double expected, std::optional<double> measured, double deviation,
                          config::LoopStepResult result, double tolerance, std::string reason = {})
{
    // Every step gets the same fixed time; the reason is empty unless it is given.
    return {o, n, expected, measured, deviation, result, tolerance, "2026-12-16T02:01:00+01:00", std::move(reason)};
}

/* As found: a pass, a fail and a step that could not be checked; as left: every step passed. */
config::LoopCheckRecords loopRecords()
{
    using config::LoopStepResult;
    using config::TestOutput;
    config::LoopCheck found;
    found.started = "2026-12-16T02:00:01+01:00";
    found.finished = "2026-12-16T02:04:30+01:00";
    found.complete = true;
    // The found phase: a pass, a fail at 1.25 % against 0.5 %, and an unmeasured step with reason
    // "E".
    found.steps = {loopStep(TestOutput::Analog1, 1, 4, 4.02, 0.13, LoopStepResult::Pass, 0.5),
                   loopStep(TestOutput::Analog1, 2, 10, 10.2, 1.25, LoopStepResult::Fail, 0.5),
                   loopStep(TestOutput::Analog2, 1, 4, std::nullopt, 0, LoopStepResult::NotChecked, 0.5, "E")};
    config::LoopCheck left = found;
    // The left phase is a copy of the found one with its phase, times and one relay step replaced.
    left.phase = config::LoopCheckPhase::AsLeft;
    left.started = "2026-12-16T02:30:00+01:00";
    left.finished = "2026-12-16T02:31:10+01:00";
    left.steps = {loopStep(TestOutput::Relay, 1, 100, 100.4, 0.4, LoopStepResult::Pass, 1)};
    return {found, left};
}

/* A template prepared with the window's values and the given records, as "Drucken" prepares it. */
std::unique_ptr<report::PreparedReport> preparedWith(const QString& path, const config::LoopCheckRecords& records,
                                                     bool english)
{
    QString error;
    const auto t = report::loadTemplate(path, &error);
    // EXPECT rather than ASSERT because the helper returns a value; it returns null, and the
    // caller's ASSERT then stops the test.
    EXPECT_TRUE(t) << error.toStdString();
    if (!t)
        return nullptr;
    // The inputs come from the window's document, with the given records put in place. English
    // loop-check texts are set only when English is asked for.
    report::ReportInputs in = ReportInputsOf(MainForm->document());
    in.loopChecks = records;
    if (english)
        in.texts.loopCheck = {"Analog output 1", "Analog output 2", "Relay", "step", "passed", "failed", "incomplete",
                              "not checked", "skipped"};
    auto r = report::PreparedReport::prepare(
        *t,
        {[in](const QString& n) { return QString::fromStdString(report::variableValue(n.toStdString(), in)); },
         [](const QStringList& m, report::ReportView& v) { frReport1EnterRect(*MainForm, m, v); }},
        {}, &error);
    EXPECT_TRUE(r) << error.toStdString();
    return r;
}

TEST_F(ReportWindow, TheWindowsRecordsReachTheReportAndNoneGivesDashes)
{
    start(8);
    EXPECT_TRUE(ReportInputsOf(MainForm->document()).loopChecks.empty());
    // With no records, the result prints a dash and the output prints empty; the default texts are
    // German.
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("Schleife_vor_Ergebnis")), QString::fromUtf8("—"));
    EXPECT_EQ(frReport1GetValue(MainForm->document(), QStringLiteral("Schleife_nach_Ausgang")), QString());
    EXPECT_EQ(ReportInputsOf(MainForm->document()).texts.loopCheck.notChecked, "nicht geprüft");
}

struct LoopTemplateCase {
    int code;
    const char* family;
    bool section;  ///< the template prints the loop check
};

TEST_F(ReportWindow, ShippedTemplatesPrintTheLoopCheckTableOrLeaveItOut)
{
    shipAll();
    // krt_lf_opto has no loop-check section, so none of its rows and no heading may appear.
    const std::vector<LoopTemplateCase> cases{{1, "krt_lf_led", true}, {8, "krt_lf_2i", true}, {9, "tq_lf_2i", true},
                                              {11, "tq_lf_led", true}, {3, "krt_lf_opto", false}};
    for (const LoopTemplateCase& c : cases) {
        start(c.code);
        for (const bool english : {false, true}) {
            const QString file = QString::fromLatin1(c.family) + (english ? QStringLiteral("_en.lrf") : QStringLiteral("_de.lrf"));
            const QString what = file + QStringLiteral(" with a record");
            const auto r = preparedWith(reports() + QLatin1Char('/') + file, loopRecords(), english);
            ASSERT_TRUE(r) << what.toStdString();
            const QString text = r->plainText();
            EXPECT_FALSE(text.contains(QLatin1String("Var n/f"))) << what.toStdString();
            EXPECT_LE(r->pageCount(), 3) << what.toStdString();
            // Found fails because one of its steps failed. A missing measurement prints a dash,
            // the reason goes on a note line, the +01:00 offset prints as UTC+01:00, and relay
            // values are in Hz.
            const QStringList rows =
                english ? QStringList{QString::fromUtf8("Output\tStep\tExpected\tMeasured\tDeviation\tResult\tTolerance"),
                                      QString::fromUtf8("As found: 16.12.2026 02:00:01 – 02:04:30 (UTC+01:00) – Result: failed"),
                                      QString::fromUtf8("Analog output 1\t1\t4,00 mA\t4,02 mA\t+0,13 %\tpassed\t±0,50 %"),
                                      QString::fromUtf8("Analog output 1\t2\t10,00 mA\t10,20 mA\t+1,25 %\tfailed\t±0,50 %"),
                                      QString::fromUtf8("Analog output 2\t1\t4,00 mA\t—\t—\tnot checked\t±0,50 %"),
                                      QString::fromUtf8("Analog output 2, step 1: not checked – E"),
                                      QString::fromUtf8("As left: 16.12.2026 02:30:00 – 02:31:10 (UTC+01:00) – Result: passed"),
                                      QString::fromUtf8("Relay\t1\t100,0 Hz\t100,4 Hz\t+0,4 Hz\tpassed\t±1,0 Hz")}
                        : QStringList{QString::fromUtf8("Ausgang\tSchritt\tSoll\tGemessen\tAbweichung\tBewertung\tToleranz"),
                                      QString::fromUtf8("Wie vorgefunden: 16.12.2026 02:00:01 – 02:04:30 (UTC+01:00) – Ergebnis: nicht bestanden"),
                                      QString::fromUtf8("Analogausgang 1\t1\t4,00 mA\t4,02 mA\t+0,13 %\tbestanden\t±0,50 %"),
                                      QString::fromUtf8("Analogausgang 1\t2\t10,00 mA\t10,20 mA\t+1,25 %\tnicht bestanden\t±0,50 %"),
                                      QString::fromUtf8("Analogausgang 2\t1\t4,00 mA\t—\t—\tnicht geprüft\t±0,50 %"),
                                      QString::fromUtf8("Analogausgang 2, Schritt 1: nicht geprüft – E"),
                                      QString::fromUtf8("Wie hinterlassen: 16.12.2026 02:30:00 – 02:31:10 (UTC+01:00) – Ergebnis: bestanden"),
                                      QString::fromUtf8("Relais\t1\t100,0 Hz\t100,4 Hz\t+0,4 Hz\tbestanden\t±1,0 Hz")};
            // Report lines end in CRLF, so the text is split on it to match whole rows.
            const QStringList lines = text.split(QStringLiteral("\r\n"));
            for (const QString& row : rows)
                EXPECT_EQ(lines.contains(row), c.section) << what.toStdString() << ": " << row.toStdString() << "\n"
                                                          << text.toStdString();
            EXPECT_EQ(text.contains(english ? QStringLiteral("Loop check") : QString::fromUtf8("Schleifenprüfung")), c.section)
                << what.toStdString();
        }
    }
    /* The fallback template has no loop check and prints all the same. */
    const auto fallback = preparedWith(reports() + QStringLiteral("/default.lrf"), loopRecords(), false);
    ASSERT_TRUE(fallback);
    EXPECT_FALSE(fallback->plainText().contains(QLatin1String("Var n/f")));
    EXPECT_FALSE(fallback->plainText().contains(QLatin1String("Analogausgang 1\t")));
}

TEST_F(ReportWindow, ShippedTemplateWithoutARecordShowsDashesAndAnEmptyTable)
{
    ship({QStringLiteral("krt_lf_2i_de.lrf")});
    start(8);
    report::ReportPreview* preview = BtnDruckenClick(*MainForm);
    ASSERT_NE(preview, nullptr);
    const QStringList lines = preview->report().plainText().split(QStringLiteral("\r\n"));
    // Without records, both phases print dashes, and the table keeps only its header row.
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Wie vorgefunden: — – Ergebnis: —")));
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Wie hinterlassen: — – Ergebnis: —")));
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Ausgang\tSchritt\tSoll\tGemessen\tAbweichung\tBewertung\tToleranz")));
    EXPECT_EQ(preview->report().pageCount(), 2);
    preview->close();
}

TEST_F(ReportWindow, SavedPdfIsArchivableAndNamesDeviceTypeAndDate)
{
    ship({QStringLiteral("krt_lf_2i_de.lrf")});
    start(8);
    report::ReportPreview* preview = BtnDruckenClick(*MainForm);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->PdfAction->text(), QString::fromUtf8("Als PDF speichern…"));
    pdfName = program.filePath(QStringLiteral("archiv.pdf"));
    ASSERT_TRUE(preview->savePdf());
    // pdfinfo -meta prints the XMP metadata. It must mark PDF/A-1b and hold the title, the subject
    // with today's date and the creator tool.
    const QString meta = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdfName});
    for (const QString& expected :
         {QStringLiteral("<pdfaid:part>1</pdfaid:part>"), QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>"),
          QStringLiteral(">Konfiguration KRT-2x Analog</rdf:li>"), QStringLiteral(">KRT-2x Analog, ") + today() + QStringLiteral("</rdf:li>"),
          QStringLiteral("<xmp:CreatorTool>Konfigurationssoftware</xmp:CreatorTool>")})
        EXPECT_TRUE(meta.contains(expected)) << expected.toStdString() << "\n" << meta.toStdString();
    // qpdf --check must find no syntax or stream errors.
    const QString check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdfName});
    EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors found"))) << check.toStdString();
    EXPECT_EQ(pdfPageCount(pdfName), 2);
    preview->close();
}

TEST_F(ReportWindow, TheDesignersVariableListOffersTheLoopCheck)
{
    ship({QStringLiteral("krt_lf_2i_de.lrf")});
    start(8);
    QPointer<report::ReportDesigner> designer = BtnReportEditClick(*MainForm);
    ASSERT_NE(designer, nullptr);
    QStringList names;
    QString result;
    const QStringList failures =
        Steps()
            .then(QStringLiteral("designer shown"), [&] { return designer->isVisible(); },
                  [&] { QTimer::singleShot(0, designer, [&] { designer->VariableAction->trigger(); }); })
            .then(QStringLiteral("variable list open"),
                  [] { return topLevel<report::VariableDialog>(QStringLiteral("VariableDialog")) != nullptr; },
                  [&] {
                      auto* dialog = topLevel<report::VariableDialog>(QStringLiteral("VariableDialog"));
                      for (int i = 0; i < dialog->VariableList->topLevelItemCount(); ++i) {
                          names << dialog->VariableList->topLevelItem(i)->text(0);
                          // The value column of Schleife_vor_Ergebnis is kept, to check that it
                          // shows the dash when there are no records.
                          if (names.back() == QLatin1String("Schleife_vor_Ergebnis"))
                              result = dialog->VariableList->topLevelItem(i)->text(1);
                      }
                      // Rejecting closes the list without inserting anything.
                      dialog->reject();
                  })
            .run();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    for (std::string_view name : report::loopCheckVariableNames())
        EXPECT_TRUE(names.contains(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))) << name;
    EXPECT_TRUE(names.contains(QStringLiteral("PIEZO_VerzAus")));
    EXPECT_EQ(result, QString::fromUtf8("—"));
    // The QPointer becomes null if the designer was already deleted. Clearing the modified flag
    // first lets the delete go ahead.
    if (designer) {
        designer->Editor->document()->setModified(false);
        delete designer;
    }
}

/* ---- Failures ---- */

TEST_F(ReportWindow, MissingTemplateGivesAMessageAndNoWindow)
{
    start(1);
    // Top-level windows are counted before, to prove that neither button opens one.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    EXPECT_EQ(BtnDruckenClick(*MainForm), nullptr);
    EXPECT_EQ(BtnReportEditClick(*MainForm), nullptr);
    const QString fallback = program.path() + QStringLiteral("/reports/default.lrf");
    // One message per button, each naming the fallback path that was missing.
    ASSERT_EQ(messages.size(), 2);
    for (const QString& m : messages)
        EXPECT_TRUE(m.contains(fallback)) << m.toStdString();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_EQ(IntroForm->MemoLog->lines(),
              (QStringList{QStringLiteral("SP:de"), QStringLiteral("DIR:") + program.path() + QStringLiteral("/reports/"),
                           QStringLiteral("All:") + program.path() + QStringLiteral("/reports/krt_lf_led_de.lrf"),
                           QStringLiteral("Alles:") + fallback,
                           QStringLiteral("Benutzer:") + user.path() + QLatin1Char('/')}));
}

TEST_F(ReportWindow, UnreadableTemplateGivesAMessage)
{
    start(3);
    // Ten bytes that are not a template; the message must name the unreadable file.
    ASSERT_TRUE(writeText(reports() + QStringLiteral("/krt_lf_opto_de.lrf"), QByteArray("\x89PNG\r\n\x1a\n\xff\xff", 10)));
    EXPECT_EQ(BtnDruckenClick(*MainForm), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(reports() + QStringLiteral("/krt_lf_opto_de.lrf"))) << messages[0].toStdString();
}

/* ---- The buttons, in the main loop ---- */

TEST_F(ReportWindow, DruckenPreviewsAndAnEditedTemplateIsUsedNextTime)
{
    ship({QStringLiteral("krt_lf_led_de.lrf")});
    start(1);
    pdfName = program.filePath(QStringLiteral("aus-der-vorschau.pdf"));
    // Looks up the open windows by object name; each lambda gives null once its window is gone.
    const auto preview = [] { return topLevel<report::ReportPreview>(QStringLiteral("ReportPreview")); };
    const auto designer = [] { return topLevel<report::ReportDesigner>(QStringLiteral("ReportDesigner")); };
    const QStringList failures =
        Steps()
            .then(QStringLiteral("configuration window shown"), [] { return MainForm->isVisible(); },
                  [] { QTest::mouseClick(MainForm->BtnDrucken, Qt::LeftButton); })
            .then(QStringLiteral("preview shown"), [&] { return preview() != nullptr; },
                  [&] {
                      EXPECT_TRUE(preview()->report().plainText().contains(QStringLiteral("Gerät:\tKRT-LED")));
                      // PDF and print both run through the stubs: to pdfName and to gedruckt.pdf.
                      preview()->PdfAction->trigger();
                      preview()->PrintAction->trigger();
                      closeLikeWindowManager(preview());
                  })
            .then(QStringLiteral("preview closed"), [&] { return preview() == nullptr; },
                  [] { QTest::mouseClick(MainForm->BtnReportEdit, Qt::LeftButton); })
            .then(QStringLiteral("designer shown"), [&] { return designer() != nullptr; },
                  [&] {
                      report::ReportDesigner* d = designer();
                      // find() returns a cursor with the match selected, so insertText replaces
                      // the heading with "Abnahme ".
                      QTextCursor c = d->Editor->document()->find(QStringLiteral("Inbetriebnahmeprotokoll"));
                      c.insertText(QStringLiteral("Abnahme "));
                      d->insertVariable(QStringLiteral("Caption"));
                      d->SaveAction->trigger();
                      closeLikeWindowManager(d);
                  })
            .then(QStringLiteral("designer closed"), [&] { return designer() == nullptr; },
                  [] { QTest::mouseClick(MainForm->BtnDrucken, Qt::LeftButton); })
            .then(QStringLiteral("preview of the edited template"), [&] { return preview() != nullptr; },
                  [&] {
                      // The second preview uses the edited template: the changed heading now reads
                      // "Abnahme KRT-LED".
                      EXPECT_TRUE(preview()->report().plainText().contains(QStringLiteral("Abnahme KRT-LED")))
                          << preview()->report().plainText().toStdString();
                      closeLikeWindowManager(preview());
                  })
            .then(QStringLiteral("closed again"), [&] { return preview() == nullptr; }, [] {})
            .run();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    /* The edit went to the user's folder; the program's template is as shipped. */
    QFile edited(user.filePath(QStringLiteral("krt_lf_led_de.lrf")));
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    EXPECT_TRUE(edited.readAll().contains("Abnahme "));
    QFile shipped(reports() + QStringLiteral("/krt_lf_led_de.lrf"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_FALSE(shipped.readAll().contains("Abnahme "));
    EXPECT_EQ(IntroForm->MemoLog->lines().value(3), QStringLiteral("Alles:") + edited.fileName());
    EXPECT_EQ(pdfPageCount(pdfName), 2);
    EXPECT_EQ(pdfPageCount(program.filePath(QStringLiteral("gedruckt.pdf"))), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

/* Templates that ask for too much: the buttons give a message and open nothing; what a template may
   not load is left out and named in the start window's log, after the names tried. */
TEST_F(ReportWindow, TemplatesAboveTheLimitsAndForeignResourcesThroughTheButtons)
{
    start(1);
    const QString path = reports() + QStringLiteral("/krt_lf_led_de.lrf");
    QString nested = QStringLiteral("<html><body>");
    // Twenty nested tables; both messages name the file and "20 Ebenen".
    for (int i = 0; i < 20; ++i)
        nested += QStringLiteral("<table><tr><td>");
    ASSERT_TRUE(writeText(path, nested.toUtf8() + "</body></html>"));
    const auto preview = [] { return topLevel<report::ReportPreview>(QStringLiteral("ReportPreview")); };
    const auto designer = [] { return topLevel<report::ReportDesigner>(QStringLiteral("ReportDesigner")); };
    const QStringList failures =
        Steps()
            .then(QStringLiteral("configuration window shown"), [] { return MainForm->isVisible(); },
                  [] {
                      QTest::mouseClick(MainForm->BtnDrucken, Qt::LeftButton);
                      QTest::mouseClick(MainForm->BtnReportEdit, Qt::LeftButton);
                  })
            .then(QStringLiteral("two messages"), [&] { return messages.size() == 2; },
                  [&] {
                      EXPECT_EQ(preview(), nullptr);
                      EXPECT_EQ(designer(), nullptr);
                      for (const QString& m : messages)
                          EXPECT_TRUE(m.contains(path) && m.contains(QStringLiteral("20 Ebenen"))) << m.toStdString();
                      // The second template has an image from /dev/zero that it may not load, plus
                      // the Chart1 picture.
                      ASSERT_TRUE(writeText(path, "<html><body><p>[Gereat]</p><p><img src=\"/dev/zero\"></p>"
                                                  "<p><img src=\"Chart1\" width=\"640\" height=\"250\"></p></body></html>"));
                      QTest::mouseClick(MainForm->BtnDrucken, Qt::LeftButton);
                  })
            .then(QStringLiteral("preview shown"), [&] { return preview() != nullptr; },
                  [&] {
                      const QStringList log = IntroForm->MemoLog->lines();
                      // The five path lines plus a sixth naming the template and the refused
                      // image.
                      ASSERT_EQ(log.size(), 6) << log.join(QLatin1Char('\n')).toStdString();
                      EXPECT_TRUE(log[5].contains(path) && log[5].contains(QStringLiteral("/dev/zero"))) << log[5].toStdString();
                      const auto sizes = pictureSizes(preview()->report());
                      ASSERT_EQ(sizes.size(), 2u);
                      EXPECT_EQ(sizes[0], QSize(1, 1)) << "left empty";
                      EXPECT_EQ(sizes[1], printedSize(640, 250)) << "the chart still drawn";
                      closeLikeWindowManager(preview());
                  })
            .then(QStringLiteral("preview closed"), [&] { return preview() == nullptr; }, [] {})
            .run();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(MainForm->isVisible()) << "the program runs on";
}
} // namespace

/* The PDF dialog proposes a name of letters, digits, "-" and "_", in the folder a PDF was last saved in. */
TEST_F(ReportWindow, PdfNameIsPlainAndTheDialogStartsWhereTheLastPdfWent)
{
    // Separators and punctuation become single underscores, and leading or trailing ones are
    // dropped. Letters such as "ü" stay, and a title with no letters or digits gives an empty
    // name.
    for (const auto& [title, base] : std::initializer_list<std::pair<QString, QString>>{
             {"Konfiguration KRT-LED – anlage 1", "Konfiguration_KRT-LED_anlage_1"},
             {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
             {"Prüfstand 7 (Halle)", "Prüfstand_7_Halle"},
             {" – ", ""}})
        EXPECT_EQ(report::reportFileBase(title), base) << title.toStdString();

    ship({QStringLiteral("krt_lf_led_de.lrf")});
    start(1);
    QStringList proposals;
    // Collects each proposed name while still returning pdfName.
    ReportDialogs().saveFileName = [this, &proposals](QWidget*, const QString&, const QString&, const QString& proposal) {
        proposals << proposal;
        return pdfName;
    };
    report::ReportPreview* preview = BtnDruckenClick(*MainForm);
    ASSERT_NE(preview, nullptr);
    // The first save goes into a new pdf subfolder, so the second proposal must start there.
    QDir(program.path()).mkdir(QStringLiteral("pdf"));
    pdfName = program.filePath(QStringLiteral("pdf/erster.pdf"));
    ASSERT_TRUE(preview->savePdf());
    ASSERT_TRUE(preview->savePdf());
    ASSERT_EQ(proposals.size(), 2);
    EXPECT_EQ(QFileInfo(proposals[1]).absolutePath(), program.filePath(QStringLiteral("pdf")));
    // The proposed file name holds only letters, digits, "_" and "-", followed by .pdf.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[\\p{L}\\p{N}_-]+\\.pdf$")).match(QFileInfo(proposals[1]).fileName()).hasMatch())
        << proposals[1].toStdString();
}
