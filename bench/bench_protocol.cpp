// CRC-16 throughput against a plain bitwise implementation, and frame building.
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "protocol/Crc16.h"
#include "protocol/Frame.h"

namespace {

/* The textbook bit-at-a-time CRC-16/MODBUS, the yardstick for the table-driven one. */
std::uint16_t crcBitwise(std::span<const std::uint8_t> bytes)
{
    // Each byte is XORed into the low byte, then eight right shifts follow, XORing 0xA001 whenever
    // the dropped bit was 1: the reflected form of polynomial 0x8005, starting from 0xFFFF.
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

std::vector<std::uint8_t> data(std::size_t n)
{
    std::vector<std::uint8_t> v(n);
    // The values wrap as std::uint8_t: 7, 8, …, 255, 0, 1, …, so the byte pattern repeats every
    // 256 bytes.
    std::iota(v.begin(), v.end(), std::uint8_t{7});
    return v;
}

void BM_Crc16Table(benchmark::State& state)
{
    const auto v = data(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(protocol::crc16Modbus(v));
    // Counting iterations times size turns the time into a throughput that can be compared across
    // 60 bytes, 4 KiB and 1 MiB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Crc16Bitwise(benchmark::State& state)
{
    const auto v = data(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(crcBitwise(v));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_BuildRequestFrame(benchmark::State& state)
{
    const auto payload = data(53);
    for (auto _ : state)
        benchmark::DoNotOptimize(protocol::buildRequestFrame(1, payload));
}

void BM_CheckReply(benchmark::State& state)
{
    // The reply is built once outside the loop, so only checking it is timed.
    const auto reply = *protocol::buildReplyFrame(1, data(53));
    for (auto _ : state)
        benchmark::DoNotOptimize(protocol::checkReply(reply));
}

} // namespace

BENCHMARK(BM_Crc16Table)->Arg(60)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Crc16Bitwise)->Arg(60)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_BuildRequestFrame);
BENCHMARK(BM_CheckReply);
BENCHMARK_MAIN();
