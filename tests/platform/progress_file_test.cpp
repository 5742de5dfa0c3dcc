// The progress as a file the player keeps: what one store exports, another
// imports with its types, and a file that is not this game's progress
// changes nothing.
#include "platform/engine/progress_file.h"

#include <gtest/gtest.h>

#include "platform/engine/sqlite_prefs_backend.h"
#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefMap;
using engine::PrefsStore;
using testing_support::read_file;

// The values go in as already committed, before the backend exists, so the store starts from them
// without a save of its own; that lets a test later expect a flush count of zero.
std::unique_ptr<PrefsStore> store_with(const PrefMap& values) {
    auto storage = std::make_shared<engine::MemoryPrefsStorage>();
    storage->committed = values;
    return std::make_unique<PrefsStore>(std::make_unique<engine::MemoryPrefsBackend>(storage));
}

TEST(ProgressFile, WhatOneStoreExportsAnotherImportsKeepingWhatTheFileLacks) {
    const testing_support::TempDir dir;
    const fs::path file = dir / "progress.sqlite3";
    auto from = store_with({{"coins", 300}, {"name", std::string("Ranger")}, {"Level", 7}});
    ASSERT_EQ(engine::write_progress_file(from->values(), file), "");
    EXPECT_FALSE(fs::exists(dir / "progress.sqlite3-wal")) << "the file holds everything on its own";

    // "coins" is in both stores and must take the file's 300, while "remove_ads" is missing from
    // the file and must survive; "name" and "Level" are new here.
    auto into = store_with({{"coins", 100}, {"remove_ads", 1}});
    PrefsStore::Ticket ticket = 0;
    ASSERT_EQ(engine::import_progress_file(*into, file, "progress.sqlite3", ticket), "");
    // The import only yields a ticket, so the store has to settle before durability can be
    // checked.
    into->settle();
    EXPECT_TRUE(into->is_durable(ticket));
    const PrefMap expected{{"coins", 300}, {"name", std::string("Ranger")}, {"Level", 7}, {"remove_ads", 1}};
    EXPECT_EQ(into->values(), expected);
    // values() shows what the game sees; this looks at what was committed, and that the text is
    // still a string.
    EXPECT_EQ(*into->find_durable("name"), engine::PrefValue(std::string("Ranger")));
}

TEST(ProgressFile, AnExportNeverWritesOverAFile) {
    const testing_support::TempDir dir;
    const fs::path file = dir / "progress.sqlite3";
    testing_support::write_file(file, "mine");
    auto from = store_with({{"coins", 300}});
    // An empty string means success, so any text counts as the refusal.
    EXPECT_NE(engine::write_progress_file(from->values(), file), "");
    EXPECT_EQ(read_file(file), "mine");
}

// Files that are not this game's progress, as the store's fuzzing keeps them.
class ProgressFileRefused : public testing::TestWithParam<const char*> {};

TEST_P(ProgressFileRefused, WithOneLineAndNothingChanged) {
    const testing_support::TempDir dir;
    // Works on a copy, so the corpus stays untouched whatever the import does.
    const fs::path file = dir / GetParam();
    fs::copy_file(fs::path(COMMANDO_SOURCE_DIR) / "fuzz" / "corpus" / "store" / GetParam(), file);
    const std::string bytes = read_file(file);
    const PrefMap before{{"coins", 100}, {"remove_ads", 1}};
    auto into = store_with(before);
    PrefsStore::Ticket ticket = 0;
    const std::string said = engine::import_progress_file(*into, file, GetParam(), ticket);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the reason between the parentheses is left open.
    EXPECT_EQ(said.rfind(std::string(GetParam()) + " is not this game's progress (", 0), 0u) << said;
    EXPECT_TRUE(said.ends_with("); nothing was changed")) << said;
    EXPECT_EQ(said.find('\n'), std::string::npos);
    EXPECT_EQ(into->values(), before);
    // Equal values alone would not reveal a flush that wrote the same values again.
    EXPECT_EQ(into->flush_count(), 0u);
    EXPECT_EQ(read_file(file), bytes) << "the file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Corpus, ProgressFileRefused,
                         testing::Values("not_a_database.txt", "other_app.sqlite3", "other_table.sqlite3",
                                         "damaged_page.sqlite3", "truncated.sqlite3", "newer_schema.sqlite3"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "other_app.sqlite3" becomes "other_app_sqlite3".
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
