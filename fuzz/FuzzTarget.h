#pragma once
// One fuzz target: a function of the input bytes that checks properties of the code under test.
//
// Built with libFuzzer (KONFIG_LIBFUZZER), a target is the program's LLVMFuzzerTestOneInput and a
// failed check aborts, so that libFuzzer keeps the input. Built as a unit test, the targets register
// themselves and the test replays the seed corpus through them; a failed check fails that case.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

using Input = std::span<const std::uint8_t>;
using TargetFunction = void (*)(Input);

/// Called by FUZZ_CHECK when a property does not hold; does not return.
[[noreturn]] void fail(const char* condition, const char* file, int line, const std::string& detail);

/// Adds a target to the replay test (unit-test builds only).
bool registerTarget(const char* name, TargetFunction function);

/// Takes the input apart front to back; past its end every read gives zeros.
class Reader {
public:
    explicit Reader(Input data) : m_data(data) {}

    std::uint8_t byte() { return m_pos < m_data.size() ? m_data[m_pos++] : 0; }
    template <typename T>
    T value()
    {
        T v{};
        std::uint8_t raw[sizeof(T)] = {};
        for (auto& b : raw)
            b = byte();
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }
    bool flag() { return byte() & 1; }
    /// The next n bytes (fewer at the end).
    Input bytes(std::size_t n)
    {
        const std::size_t take = std::min(n, m_data.size() - m_pos);
        const Input out = m_data.subspan(m_pos, take);
        m_pos += take;
        return out;
    }
    Input rest() { return bytes(m_data.size() - m_pos); }
    std::string_view text(std::size_t n)
    {
        const Input b = bytes(n);
        return {reinterpret_cast<const char*>(b.data()), b.size()};
    }

private:
    Input m_data;
    std::size_t m_pos = 0;
};

inline std::string_view asText(Input data) { return {reinterpret_cast<const char*>(data.data()), data.size()}; }

} // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::fail(#condition, __FILE__, __LINE__, (detail));                                                    \
    } while (false)

#ifdef KONFIG_LIBFUZZER
#define KONFIG_FUZZ_TARGET(name)                                                                                       \
    static void fuzzTarget_##name(::fuzz::Input);                                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)                                  \
    {                                                                                                                  \
        fuzzTarget_##name(::fuzz::Input(data, size));                                                                  \
        return 0;                                                                                                      \
    }                                                                                                                  \
    static void fuzzTarget_##name(::fuzz::Input data)
#else
#define KONFIG_FUZZ_TARGET(name)                                                                                       \
    static void fuzzTarget_##name(::fuzz::Input);                                                                      \
    [[maybe_unused]] static const bool fuzzRegistered_##name = ::fuzz::registerTarget(#name, &fuzzTarget_##name);      \
    static void fuzzTarget_##name(::fuzz::Input data)
#endif
