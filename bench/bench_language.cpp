// Switching the language with every window open: the catalog read, every translatable text replaced,
// every window re-translated, the translated lists refilled and the windows repainted.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchSupport.h"
#include "base/Dialogs.h"
#include "tests/support/ProgramWindows.h"
#include "base/Language.h"
#include "app/Program.h"
#include "ui/TIntroForm.h"
#include "ui/TLogForm.h"
#include "hid/HidPort.h"
#include "i18n/PoCatalog.h"
#include "ui/TKommunikationForm.h"
#include "sim/SimHidPort.h"
#include "ui/TAbgleichForms.h"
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
        setLanguageSource({QStringLiteral(KONFIG_LANGUAGES), QStringLiteral("konfigsoftware")});
        setMessageSink([](const QString&) {});
        benchSimulator().setPlugged(false);
        CreateWindows(createdWindows(), benchSimulator());
        IntroForm->TimerAutoget->stop();
        IntroForm->BitBtn1Click(); // shows the configuration window for "KRT-LED"
        for (QWidget* w : std::initializer_list<QWidget*>{IntroForm, LogForm, KommunikationForm, AbgleichZKForm,
                                                          AbgleichTempForm})
            w->show();
        QCoreApplication::processEvents();
    }
    ~Windows()
    {
        DestroyWindows(createdWindows());
        ResetLanguage();
        setMessageSink({});
    }
};

/* The user's choice in the language list, English and German by turns, until the screen shows it. */
void BM_SwitchLanguageWithEveryWindowOpen(benchmark::State& state)
{
    Windows windows;
    std::vector<double> samples;
    int entry = 0;
    for (auto _ : state) {
        entry = 1 - entry;
        IntroForm->Sprachwahl->setCurrentIndex(entry);
        const double s = benchsupport::timed([] {
            IntroForm->SprachwahlChange();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    w->repaint();
        });
        state.SetIterationTime(s);
        samples.push_back(s);
    }
    state.counters["median_ms"] = benchsupport::percentile(samples, 50) * 1e3;
    state.counters["p99_ms"] = benchsupport::percentile(samples, 99) * 1e3;
}

/* Reading the shipped English catalog alone. */
void BM_ReadEnglishCatalog(benchmark::State& state)
{
    const std::string path = KONFIG_LANGUAGES "/konfigsoftware.en.po";
    for (auto _ : state) {
        const auto result = i18n::readPoFile(path);
        benchmark::DoNotOptimize(result.catalog.entries.size());
    }
}

} // namespace

BENCHMARK(BM_SwitchLanguageWithEveryWindowOpen)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEnglishCatalog)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return benchsupport::runWithQt(argc, argv); }
