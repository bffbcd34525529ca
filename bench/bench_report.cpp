// Reports: preparing the preview of a shipped template with both chart pictures, and its PDF export;
// preparing templates with the most fields and page fields a template may hold.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>

#include "BenchSupport.h"
#include "tests/support/ProgramWindows.h"
#include "app/Program.h"
#include "ui/TIntroForm.h"
#include "hid/HidPort.h"
#include "ui/ReportWindow.h"
#include "report/engine/PreparedReport.h"
#include "report/engine/ReportPreview.h"
#include "sim/SimHidPort.h"
#include "ui/TMainForm.h"

namespace {
/* The simulated transmitter behind the benchmark's windows. */
sim::SimHidPort& benchSimulator()
{
    static sim::SimHidPort simulator;
    return simulator;
}

struct Windows {
    Windows()
    {
        benchSimulator().setPlugged(false);
        CreateWindows(createdWindows(), benchSimulator());
        IntroForm->TimerAutoget->stop();
        setReportProgramFolder(QStringLiteral(KONFIG_SOURCE_DIR));
        IntroForm->BitBtn1Click(); // "KRT-LED": the richest template, both charts with bands
        QCoreApplication::processEvents();
    }
    ~Windows()
    {
        setReportProgramFolder({});
        DestroyWindows(createdWindows());
    }
};

/* "Drucken" up to a painted first page: template read, fields and charts filled, pages laid out,
   preview shown. */
void BM_DruckenPreviewShippedTemplate(benchmark::State& state)
{
    Windows windows;
    std::vector<double> samples;
    for (auto _ : state) {
        report::ReportPreview* preview = nullptr;
        const double s = benchsupport::timed([&] {
            preview = BtnDruckenClick(*MainForm);
            benchmark::DoNotOptimize(preview->grab());
        });
        state.SetIterationTime(s);
        samples.push_back(s);
        if (!preview) {
            state.SkipWithError("no preview");
            break;
        }
        delete preview;
    }
    state.counters["median_ms"] = benchsupport::percentile(samples, 50) * 1e3;
    state.counters["p99_ms"] = benchsupport::percentile(samples, 99) * 1e3;
}

/* The prepared report alone, without the preview window. */
void BM_PrepareShippedTemplate(benchmark::State& state)
{
    Windows windows;
    QString error;
    const auto t = report::loadTemplate(ReportTemplatePath(*MainForm), &error);
    std::vector<double> samples;
    for (auto _ : state) {
        const double s = benchsupport::timed([&] {
            auto r = report::PreparedReport::prepare(*t, {[](const QString& n) { return frReport1GetValue(MainForm->document(), n); },
                                                             [](const QStringList& m, report::ReportView& v) { frReport1EnterRect(*MainForm, m, v); }});
            benchmark::DoNotOptimize(r->pageCount());
        });
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    state.counters["median_ms"] = benchsupport::percentile(samples, 50) * 1e3;
}

/* PDF of the prepared report at the print resolution, and its size per page. */
void BM_PdfExportShippedTemplate(benchmark::State& state)
{
    Windows windows;
    QString error;
    const auto t = report::loadTemplate(ReportTemplatePath(*MainForm), &error);
    const auto r = report::PreparedReport::prepare(*t, {[](const QString& n) { return frReport1GetValue(MainForm->document(), n); },
                                                             [](const QStringList& m, report::ReportView& v) { frReport1EnterRect(*MainForm, m, v); }});
    std::vector<double> samples;
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const double s = benchsupport::timed([&] { r->writePdf(buffer); });
        state.SetIterationTime(s);
        samples.push_back(s);
        bytes = buffer.size();
    }
    state.counters["median_ms"] = benchsupport::percentile(samples, 50) * 1e3;
    state.counters["pages"] = r->pageCount();
    state.counters["kB_per_page"] = static_cast<double>(bytes) / 1024.0 / r->pageCount();
}

/* Preparing a template of the largest size a report may have, up to its page count. */
void prepareLargest(benchmark::State& state, const QString& body)
{
    const report::ReportTemplate t{{}, QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>")};
    report::ReportCallbacks callbacks;
    callbacks.value = [](const QString& name) { return QStringLiteral("Var n/f:\"%1\"").arg(name); };
    std::vector<double> samples;
    int pages = 0;
    for (auto _ : state) {
        const double s = benchsupport::timed([&] {
            QString error;
            auto r = report::PreparedReport::prepare(t, callbacks, {}, &error);
            pages = r ? r->pageCount() : 0;
        });
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    if (pages == 0)
        state.SkipWithError("refused");
    state.counters["median_ms"] = benchsupport::percentile(samples, 50) * 1e3;
    state.counters["max_ms"] = benchsupport::percentile(samples, 100) * 1e3;
    state.counters["pages"] = pages;
}

/* 10,000 fields in one paragraph: filled in one pass, laid out once. */
void BM_PrepareTenThousandFields(benchmark::State& state)
{
    QString body = QStringLiteral("<p>");
    for (int i = 0; i < report::kMaxFields; ++i)
        body += QStringLiteral("[Gereat] ");
    prepareLargest(state, body + QStringLiteral("</p>"));
}

/* 10,000 page fields, each in a paragraph of its own: every page number from one layout. */
void BM_PrepareTenThousandPageFields(benchmark::State& state)
{
    QString body;
    for (int i = 0; i < report::kMaxFields; ++i)
        body += QStringLiteral("<p>[#PAGE]</p>");
    prepareLargest(state, body);
}

} // namespace

BENCHMARK(BM_PrepareTenThousandFields)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PrepareTenThousandPageFields)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DruckenPreviewShippedTemplate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PrepareShippedTemplate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PdfExportShippedTemplate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) { return benchsupport::runWithQt(argc, argv); }
