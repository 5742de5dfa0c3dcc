// Walks a failure over every file operation of a flush, of a close and of a
// launch's examination, and checks after each that nothing reported durable
// is lost, nothing is reported durable that is not, a healthy file is never
// set aside, and the next launch without faults sees the last durable state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/engine/sqlite_prefs_backend.h"
#include "tests/platform/fault_vfs.h"
#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefMap;
using engine::PrefsStore;
using engine::PrefValue;
using engine::SqlitePrefsBackend;
using testing::HasSubstr;
using testing_support::FaultOp;
using testing_support::FaultVfs;
using testing_support::Persist;
using testing_support::TempDir;

// One way a file operation can go wrong; which call it hits is not part of it. walk() supplies
// that number, so a single entry of kFaults stands for as many runs as the operation makes calls
// of that kind.
struct Fault {
    FaultOp op;
    int error;
    Persist persist;
    bool short_write = false;
};

// kOps is indexed by the numeric value of FaultOp, so its order has to match the enum, and a new
// operation needs a name here or the index runs past the end. The fourth Write fault with n = 3
// would not read like the first: {Write, SQLITE_FULL, Once, true} gives "write #3 fails with
// database or disk is full once, cut short".
std::string describe(const Fault& f, int n) {
    static constexpr const char* kOps[] = {"open", "read", "write", "sync", "lock"};
    return std::string(kOps[static_cast<int>(f.op)]) + " #" + std::to_string(n) + " fails with " +
           sqlite3_errstr(f.error) + (f.persist == Persist::FromThenOn ? " from then on" : " once") +
           (f.short_write ? ", cut short" : "");
}

// A lock that stays busy would only make SQLite's busy wait slow: busy once.
const Fault kFaults[] = {
    {FaultOp::Open, SQLITE_CANTOPEN, Persist::Once},
    {FaultOp::Open, SQLITE_IOERR, Persist::FromThenOn},
    {FaultOp::Read, SQLITE_IOERR_READ, Persist::Once},
    {FaultOp::Read, SQLITE_IOERR_READ, Persist::FromThenOn},
    {FaultOp::Write, SQLITE_FULL, Persist::Once},
    {FaultOp::Write, SQLITE_FULL, Persist::FromThenOn},
    {FaultOp::Write, SQLITE_FULL, Persist::Once, true},
    {FaultOp::Write, SQLITE_IOERR_WRITE, Persist::FromThenOn},
    {FaultOp::Sync, SQLITE_IOERR_FSYNC, Persist::Once},
    {FaultOp::Sync, SQLITE_IOERR_FSYNC, Persist::FromThenOn},
    {FaultOp::Lock, SQLITE_BUSY, Persist::Once},
    {FaultOp::Lock, SQLITE_IOERR_LOCK, Persist::FromThenOn},
};

// The two maps are chosen so that half a batch shows. kChanges overwrites one key and adds
// another, while AdString stays untouched: coins at 1300 without gun3, or gun3 beside coins at
// 1500, equals neither kBefore nor after_changes().
const PrefMap kBefore{{"coins", PrefValue(1500)}, {"AdString", PrefValue(std::string("Get200Coins"))}};
const PrefMap kChanges{{"coins", PrefValue(1300)}, {"gun3", PrefValue(1)}};

// insert_or_assign matters for coins: a plain insert would keep the 1500 already there.
PrefMap after_changes() {
    PrefMap m = kBefore;
    for (const auto& [k, v] : kChanges) m.insert_or_assign(k, v);
    return m;
}

// Also throws when the open succeeded but set a file aside, so a caller cannot take a fresh, empty
// store for the one it asked for. Calls go through the FaultVfs unless the caller passes {} as the
// name.
std::unique_ptr<PrefsStore> open_store(const fs::path& file, const std::string& vfs = FaultVfs::kName) {
    auto opening = SqlitePrefsBackend::open(file, {vfs});
    if (!opening.backend) throw std::runtime_error(opening.error);
    if (!opening.moved_aside.empty()) throw std::runtime_error(opening.moved_aside[0]);
    return std::make_unique<PrefsStore>(std::move(opening.backend));
}

void write_all(PrefsStore& store, const PrefMap& values) {
    for (const auto& [k, v] : values) {
        if (const auto* i = std::get_if<std::int32_t>(&v)) store.set_int(k, *i);
        else store.set_string(k, std::get<std::string>(v));
    }
}

// What a crash right now would leave: the store file and its -wal, copied.
fs::path crash_image(const fs::path& file, const TempDir& into) {
    // The original stays open while it is copied. Closing it first would run the checkpoint of an
    // orderly close, and the image would no longer show what a crash leaves.
    const fs::path image = into / "image.sqlite3";
    fs::copy_file(file, image);
    // SQLite finds the log by the database's name plus "-wal", so the copy has to be renamed along
    // with the image; otherwise the commits still in the log would be missing from it.
    if (fs::exists(file.string() + "-wal")) fs::copy_file(file.string() + "-wal", image.string() + "-wal");
    return image;
}

