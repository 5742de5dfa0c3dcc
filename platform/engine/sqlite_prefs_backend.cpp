#include "platform/engine/sqlite_prefs_backend.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/sqlite_prefs_detail.h"
#include "platform/engine/sqlite_prefs_examination.h"
#include "platform/engine/file_kind.h"
#include "platform/engine/safe_file.h"
#include "platform/engine/store_leftovers.h"

namespace engine {

namespace fs = std::filesystem;
using sqlite_prefs::Connection;
using sqlite_prefs::kCompanions;
using sqlite_prefs::with_suffix;

namespace {

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, int_value, text_value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value";

// How often a file that changes under us while we lock it is tried again.
constexpr int kLockAttempts = 5;

std::string errno_text(int err) { return std::strerror(err); }

bool path_exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// rename(2) that never replaces an existing file.
bool rename_no_replace(const fs::path& from, const fs::path& to, int& err) {
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    err = errno;
    if (err != EINVAL && err != ENOSYS) return false;
#endif
    // The file system cannot promise it: a check followed by a plain rename.
    if (path_exists(to)) {
        err = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    err = errno;
    return false;
}

void sync_directory(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Moves `file` and its companions, each as it is, to
// "<file>.<label>-<UTC stamp>[-n]" (the companions keep their suffix).
// Returns the new path, or nullopt with one line in `why`.
std::optional<fs::path> move_aside(const fs::path& file, std::string_view label, std::string& why) {
    const std::string base = file.string() + "." + std::string(label) + "-" + utc_stamp();
    for (int n = 1; n < 1000; ++n) {
        const fs::path target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        bool clash = false;
        for (const char* c : kCompanions) clash = clash || path_exists(with_suffix(target, c));
        if (clash) continue;
        int err = 0;
        if (!rename_no_replace(file, target, err)) {
            if (err == EEXIST) continue;
            why = "cannot be moved aside: " + errno_text(err);
            return std::nullopt;
        }
        // A journal left beside a fresh store would be replayed into it.
        for (const char* c : kCompanions) {
            if (!path_exists(with_suffix(file, c))) continue;
            if (!rename_no_replace(with_suffix(file, c), with_suffix(target, c), err)) {
                why = "was moved to " + target.string() + " but its " + c + " cannot follow: " + errno_text(err);
                return std::nullopt;
            }
        }
        sync_directory(file.parent_path());
        return target;
    }
    why = "cannot be moved aside: every name for it is taken";
    return std::nullopt;
}

std::string moved_companions(const fs::path& target) {
    std::string list;
    for (const char* c : kCompanions)
        if (path_exists(with_suffix(target, c))) list += std::string(list.empty() ? " with its " : ", ") + c;
    return list;
}

// The result of making a fresh store: held locked from before it has its
// name, or a race lost to another process that made one first.
struct Fresh {
    StoreFileLock lock;
    bool raced = false;
    std::string error;
};

// Builds an empty store under a private temp name, locked from the start,
// and renames it into place, so that a crash half-way leaves no half-made
// file under the store's name and no other process can take it first.
Fresh create_fresh(const fs::path& path, const std::string& vfs) {
    Fresh out;
    std::string tmp_name = path.string() + ".new-XXXXXX";
    const int fd = ::mkostemp(tmp_name.data(), O_CLOEXEC);
    if (fd < 0) {
        out.error = "cannot create a file beside it: " + errno_text(errno);
        return out;
    }
    const fs::path tmp = tmp_name;
    int err = 0;
    const bool locked = out.lock.adopt(fd, err) == StoreFileLock::Result::Locked;
    auto discard = [&](std::string why) {
        std::error_code ec;
        for (const char* c : kCompanions) fs::remove(with_suffix(tmp, c), ec);
        fs::remove(tmp, ec);
        out.lock.release();
        out.error = std::move(why);
        return std::move(out);
    };
    if (!locked) return discard("cannot lock " + tmp.string() + ": " + errno_text(err));
    {
        Connection conn;
        if (sqlite3_open_v2(tmp.c_str(), &conn.db, SQLITE_OPEN_READWRITE, vfs.empty() ? nullptr : vfs.c_str()) != SQLITE_OK)
            return discard("cannot create " + tmp.string() + ": " + conn.message());
        const std::string script = std::string("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN;") +
                                   sqlite_prefs::kTableSql + "; PRAGMA application_id=" +
                                   std::to_string(SqlitePrefsBackend::kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(SqlitePrefsBackend::kSchemaVersion) +
                                   "; COMMIT; PRAGMA journal_mode=WAL;";
        if (sqlite3_exec(conn.db, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return discard("cannot create " + tmp.string() + ": " + conn.message());
    }
    if (!rename_no_replace(tmp, path, err)) {
        out.raced = err == EEXIST;
        return discard("cannot rename " + tmp.string() + " to " + path.string() + ": " + errno_text(err));
    }
    sync_directory(path.parent_path());
    return out;
}

// Opens a store already judged ours, for writing, and takes SQLite's own
// exclusive lock on it. Empty `why` on success.
Connection open_for_writing(const fs::path& path, const std::string& vfs, std::string& why) {
    Connection conn;
    // SQLite keeps its -wal beside the file: without a writable folder it
    // could only report a read-only database, which would be misleading.
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        why = "cannot write in its folder " + dir.string() + ": " + errno_text(errno);
        return conn;
    }
    auto fail = [&](const std::string& what) {
        why = what + ": " + conn.message();
        // Closing would checkpoint the -wal into the file: leave both as found.
        sqlite3_db_config(conn.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        conn.close();
        return std::move(conn);
    };
    if (sqlite3_open_v2(path.c_str(), &conn.db, SQLITE_OPEN_READWRITE, vfs.empty() ? nullptr : vfs.c_str()) != SQLITE_OK)
        return fail("cannot open it");
    sqlite3_busy_timeout(conn.db, sqlite_prefs::kBusyTimeoutMs);
    sqlite3_extended_result_codes(conn.db, 1);
    if (sqlite3_db_readonly(conn.db, "main") == 1) {
        why = "it is read-only: this user cannot write to it";
        conn.close();
        return conn;
    }
    // Exclusive before the first access: SQLite then keeps the WAL index in
    // its own memory (no -shm to create) and never lets the file go.
    if (sqlite3_exec(conn.db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot lock it");
    std::string mode;
    if (sqlite_prefs::query_text(conn.db, "PRAGMA journal_mode=WAL", mode) != SQLITE_OK) return fail("cannot read it");
    if (mode != "wal") {
        why = "cannot switch it to WAL mode (journal_mode " + mode + ")";
        conn.close();
        return conn;
    }
    if (sqlite3_exec(conn.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot set it up");
    PrefMap values;
    if (sqlite_prefs::read_all(conn.db, values) != SQLITE_OK) return fail("cannot read it");
    return conn;
}

std::string left_alone(const std::string& where, const std::string& why) {
    return where + ": " + why + "; the file is left as it is";
}

// What became of a file at the store's path that we hold locked.
struct Judged {
    Connection conn;    // the file is ours and open for writing
    std::string error;  // it cannot be used now: the line to give up with
    std::string moved;  // it was proven not to be a store and set aside: the line saying so
};

Judged judge_locked(const fs::path& path, const std::string& where, const std::string& vfs) {
    Judged out;
    const StoreExamination exam = examine_store_file(path, vfs);
    if (exam.verdict == StoreExamination::Verdict::Undecided) {
        out.error = left_alone(where, exam.reason);
    } else if (exam.verdict == StoreExamination::Verdict::Ours) {
        std::string why;
        out.conn = open_for_writing(path, vfs, why);
        if (!out.conn.db) out.error = left_alone(where, why);
    } else if (std::string why; const auto aside = move_aside(path, "unreadable", why)) {
        out.moved = where + " is not a readable store (" + exam.reason + "); moved it" + moved_companions(*aside) +
                    " to " + aside->string() + " and started a fresh store";
    } else {
        out.error = where + " is not a readable store (" + exam.reason + ") and " + why;
    }
    return out;
}

// Journal files without their database must not be replayed into a new
// one. Empty on success, else the line to give up with.
std::string move_orphans_aside(const fs::path& path, const std::string& where, std::vector<std::string>& lines) {
    for (const char* c : kCompanions) {
        const fs::path orphan = with_suffix(path, c);
        if (!path_exists(orphan)) continue;
        // A running copy whose store was moved or deleted still writes its
        // -wal: taking it away would lose that copy's saves at a kill.
        StoreFileLock in_use;
        int err = 0;
        if (in_use.lock(orphan, err) == StoreFileLock::Result::Busy)
            return left_alone(where + ": " + orphan.string(), "it is held by a running copy of the game");
        std::string why;
        const auto aside = move_aside(orphan, "orphaned", why);
        if (!aside) return where + ": the orphaned " + orphan.string() + " " + why;
        lines.push_back(where + " is missing but " + orphan.string() + " was there; moved it to " + aside->string() +
                        " and started a fresh store");
    }
    return {};
}

}  // namespace

SqlitePrefsOpening SqlitePrefsBackend::open(const fs::path& path, const SqlitePrefsOptions& options) {
    SqlitePrefsOpening out;
    const std::string where = "preferences store " + path.string();
    auto give_up = [&](const std::string& why) {
        out.error = sqlite_prefs::one_line(why);
        return std::move(out);
    };
    // Only a regular file is a store: anything else there stays untouched.
    auto refuse = [&](const std::string& kind) { return give_up(where + ": " + kind + "; it is left as it is"); };
    auto opened = [&](Connection conn, StoreFileLock lock) {
        remove_store_leftovers(path);
        remove_abandoned_examinations();
        out.backend.reset(new SqlitePrefsBackend(path, conn.release(), std::move(lock), options.vfs));
        out.backend->hold_wal();
        out.backend->held_ = out.backend->load();
        return std::move(out);
    };
    std::error_code ec;
    const fs::path dir = path.parent_path();
    const fs::file_type dir_type = dir.empty() ? fs::file_type::directory : fs::status(dir, ec).type();
    if (ec && dir_type != fs::file_type::not_found)
        return give_up(where + ": cannot examine the directory " + dir.string() + ": " + ec.message());
    if (dir_type != fs::file_type::directory) {
        fs::create_directories(dir, ec);
        if (ec) return give_up(where + ": cannot create the directory " + dir.string() + ": " + ec.message());
    }
    // SQLite would block on a FIFO, read a device as its journal, write
    // through a link, and delete what it took for its own: the store's
    // companions are regular files or nothing.
    for (const char* c : kCompanions)
        if (const std::string refused = refused_write_target(with_suffix(path, c)); !refused.empty())
            return give_up(where + ": its " + c + " " + refused);

    // Lock before looking at the file: two processes must never both judge,
    // move aside or create it.
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (const auto kind = refused_store_path(path)) return refuse(*kind);
        StoreFileLock lock;
        int err = 0;
        switch (lock.lock(path, err)) {
            case StoreFileLock::Result::Busy: return give_up(where + " is already in use by another process");
            case StoreFileLock::Result::Failed: return give_up(left_alone(where, "cannot open it: " + errno_text(err)));
            case StoreFileLock::Result::Changed: continue;
            case StoreFileLock::Result::Locked: {
                // What we hold, not what the name showed a moment ago.
                struct stat held {};
                if (::fstat(lock.descriptor(), &held) != 0) return give_up(left_alone(where, "cannot look at it: " + errno_text(errno)));
                if (const auto kind = not_a_regular_file(held.st_mode)) return refuse(*kind);
                Judged judged = judge_locked(path, where, options.vfs);
                if (!judged.error.empty()) return give_up(judged.error);
                if (judged.conn.db) return opened(std::move(judged.conn), std::move(lock));
                out.moved_aside.push_back(std::move(judged.moved));
                break;  // the old file stays locked until the fresh one is
            }
            case StoreFileLock::Result::Missing:
                if (const std::string why = move_orphans_aside(path, where, out.moved_aside); !why.empty()) return give_up(why);
                break;
        }
        Fresh fresh = create_fresh(path, options.vfs);
        if (fresh.raced) continue;  // another process made it first: its lock decides
        if (!fresh.error.empty()) return give_up(where + ": " + fresh.error);
        std::string why;
        Connection conn = open_for_writing(path, options.vfs, why);
        if (!conn.db) return give_up(where + ": the fresh store cannot be opened: " + why);
        return opened(std::move(conn), std::move(fresh.lock));
    }
    return give_up(where + " keeps changing while it is opened; is another program replacing it?");
}

SqlitePrefsBackend::SqlitePrefsBackend(fs::path path, sqlite3* db, StoreFileLock lock, std::string vfs)
    : path_(std::move(path)), db_(db), lock_(std::move(lock)), vfs_(std::move(vfs)) {}

void SqlitePrefsBackend::hold_wal() {
    int err = 0;
    if (wal_lock_.lock(with_suffix(path_, "-wal"), err) != StoreFileLock::Result::Locked) wal_lock_.release();
}

std::string SqlitePrefsBackend::displaced() const {
    if (!lock_.still_at(path_)) return "the file there is no longer the one the game holds (it was moved, replaced or deleted)";
    if (wal_lock_.held() && !wal_lock_.still_at(with_suffix(path_, "-wal")))
        return "its -wal is no longer the one the game writes (it was moved or deleted)";
    return {};
}

bool SqlitePrefsBackend::open_again(const std::string& why) {
    const std::string where = "preferences store " + path_.string();
    if (db_) {
        // What the held file has goes into it, through the descriptors
        // SQLite keeps, and none of the names around it is touched.
        sqlite3_finalize(upsert_);
        upsert_ = nullptr;
        sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        // Our own -wal, still under the store's name, would be replayed
        // into whatever store is opened there next.
        const fs::path wal = with_suffix(path_, "-wal");
        if (wal_lock_.held() && wal_lock_.still_at(wal)) ::unlink(wal.c_str());
        wal_lock_.release();
        lock_.release();
        notices_.push_back(where + ": " + why + "; the game makes the store there again from its progress in memory");
    }
    SqlitePrefsOpening opening = open(path_, {vfs_});
    for (std::string& line : opening.moved_aside) notices_.push_back(std::move(line));
    if (!opening.backend) {
        last_error_ = opening.error;
        return false;
    }
    SqlitePrefsBackend& fresh = *opening.backend;
    db_ = std::exchange(fresh.db_, nullptr);
    lock_ = std::move(fresh.lock_);
    wal_lock_ = std::move(fresh.wal_lock_);
    return true;
}

SqlitePrefsBackend::~SqlitePrefsBackend() {
    sqlite3_finalize(upsert_);
    if (db_) sqlite3_close_v2(db_);
}

PrefMap SqlitePrefsBackend::load() {
    PrefMap values;
    if (sqlite_prefs::read_all(db_, values) != SQLITE_OK) last_error_ = sqlite3_errmsg(db_);
    return values;
}

bool SqlitePrefsBackend::commit(const PrefMap& changes) {
    const std::string why = db_ ? displaced() : "it could not be opened again";
    if (why.empty()) {
        if (!write_batch(changes)) return false;
    } else {
        // Whatever the path holds now gets everything the game had saved.
        if (!open_again(why)) return false;
        PrefMap all = held_;
        for (const auto& [k, v] : changes) all.insert_or_assign(k, v);
        if (!write_batch(all)) return false;
    }
    for (const auto& [k, v] : changes) held_.insert_or_assign(k, v);
    return true;
}

bool SqlitePrefsBackend::write_batch(const PrefMap& changes) {
    auto fail = [&] {
        last_error_ = sqlite_prefs::one_line(path_.string() + ": " + sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (!upsert_ && sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK)
        return fail();
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    for (const auto& [key, value] : changes) {
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(upsert_, 2, *i);
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(upsert_) != SQLITE_DONE) {
            sqlite3_reset(upsert_);
            return fail();
        }
    }
    sqlite3_reset(upsert_);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    last_error_.clear();
    return true;
}

fs::path user_data_directory(std::string_view application) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / application;
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : ".";
    }
    return fs::path(home) / ".local" / "share" / application;
}

}  // namespace engine
