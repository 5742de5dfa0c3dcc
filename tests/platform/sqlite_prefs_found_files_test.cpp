// Store files that fuzzing found (kept under fuzz/corpus/store/, where every
// fuzz run replays them). Whatever a file holds, a flush that reports
// success must read back exactly after a relaunch.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/sqlite_prefs_backend.h"
#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::SqlitePrefsBackend;

class SqlitePrefsFoundFiles : public testing::TestWithParam<const char*> {};

// Every value the file holds is written again with the other type, as a
// later version of the game might, and new keys are added.
engine::PrefMap write_over(engine::PrefsStore& store) {
    const engine::PrefMap loaded = store.values();
    for (const auto& [key, value] : loaded) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) store.set_string(key, "was " + std::to_string(*i));
        else store.set_int(key, static_cast<std::int32_t>(std::get<std::string>(value).size()));
    }
    store.set_int("fuzz_size", 1024);
    store.set_string("fuzz_bytes", std::string(64, 'x'));
    return store.values();
}

TEST_P(SqlitePrefsFoundFiles, AFlushThatSucceededReadsBackAfterARelaunch) {
    const testing_support::TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    fs::copy_file(fs::path(COMMANDO_SOURCE_DIR) / "fuzz" / "corpus" / "store" / GetParam(), file);
    engine::PrefMap flushed;
    {
        auto opening = SqlitePrefsBackend::open(file);
        ASSERT_TRUE(opening.backend) << opening.error;
        engine::PrefsStore store(std::move(opening.backend));
        flushed = write_over(store);
        ASSERT_TRUE(store.flush()) << store.flush_error();
    }
    auto reopened = SqlitePrefsBackend::open(file);
    ASSERT_TRUE(reopened.backend) << reopened.error;
    EXPECT_TRUE(reopened.moved_aside.empty()) << reopened.moved_aside.front();
    EXPECT_EQ(reopened.backend->load(), flushed);
}

// rows_out_of_key_order: the table's rows are not in key order. quick_check
// passes it; an upsert then misses the existing row, and the old value comes
// back after the flush.
INSTANTIATE_TEST_SUITE_P(Fuzzing, SqlitePrefsFoundFiles, testing::Values("rows_out_of_key_order.sqlite3"),
                         [](const auto& info) {
                             const std::string file = info.param;
                             return file.substr(0, file.find('.'));
                         });

}  // namespace
