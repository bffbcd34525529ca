/*
 * Gives each store test its own temporary folder, created by mkdtemp in SetUp and removed with its
 * content in TearDown. It builds sample events with a fixed plant, device, time, user and
 * configuration, so tests vary only point, kind and reason. openStore and stored turn the store's
 * variant results into a value, or into a recorded test failure after which the test goes on with
 * nullptr or an empty event. sqlite3Tool changes a file from outside the program through the
 * shell.
 */
#pragma once
// A temporary folder per test with an archive file in it, and events to record.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/ArchiveStore.h"

namespace storetest {

inline archive::Event event(std::string point, archive::EventKind kind = archive::EventKind::Read, std::string reason = {})
{
    archive::Event e;
    e.kind = kind;
    e.point = std::move(point);
    e.plant = "Wasserwerk Süd";
    e.location = "Reinwasser Ablauf";
    e.deviceCode = 8;
    e.port = "USB 1-2.3";
    e.at = {1'797'565'512'345, 60};
    e.user = "mweber";
    e.userName = "M. Weber";
    e.reason = std::move(reason);
    e.configuration = {{"CB_Messbereich", "10"}, {"FloatSpinEdit_r_min", "120.0"}};
    return e;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "konfig-store-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, so `pattern` then holds the created
        // folder's path.
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing in TearDown.
        std::filesystem::remove_all(m_folder, ec);
    }
    std::string path(const std::string& name) const { return (m_folder / name).string(); }
    std::string archiveFile() const { return path("archiv.sqlite"); }

    std::unique_ptr<store::ArchiveStore> openStore(const std::string& file)
    {
        auto opened = store::ArchiveStore::open(file);
        if (auto* e = std::get_if<store::StoreError>(&opened)) {
            ADD_FAILURE() << "not opened: " << e->detail;
            return nullptr;
        }
        return std::move(std::get<std::unique_ptr<store::ArchiveStore>>(opened));
    }
    static archive::Event stored(std::variant<archive::Event, store::StoreError> r)
    {
        if (auto* e = std::get_if<store::StoreError>(&r)) {
            ADD_FAILURE() << "not stored: " << e->detail;
            return {};
        }
        return std::get<archive::Event>(r);
    }

    /* The sqlite3 tool on a file, as someone behind the program's back would use it. */
    static void sqlite3Tool(const std::string& file, const std::string& sql)
    {
        // The file is wrapped in single quotes and the SQL in double quotes. A nonzero exit status
        // fails the test.
        const std::string command = "sqlite3 '" + file + "' \"" + sql + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::filesystem::path m_folder;
};

} // namespace storetest
