#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/prefs_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsBackend;

// What opening a store file came to. Either a backend, or one line saying
// why the file cannot be used at all (another process holds it, its folder
// cannot be written). moved_aside holds one error line for every unreadable
// file that was moved out of the way; the backend then starts fresh.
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
// carries our application id and schema version; anything else found at the
// path is never written to: it is moved aside and a fresh store is made.
//
// Invariants:
// - One process at a time: an exclusive flock on "<file>.lock" is held from
//   open to destruction, before the file is even looked at.
// - A commit is one transaction in WAL mode with synchronous=FULL: when it
//   returns true the whole batch survives a crash; when false, none of it.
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
    bool commit(const PrefMap& changes) override;
    std::string last_error() const override { return last_error_; }

    const std::filesystem::path& path() const { return path_; }

private:
    SqlitePrefsBackend(std::filesystem::path path, sqlite3* db, int lock_fd);

    std::filesystem::path path_;
    sqlite3* db_;
    int lock_fd_;
    sqlite3_stmt* upsert_ = nullptr;
    std::string last_error_;
};

// The per-user data folder of an application: $XDG_DATA_HOME/<application>
// when that is an absolute path, else ~/.local/share/<application>.
std::filesystem::path user_data_directory(std::string_view application);

}  // namespace engine
