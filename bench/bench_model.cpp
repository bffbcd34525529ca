// The pure configuration model: a range change, a received configuration (classified, decoded and
// applied), a loaded file and a payload, without windows.
#include <benchmark/benchmark.h>

#include "config/ConfigModel.h"
#include "protocol/Frame.h"
#include "config/ReplyClassifier.h"

namespace {

// The device type with code 1, looked up again on each call, so every payload, reply and file
// below is built for that same type.
const config::DeviceTypeInfo& krtLed() { return *config::deviceByCode(1); }

void BM_RangeChange(benchmark::State& state)
{
    config::ConfigModel m;
    m.start(1);
    int index = 0;
    for (auto _ : state) {
        m.edit(config::ids::kRange, index);
        // Stepping by 7 modulo 20 visits all 20 indexes (0, 7, 14, 1, 8, 15, 2, …) and never edits
        // to the value just set.
        index = (index + 7) % 20;
        benchmark::DoNotOptimize(m.range().fullScale);
    }
}
BENCHMARK(BM_RangeChange);

void BM_ReceivedConfiguration(benchmark::State& state)
{
    config::ConfigModel sender;
    sender.start(1);
    sender.edit(config::ids::kRange, 12);
    auto payload = sender.payload(krtLed()).payload;
    // The first payload byte is set to 'R' before framing, so the reply that is classified carries
    // that code.
    payload[0] = 'R';
    const auto reply = *protocol::buildReplyFrame(1, payload);
    config::ConfigModel m;
    m.start(1);
    for (auto _ : state) {
        // Classifying sits inside the loop, so each iteration times classifying, decoding and
        // applying together.
        const config::ReplyClass r = config::classifyReply(reply, 1);
        m.applyReceived(krtLed(), r.configuration.payload());
        benchmark::DoNotOptimize(m.value(0));
    }
}
BENCHMARK(BM_ReceivedConfiguration);

void BM_LoadedFile(benchmark::State& state)
{
    config::ConfigModel source;
    source.start(1);
    const auto file = config::saveConfigFile(krtLed(), source.items(), "", "0.0.0.5").bytes;
    config::ConfigModel m;
    m.start(1);
    for (auto _ : state) {
        const auto loaded = config::loadConfigFile(krtLed(), file, "0.0.0.5");
        m.applyFile(krtLed(), *loaded.items);
        benchmark::DoNotOptimize(m.value(0));
    }
}
BENCHMARK(BM_LoadedFile);

void BM_Payload(benchmark::State& state)
{
    config::ConfigModel m;
    m.start(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.payload(krtLed()).payload.data());
}
BENCHMARK(BM_Payload);

} // namespace

BENCHMARK_MAIN();