// The map is copied out before the temporary store closes at the end of the statement, so the file
// is free again when this returns.
PrefMap launch_without_faults(const fs::path& file) { return open_store(file, {})->values(); }

bool any_set_aside(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".unreadable-") != std::string::npos) return true;
    return false;
}

class StoreFaultWalk : public testing::Test {
protected:
    // Shared by every store a test opens through it. Its call counts and its armed fault are one
    // state, which is why count_calls() and arm() reset it before they start.
    FaultVfs vfs;

    // A store holding kBefore durably, with kChanges written but not flushed.
    std::unique_ptr<PrefsStore> store_with_changes(const fs::path& file) {
        // Call this with no fault armed: its own open and flush go through the same vfs, and a
        // failure here throws instead of being examined.
        auto store = open_store(file);
        write_all(*store, kBefore);
        if (!store->flush()) throw std::runtime_error(store->flush_error());
        write_all(*store, kChanges);
        return store;
    }

    // How many calls of `op` one run of `operation` makes, without faults.
    int count_calls(FaultOp op, const std::function<void()>& operation) {
        // Drops the calls that setting up the store made, so that only those of the operation are
        // counted. The numbers then line up with arm(), which resets at the same point.
        vfs.reset();
        operation();
        const int n = vfs.calls(op);
        vfs.reset();
        return n;
    }

    // The n-th call of the fault's kind fails from now on.
    void arm(const Fault& fault, int n) {
        vfs.reset();
        vfs.fail(fault.op, n, fault.error, fault.persist, fault.short_write);
    }

    // Runs `step` for every fault and every n up to the calls of the fault's
    // kind that `calls` counts; returns how many steps it ran.
    static int walk(const std::function<int(const Fault&)>& calls, const std::function<void(const Fault&, int)>& step) {
        // The calls are counted once per fault, when the inner loop starts, and n then runs from 1
        // to that count: three syncs in a flush give steps 1, 2 and 3. A kind of call the
        // operation never makes gives no step, so the tests check the returned total to notice a
        // walk that did nothing.
        int walked = 0;
        for (const Fault& fault : kFaults)
            for (int n = 1, count = calls(fault); n <= count; ++n, ++walked) {
                SCOPED_TRACE(describe(fault, n));
                step(fault, n);
            }
        return walked;
    }
};

TEST_F(StoreFaultWalk, AFailedFlushKeepsItsChangesAndNeverReportsThemDurable) {
    const auto calls = [&](const Fault& fault) {
        // The count comes from a store built the same way as the one each step uses, so the n-th
        // call here corresponds to the n-th call there. The store closes only after the count is
        // taken.
        TempDir dir;
        auto store = store_with_changes(dir / "prefs.sqlite3");
        return count_calls(fault.op, [&] { EXPECT_TRUE(store->flush()); });
    };
    const int walked = walk(calls, [&](const Fault& fault, int n) {
        TempDir dir, images;
        const fs::path file = dir / "prefs.sqlite3";
        auto store = store_with_changes(file);
        arm(fault, n);
        const bool durable = store->flush();
        vfs.reset();

        // The image is a separate file, so it can be opened while the store under test still holds
        // its own.
        const PrefMap crashed = launch_without_faults(crash_image(file, images));
        if (durable) {
            EXPECT_EQ(crashed, after_changes()) << "reported durable, so it must survive a crash";
        } else {
            EXPECT_THAT(store->flush_error(), HasSubstr(file.string()));
            EXPECT_EQ(store->pending_changes(), kChanges.size()) << "kept for the next flush";
            // A failed flush may still have reached the disk, for instance when the failure comes
            // after the changes were written. Both outcomes are allowed, but a mixture is not.
            EXPECT_TRUE(crashed == kBefore || crashed == after_changes()) << "all of a batch or none of it";
        }
        EXPECT_EQ(store->values(), after_changes()) << "what the game reads never goes back";

        EXPECT_TRUE(store->flush()) << "the next flush without faults saves it: " << store->flush_error();
        // The store has to let go of the file before the same path is opened again.
        store.reset();
        EXPECT_EQ(launch_without_faults(file), after_changes());
        EXPECT_FALSE(any_set_aside(dir.path()));
    });
    EXPECT_GE(walked, 8) << "the walk reached the flush's calls";
}

