#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/prefs_store.h"
#include "platform/engine/store_file_lock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsBackend;

// What opening a store file came to. Either a backend, or one line saying
// why the file cannot be used now (another process holds it, a disk or
// permission error); the file is then left exactly as it was. moved_aside
// holds one error line for every file that was proven not to be a store of
// this game and moved out of the way; the backend then starts fresh.
struct SqlitePrefsOpening {
    std::unique_ptr<SqlitePrefsBackend> backend;
    std::string error;
    std::vector<std::string> moved_aside;
};

struct SqlitePrefsOptions {
    // The SQLite VFS every file is opened through; empty: the default one.
    // Tests name a VFS that injects faults.
    std::string vfs;
};

// Durable preferences in one SQLite file. The file is ours when its header
// carries our application id and schema version and its one table is the
// store's table; a file proven to be anything else is never written to: it
// is moved aside (with its -wal and -shm, as they were) and a fresh store is
// made. A file that cannot be judged is left alone.
//
// Invariants:
// - One process at a time: an exclusive flock on the store file itself is
//   taken before the file is even looked at and held until destruction, and
//   SQLite holds the file in its exclusive locking mode besides.
// - The examination never writes: nothing is checkpointed, replayed or
//   deleted before the file is known to be ours.
// - A commit is one transaction in WAL mode with synchronous=FULL: when it
//   returns true the whole batch survives a crash; when false, none of it
//   is reported durable (it may still have reached the disk).
// - Ints and strings are separate columns of a STRICT table, so a value
//   never changes type on the way through.
class SqlitePrefsBackend final : public PrefsBackend {
public:
    static constexpr std::int32_t kApplicationId = 0x434d4e44;  // "CMND"
    static constexpr int kSchemaVersion = 1;

    static SqlitePrefsOpening open(const std::filesystem::path& path, const SqlitePrefsOptions& options = {});

    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    PrefMap load() override;
    // Before each commit the path is checked to still name the file held
    // (and its -wal the one SQLite writes): a store moved, replaced or
    // deleted while the game runs, or a -wal deleted, would lose every
    // later commit at a kill. Then what the held file has is checkpointed
    // into it, wherever it now is, the store is opened again at its path
    // as at a launch (made fresh if nothing is there), and the commit
    // writes every value the old file held with the batch, with one notice.
    bool commit(const PrefMap& changes) override;
    std::string last_error() const override { return last_error_; }
    std::vector<std::string> take_notices() override { return std::exchange(notices_, {}); }

    const std::filesystem::path& path() const { return path_; }

private:
    SqlitePrefsBackend(std::filesystem::path path, sqlite3* db, StoreFileLock lock, std::string vfs);
    // Why the path no longer names what we hold; empty while it does.
    std::string displaced() const;
    // Gives up the held file and opens the store at the path again; false
    // with last_error_ when it cannot be had.
    bool open_again(const std::string& why);
    void hold_wal();
    bool write_batch(const PrefMap& changes);

    std::filesystem::path path_;
    sqlite3* db_;
    StoreFileLock lock_;      // released after db_ is closed
    StoreFileLock wal_lock_;  // the -wal SQLite writes: no second copy moves it aside
    std::string vfs_;
    sqlite3_stmt* upsert_ = nullptr;
    PrefMap held_;  // what the held file holds durably
    std::string last_error_;
    std::vector<std::string> notices_;
};

// The per-user data folder of an application: $XDG_DATA_HOME/<application>
// when that is an absolute path, else ~/.local/share/<application>.
std::filesystem::path user_data_directory(std::string_view application);

}  // namespace engine
