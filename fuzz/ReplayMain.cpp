// The fuzz targets as a unit test: every file of a target's seed corpus is one test case.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "FuzzTarget.h"

namespace fuzz {

namespace {

// In this build, fail throws this exception, so a failed property ends only its own test case
// instead of aborting the whole run.
struct PropertyFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::map<std::string, TargetFunction>& targets()
{
    // Targets register from static initializers in other files, so the map is created on first use
    // to avoid depending on the order in which those files initialize.
    static std::map<std::string, TargetFunction> t;
    return t;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The empty path used for a target without seeds opens no file and gives no bytes.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A test name of letters, digits and underscores.
std::string caseName(const std::string& file)
{
    std::string out = file;
    // Each character that is not a letter or digit becomes an underscore, so "seed-01.bin" becomes
    // "seed_01_bin".
    std::replace_if(out.begin(), out.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return out;
}

class Replay : public ::testing::Test {
public:
    Replay(TargetFunction target, std::filesystem::path file) : m_target(target), m_file(std::move(file)) {}

    void TestBody() override
    {
        const std::vector<std::uint8_t> bytes = readFile(m_file);
        try {
            m_target(Input(bytes));
        } catch (const PropertyFailed& e) {
            // The failure message starts with the seed file, so a failing input can be found and
            // replayed.
            FAIL() << m_file.string() << ":\n" << e.what();
        }
    }

private:
    TargetFunction m_target;
    std::filesystem::path m_file;
};

} // namespace

void fail(const char* condition, const char* file, int line, const std::string& detail)
{
    throw PropertyFailed(std::string(file) + ":" + std::to_string(line) + ": property does not hold: " + condition
                         + "\n" + detail);
}

bool registerTarget(const char* name, TargetFunction function)
{
    targets()[name] = function;
    return true;
}

} // namespace fuzz

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    ::testing::InitGoogleTest(&argc, argv);
    // Targets come from a map and are visited in name order, and each target's files are sorted,
    // so tests are registered in the same order on every run.
    for (const auto& [name, function] : fuzz::targets()) {
        const fs::path folder = fs::path(KONFIG_FUZZ_CORPUS) / name;
        std::vector<fs::path> files;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        /* A target without seeds still runs once, on no bytes at all. */
        if (files.empty())
            files.emplace_back();
        for (const fs::path& file : files) {
            const std::string suite = "FuzzCorpus_" + name;
            // An empty path stands for the single seedless run and is named empty_input.
            const std::string test = file.empty() ? std::string("empty_input") : fuzz::caseName(file.filename().string());
            // Target and path are captured by value because the factory runs only after this loop
            // has ended.
            const fuzz::TargetFunction target = function;
            ::testing::RegisterTest(suite.c_str(), test.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                    [target, file]() -> ::testing::Test* { return new fuzz::Replay(target, file); });
        }
    }
    return RUN_ALL_TESTS();
}
