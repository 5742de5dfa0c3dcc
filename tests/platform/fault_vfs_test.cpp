/*
 * Drives a SQLite-backed preferences store over a file layer that can be told to fail a chosen
 * call, and checks what the store reports and keeps. Each round clears the fault layer, arms one
 * failure, sets a new value and flushes, then clears it again so that the value still pending can
 * reach the file. The fault layer object is declared ahead of the store that opens through it by
 * name.
 */
#include "tests/platform/fault_vfs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/sqlite_prefs_backend.h"
#include "tests/platform/temp_dir.h"

namespace {

using engine::PrefsStore;
using engine::SqlitePrefsBackend;
using testing::HasSubstr;
using testing_support::FaultOp;
using testing_support::FaultVfs;
using testing_support::Persist;

std::unique_ptr<PrefsStore> open_on_fault_vfs(const std::filesystem::path& file) {
    auto opening = SqlitePrefsBackend::open(file, {FaultVfs::kName});
    // A failed open leaves the backend null and the reason in `error`; throwing keeps the null
    // backend out of the store.
    if (!opening.backend) throw std::runtime_error(opening.error);
    return std::make_unique<PrefsStore>(std::move(opening.backend));
}

TEST(FaultVfs, CountsTheCallsAndFailsTheChosenOneWithTheChosenError) {
    testing_support::TempDir dir;
    FaultVfs vfs;
    auto store = open_on_fault_vfs(dir / "prefs.sqlite3");
    vfs.reset();
    store->set_int("coins", 1);
    ASSERT_TRUE(store->flush());
    EXPECT_GT(vfs.calls(FaultOp::Write), 0);
    EXPECT_GT(vfs.calls(FaultOp::Sync), 0);
    EXPECT_EQ(vfs.injected(), 0);

    struct Case {
        FaultOp op;
        int error;
        Persist persist;
        bool short_write;
        const char* message;
    };
    const Case cases[] = {
        {FaultOp::Write, SQLITE_FULL, Persist::Once, false, "database or disk is full"},
        {FaultOp::Write, SQLITE_FULL, Persist::Once, true, "database or disk is full"},
        {FaultOp::Write, SQLITE_IOERR_WRITE, Persist::FromThenOn, false, "disk I/O error"},
        {FaultOp::Sync, SQLITE_IOERR_FSYNC, Persist::Once, false, "disk I/O error"},
    };
    std::int32_t coins = 1;
    for (const Case& c : cases) {
        vfs.reset();
        vfs.fail(c.op, 1, c.error, c.persist, c.short_write);
        // The four cases set 2, 3, 4 and 5, so each flush has a real change to write.
        store->set_int("coins", ++coins);
        EXPECT_FALSE(store->flush()) << c.message;
        EXPECT_THAT(store->flush_error(), HasSubstr(c.message));
        // This holds for FromThenOn too: the flush gives up at its first failing write.
        EXPECT_EQ(vfs.injected(), 1) << c.message;
        EXPECT_EQ(store->flush(), c.persist == Persist::Once) << "a disk that stays full fails the retry too";
        vfs.reset();
        EXPECT_TRUE(store->flush()) << "the disk is back: " << store->flush_error();
    }
    // Closes the store first, so that the 5 read below comes from the file and not from this
    // store's memory.
    store.reset();
    EXPECT_EQ(open_on_fault_vfs(dir / "prefs.sqlite3")->get_int("coins"), coins);

    vfs.reset();
    vfs.fail(FaultOp::Open, 1, SQLITE_CANTOPEN);
    EXPECT_FALSE(SqlitePrefsBackend::open(dir / "other.sqlite3", {FaultVfs::kName}).backend);
    EXPECT_EQ(vfs.injected(), 1);
}

}  // namespace