TEST_F(StoreFaultWalk, AFailureWhileClosingLosesNothingFlushed) {
    const auto flushed = [&](const fs::path& file) {
        auto store = store_with_changes(file);
        EXPECT_TRUE(store->flush());
        return store;
    };
    const auto calls = [&](const Fault& fault) {
        TempDir dir;
        auto store = flushed(dir / "prefs.sqlite3");
        // Only the close is counted, because the flush has already run inside flushed().
        return count_calls(fault.op, [&] { store.reset(); });
    };
    const int walked = walk(calls, [&](const Fault& fault, int n) {
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite3";
        auto store = flushed(file);
        arm(fault, n);
        store.reset();  // the checkpoint of an orderly close
        vfs.reset();
        EXPECT_EQ(launch_without_faults(file), after_changes());
        EXPECT_FALSE(any_set_aside(dir.path()));
    });
    EXPECT_GT(walked, 5);
}

// Healthy stores as a launch finds them, and what a launch must read from each.
struct Found {
    // make receives the path the store file should have, inside a folder that exists, and may
    // leave it absent. values is what a launch has to read from the result.
    const char* name;
    std::function<void(const fs::path&)> make;
    PrefMap values;
};

// The store closes at the end of the function, so the file is left as an orderly exit leaves it.
void flushed_store(const fs::path& file) {
    auto store = open_store(file, {});
    write_all(*store, kBefore);
    if (!store->flush()) throw std::runtime_error(store->flush_error());
}

// A store whose last commit is still in its -wal, as a crash leaves it.
void crashed_store(const fs::path& file) {
    flushed_store(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Without this, closing the last connection would checkpoint the log into the database and
    // delete the -wal, and the fixture would be just another store closed in order.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "INSERT INTO prefs(key, int_value) VALUES ('gun3', 1)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// coins stays at 1500 here, unlike in after_changes(), because crashed_store() inserts only the
// gun3 row.
PrefMap with_gun3() {
    PrefMap m = kBefore;
    m.insert_or_assign("gun3", PrefValue(1));
    return m;
}

// Maps each file name to its bytes, so comparing two results notices an added, missing or renamed
// file as well as a changed byte.
std::map<std::string, std::string> contents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = testing_support::read_file(e.path());
    return out;
}

void copy_folder(const fs::path& from, const fs::path& to) {
    for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), to / e.path().filename());
}

TEST_F(StoreFaultWalk, AFailingLaunchNeverSetsAHealthyStoreAsideAndStartsOnceTheFaultIsGone) {
    const Found found[] = {
        {"no store yet", [](const fs::path&) {}, {}},
        {"a store closed in order", flushed_store, kBefore},
        {"a store left by a crash, with its -wal", crashed_store, with_gun3()},
    };
    int walked = 0;
    for (const Found& f : found) {
        SCOPED_TRACE(f.name);
        TempDir fixture;
        // Each fixture is made once and copied for every step, since even a launch that fails may
        // touch the folder it runs in.
        f.make(fixture / "prefs.sqlite3");
        const auto as_found = contents(fixture.path());
        const auto calls = [&](const Fault& fault) {
            TempDir dir;
            copy_folder(fixture.path(), dir.path());
            // The returned store is dropped at once, so the count covers the close as well as the
            // open. The later steps of the walk can therefore let the open succeed and fail only
            // in the close.
            return count_calls(fault.op, [&] { open_store(dir / "prefs.sqlite3"); });
        };
        walked += walk(calls, [&](const Fault& fault, int n) {
            TempDir dir;
            const fs::path file = dir / "prefs.sqlite3";
            copy_folder(fixture.path(), dir.path());
            arm(fault, n);
            auto opening = SqlitePrefsBackend::open(file, {FaultVfs::kName});
            EXPECT_THAT(opening.moved_aside, testing::IsEmpty()) << "a healthy file is never set aside";
            // An open that succeeds despite the fault must read the full values. The temporary
            // store closes with the fault still armed, and the launch at the end of the step
            // checks that this lost nothing.
            if (opening.backend) {
                EXPECT_EQ(PrefsStore(std::move(opening.backend)).values(), f.values);
            } else {
                EXPECT_THAT(opening.error, HasSubstr("preferences store " + file.string()));
                EXPECT_EQ(opening.error.find('\n'), std::string::npos);
                auto now = contents(dir.path());
                // An empty -wal holds no commit, so one left by the failed launch does not count
                // as a change to the store.
                if (now.contains("prefs.sqlite3-wal") && now["prefs.sqlite3-wal"].empty()) now.erase("prefs.sqlite3-wal");
                // With no store to begin with, a failed launch may leave a new file behind; only
                // the later launch is checked then.
                if (!as_found.empty()) {
                    EXPECT_TRUE(now == as_found) << "left as it was found";
                }
            }
            vfs.reset();
            EXPECT_FALSE(any_set_aside(dir.path()));
            EXPECT_EQ(launch_without_faults(file), f.values);
        });
    }
    EXPECT_GT(walked, 40) << "the walk reached the launch's calls";
}

}  // namespace
