/*
 * Checks saved progress from single keys up to whole launches. The key tests write through a
 * SQLite file and read it back after a reopen, and the contract test uses a memory backend whose
 * storage it shares, so it can refuse and count commits. The LaunchedStore tests start the game,
 * collect its log lines and change the store underneath it. A store file has one holder at a time,
 * so a test must drop its store or world before it opens the same path again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/sqlite_prefs_backend.h"
#include "progress/keys.h"
#include "scenes/launch.h"
#include "tests/platform/fault_vfs.h"
#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::LogLine;
using engine::PrefsStore;
using engine::SqlitePrefsBackend;
using testing::HasSubstr;
using testing_support::TempDir;

// The keys the game reads, their type and the default its readers use.
struct KeySpec {
    // For a string key, is_int is false and both numbers go unused; the test writes a fixed text
    // instead.
    std::string_view key;
    bool is_int;
    std::int32_t int_default;
    std::int32_t sample;  // a stored value that differs from the default
};

const KeySpec kKeys[] = {
    {commando::keys::coins, true, 0, 1500},
    {commando::keys::grenades, true, 0, 3},
    {commando::keys::health, true, 0, 2},
    {commando::keys::gun1, true, 0, 1},
    {commando::keys::gun2, true, 0, 1},
    {commando::keys::gun3, true, 0, 2},  // any value but 1 means not owned; it must still round-trip
    {commando::keys::gun4, true, 0, 1},
    {commando::keys::gun5, true, 0, 1},
    {commando::keys::gun6, true, 0, 1},
    {commando::keys::Unlock_Level, true, commando::keys::kUnlockLevelDefault, 20},
    {commando::keys::Selected_Level, true, commando::keys::kSelectedLevelLoadDefault, 14},
    {commando::keys::AdString, false, 0, 0},
    {commando::keys::Rated, true, 0, 1},
    {commando::keys::remove_ads, true, 0, 1},
};

// Turns a refused open into an exception, so the test fails with the backend's own message instead
// of going on with a null backend.
std::unique_ptr<PrefsStore> open_sqlite(const fs::path& file) {
    auto opening = SqlitePrefsBackend::open(file);
    if (!opening.backend) throw std::runtime_error(opening.error);
    return std::make_unique<PrefsStore>(std::move(opening.backend));
}

TEST(PlayerKeys, FreshStoreReadsEveryDefaultAndKeepsEveryTypeAcrossAReopen) {
    TempDir dir;
    {
        // The inner block closes this store before the file is opened again, so the second half
        // reads what reached the disk and not what this object remembers.
        auto store = open_sqlite(dir / "prefs.sqlite3");
        for (const KeySpec& k : kKeys) {
            // Asked before anything is written: the default has to come from the reader, not from
            // a value the new store was filled with.
            EXPECT_FALSE(store->has_key(k.key)) << k.key;
            if (k.is_int) {
                EXPECT_EQ(store->get_int(k.key, k.int_default), k.int_default) << k.key;
                store->set_int(k.key, k.sample);
            } else {
                EXPECT_EQ(store->get_string(k.key), "") << k.key;
                store->set_string(k.key, "Get3Grenade");
            }
        }
        ASSERT_TRUE(store->flush());
    }
    auto store = open_sqlite(dir / "prefs.sqlite3");
    for (const KeySpec& k : kKeys) {
        if (k.is_int) {
            EXPECT_EQ(store->get_int(k.key, k.int_default), k.sample) << k.key;
            EXPECT_EQ(store->get_string(k.key, "fallback"), "fallback") << "an int is never read as a string: " << k.key;
        } else {
            EXPECT_EQ(store->get_string(k.key), "Get3Grenade") << k.key;
            // -7 is neither a default nor a sample in kKeys, so getting it back shows that the
            // caller's fallback was used.
            EXPECT_EQ(store->get_int(k.key, -7), -7) << "a string is never read as an int: " << k.key;
        }
    }
    // "Selected_Level" has a second reader default where it is only compared.
    EXPECT_EQ(PrefsStore(std::make_unique<engine::MemoryPrefsBackend>())
                  .get_int(commando::keys::Selected_Level, commando::keys::kSelectedLevelCompareDefault),
              0);
}

TEST(PlayerKeys, GunKeysAreTheSixOwnershipKeys) {
    EXPECT_EQ(commando::keys::gun_key(1), "gun1");
    EXPECT_EQ(commando::keys::gun_key(6), "gun6");
    // Numbers just outside 1 to 6 give an empty key, not a made-up name such as "gun7".
    EXPECT_EQ(commando::keys::gun_key(0), "");
    EXPECT_EQ(commando::keys::gun_key(7), "");
}

TEST(PrefsStoreContract, WritesAreVisibleAtOnceAndOnlyFlushMakesThemDurable) {
    // The test keeps its own pointer to the storage, which lets it watch the commits and refuse
    // them while the store owns the backend.
    auto storage = std::make_shared<engine::MemoryPrefsStorage>();
    PrefsStore store(std::make_unique<engine::MemoryPrefsBackend>(storage));
    store.set_int("coins", 200);
    store.set_string("AdString", "Get500Coins");
    EXPECT_EQ(store.get_int("coins"), 200);
    EXPECT_EQ(store.get_string("AdString"), "Get500Coins");
    // get_int already answers 200, while find_durable knows only what a flush has committed.
    EXPECT_EQ(store.find_durable("coins"), nullptr);
    EXPECT_EQ(storage->commits, 0) << "nothing but flush writes through";

    storage->refuse_commits = true;
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush_error().empty());
    EXPECT_EQ(store.pending_changes(), 2u) << "a refused flush keeps its changes for the next one";
    storage->refuse_commits = false;
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.flush_error().empty());
    EXPECT_EQ(storage->commits, 1) << "both keys in one commit";
    EXPECT_EQ(storage->committed.size(), 2u);
    EXPECT_TRUE(store.flush()) << "a flush with nothing pending succeeds without a commit";
    EXPECT_EQ(storage->commits, 1);
}

// ---- the store a launch opens ------------------------------------------------

class LaunchedStore : public testing::Test {
protected:
    // Declared before the members that use it, and it outlives the worlds, which are local to the
    // test bodies; they close their files before the directory goes.
    TempDir dir;
    commando::Device device;
    std::vector<LogLine> lines;

    // A device given a path keeps its store in that file; tests that want a store in memory use a
    // fresh Device and leave the path unset.
    LaunchedStore() { device.prefs_path = dir / "prefs.sqlite3"; }

    commando::LaunchOptions options() {
        commando::LaunchOptions o;
        // The sink holds a pointer to the fixture, so a world launched with these options must not
        // outlive the test.
        o.log_sink = [this](const LogLine& l) { lines.push_back(l); };
        return o;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
};

TEST_F(LaunchedStore, UnreadableFileIsMovedAsideLoggedAndTheGameGoesOn) {
    // These bytes are not a SQLite database, so the launch has to replace the file instead of
    // refusing to start.
    testing_support::write_file(*device.prefs_path, "not a store at all");
    testing::internal::CaptureStderr();
    auto world = commando::launch(device, options());
    const std::string stderr_text = testing::internal::GetCapturedStderr();

    const auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    // The space after the path matters: the moved file's name begins with the same path, and
    // without the space it alone would satisfy this check.
    EXPECT_THAT(errs[0], HasSubstr(device.prefs_path->string() + " "));
    EXPECT_THAT(errs[0], HasSubstr(device.prefs_path->string() + ".unreadable-"));
    EXPECT_THAT(stderr_text, HasSubstr(errs[0]));

    world->store().set_int(commando::keys::coins, 700);
    commando::exit_orderly(*world);
    // Releases the file; with the first world still alive the next launch would be refused.
    world.reset();
    // Forgets the first launch's error, so the check below sees only what the second one logged.
    lines.clear();
    world = commando::launch(device, options());
    EXPECT_EQ(world->store().get_int(commando::keys::coins), 700);
    EXPECT_THAT(errors(), testing::IsEmpty());
}

// During play a failed save is seen (one line on the log and standard error
// for a run of failures), its changes stay pending, and the next save or the
// exit saves them.
TEST_F(LaunchedStore, AFailedSaveIsReportedOnceAndItsChangesAreSavedLater) {
    commando::Device memory;
    // The world commits into this storage, so setting refuse_commits here acts on its next save,
    // like a disk that fills up and is cleared again.
    const auto& disk = memory.memory_prefs;
    disk->refuse_commits = true;
    testing::internal::CaptureStderr();
    auto world = commando::launch(memory, options());
    engine::PrefsStore& store = world->store();
    store.set_int(commando::keys::coins, 10);
    store.save();
    store.set_int(commando::keys::coins, 20);
    store.save();
    const std::string stderr_text = testing::internal::GetCapturedStderr();
    ASSERT_EQ(errors().size(), 1u) << "a disk that stays full says so once";
    EXPECT_THAT(errors()[0], HasSubstr("Progress could not be saved (the backend refused the commit)"));
    // Compared for equality, so a second report or any other output on standard error fails the
    // test too.
    EXPECT_EQ(stderr_text, errors()[0] + "\n");
    // Both saves were tried and counted, although only the first was reported.
    EXPECT_EQ(store.failed_flushes(), 2u);
    EXPECT_EQ(store.flush_error(), "the backend refused the commit");

    disk->refuse_commits = false;
    store.set_int(commando::keys::grenades, 3);
    store.save();
    EXPECT_EQ(disk->committed.at("coins"), engine::PrefValue(20)) << "the kept change went with the next save";
    EXPECT_EQ(disk->committed.at("grenades"), engine::PrefValue(3));
    EXPECT_EQ(store.flush_error(), "");

    // This capture spans the refused save and both exits; its text is read only after the last
    // one.
    testing::internal::CaptureStderr();
    disk->refuse_commits = true;
    store.set_int(commando::keys::coins, 30);
    store.save();
    EXPECT_EQ(errors().size(), 2u) << "a new failure after a success is reported again";
    disk->refuse_commits = false;
    commando::exit_orderly(*world);
    EXPECT_EQ(disk->committed.at("coins"), engine::PrefValue(30)) << "the exit saves what is still pending";
    store.set_int(commando::keys::coins, 40);
    disk->refuse_commits = true;
    // The previous exit saved coins at 30, so the only change pending now is coins at 40, and the
    // message has to count 1.
    commando::exit_orderly(*world);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("could not be saved at exit"));
    EXPECT_THAT(errors().back(), HasSubstr("1 unsaved changes are lost"));
}

TEST_F(LaunchedStore, SecondLaunchOnTheSameFileIsRefusedWithAnError) {
    auto first = commando::launch(device, options());
    // A copy of the device names the same file, so it is the file that is held, not the Device
    // object.
    commando::Device same = device;
    try {
        commando::launch(same, options());
        FAIL() << "a second launch on a held store must be refused";
    } catch (const commando::StoreOpenError& e) {
        EXPECT_THAT(e.what(), HasSubstr(device.prefs_path->string()));
        EXPECT_THAT(e.what(), HasSubstr("in use by another process"));
    }
    // Ends the hold on the file. The launch that follows must succeed, which shows the refusal
    // left nothing behind that blocks the store.
    first.reset();
    EXPECT_NO_THROW(commando::launch(device, options()));
}

TEST_F(LaunchedStore, OpensTheStoreThroughTheDevicesVfs) {
    testing_support::FaultVfs vfs;
    device.prefs_vfs = testing_support::FaultVfs::kName;
    // Fails every open from the first one on, so a launch that goes through this vfs cannot get
    // its store by trying again.
    vfs.fail(testing_support::FaultOp::Open, 1, SQLITE_CANTOPEN, testing_support::Persist::FromThenOn);
    EXPECT_THROW(commando::launch(device, options()), commando::StoreOpenError);
    vfs.reset();
    EXPECT_NO_THROW(commando::launch(device, options()));
    // Shows that the launch that succeeded went through the vfs as well, not around it to the
    // system's own file calls.
    EXPECT_GT(vfs.calls(testing_support::FaultOp::Open), 0);
}

TEST_F(LaunchedStore, AMemoryDeviceTouchesNoFileAndTheDefaultPathFollowsXdg) {
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer getenv returned. An optional
    // keeps a variable that was unset apart from one that was set but empty.
    const std::optional<std::string> saved = old_xdg ? std::optional<std::string>(old_xdg) : std::nullopt;
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    // XDG_DATA_HOME now points at the empty test directory, so a file written to the default path
    // would show up in the is_empty check below.
    EXPECT_EQ(commando::default_prefs_path(), dir.path() / "commando" / "prefs.sqlite3");

    commando::Device memory;
    auto world = commando::launch(memory, options());
    world->store().set_int(commando::keys::coins, 1);
    commando::exit_orderly(*world);
    EXPECT_EQ(memory.memory_prefs->committed.at("coins"), engine::PrefValue(1));
    EXPECT_TRUE(fs::is_empty(dir.path()));
    // Puts the environment back for the tests that follow. The checks above are EXPECTs, which
    // carry on after a failure; an ASSERT would return before this line.
    saved ? ::setenv("XDG_DATA_HOME", saved->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
