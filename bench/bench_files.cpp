// Configuration files at the largest size the program reads (1 MB): loading and saving, as bytes and
// through the configuration window with its file; and the refusal of a far larger file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "base/Dialogs.h"
#include "tests/support/ProgramWindows.h"
#include "app/Program.h"
#include "ui/TIntroForm.h"
#include "config/ConfigFile.h"
#include "config/ConfigModel.h"
#include "ui/ConfigFileWindow.h"
#include "hid/HidPort.h"
#include "sim/SimHidPort.h"
#include "ui/TMainForm.h"

namespace {
/* The simulated transmitter behind the benchmark's windows. */
sim::SimHidPort& benchSimulator()
{
    static sim::SimHidPort simulator;
    return simulator;
}

constexpr std::string_view kVersion = "0.0.0.5";

/* A "KRT-LED" file filled up to 1 MB with a section of another program, one short key per line: the
   most lines a file may have, each of them kept when the file is saved over. */
std::string largestFile()
{
    const auto& type = *config::deviceByCode(1);
    std::string file = config::saveConfigFile(type, config::defaultItems(), {}, kVersion).bytes;
    file += "\r\n[Fremd]\r\n";
    for (int i = 0; file.size() + 32 < config::kMaxConfigFileBytes; ++i)
        file += "k" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
    return file;
}

void BM_LoadLargestFile(benchmark::State& state)
{
    const std::string file = largestFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(config::loadConfigFile(*config::deviceByCode(1), file, kVersion));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_SaveOverLargestFile(benchmark::State& state)
{
    std::string file = largestFile();
    file.resize(file.size() - 4096); // room for what the save adds
    const auto& type = *config::deviceByCode(1);
    const config::ItemStore content = config::defaultItems();
    for (auto _ : state)
        benchmark::DoNotOptimize(config::saveConfigFile(type, content, file, kVersion));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

struct Windows {
    QTemporaryDir dir;
    Windows()
    {
        benchSimulator().setPlugged(false);
        setMessageSink([](const QString&) {});
        CreateWindows(createdWindows(), benchSimulator());
        IntroForm->TimerAutoget->stop();
        IntroForm->BitBtn1Click(); // "KRT-LED"
    }
    ~Windows()
    {
        DestroyWindows(createdWindows());
        setMessageSink({});
    }
    QString write(const std::string& name, const std::string& bytes) const
    {
        QFile f(dir.filePath(QString::fromStdString(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return f.fileName();
    }
};

/* "Öffnen" of a 1 MB file up to the window's controls: read, checked, parsed, applied. */
void BM_WindowLoadsLargestFile(benchmark::State& state)
{
    Windows w;
    const QString name = w.write("gross.zav", largestFile());
    for (auto _ : state)
        LoadConfigFile(*MainForm, *config::deviceByCode(1), name);
}

/* "Speichern" over a file of nearly 1 MB: read, merged, written beside it and swapped in. */
void BM_WindowSavesOverLargestFile(benchmark::State& state)
{
    Windows w;
    std::string file = largestFile();
    file.resize(file.size() - 4096);
    const QString name = w.write("gross.zav", file);
    for (auto _ : state)
        SaveConfigFile(*MainForm, *config::deviceByCode(1), name);
}

/* A 50 MB file is refused by its size, without being read. */
void BM_WindowRefuses50MBFile(benchmark::State& state)
{
    Windows w;
    const QString name = w.write("riesig.zav", {});
    QFile(name).resize(50 << 20);
    for (auto _ : state)
        LoadConfigFile(*MainForm, *config::deviceByCode(1), name);
}

} // namespace

BENCHMARK(BM_LoadLargestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOverLargestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLoadsLargestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSavesOverLargestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRefuses50MBFile)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return benchsupport::runWithQt(argc, argv); }
