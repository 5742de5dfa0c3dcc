#include "platform/engine/sqlite_prefs_backend.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE prefs(
    key TEXT PRIMARY KEY NOT NULL,
    int_value INTEGER CHECK (int_value BETWEEN -2147483648 AND 2147483647),
    text_value TEXT,
    CHECK ((int_value IS NULL) <> (text_value IS NULL))
) STRICT, WITHOUT ROWID;
)sql";

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, int_value, text_value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value";

// The files SQLite keeps beside a database; they travel with it when it is moved.
constexpr const char* kCompanions[] = {"-wal", "-journal", "-shm"};

constexpr int kBusyTimeoutMs = 2000;

std::string errno_text(int err) { return std::strerror(err); }

fs::path with_suffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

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
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    err = errno;
    if (err != EINVAL && err != ENOSYS) return false;
    // The file system cannot promise it; we hold the store's lock, so a
    // check followed by a plain rename is safe against our own processes.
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

// Moves `file` (and its companions) to "<file>.<label>-<UTC stamp>[-n]".
// Returns the new path, or nullopt with errno in `err`.
std::optional<fs::path> move_aside(const fs::path& file, std::string_view label, int& err) {
    const std::string base = file.string() + "." + std::string(label) + "-" + utc_stamp();
    for (int n = 1; n < 1000; ++n) {
        const fs::path target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        bool clash = false;
        for (const char* c : kCompanions) clash = clash || path_exists(with_suffix(target, c));
        if (clash) continue;
        if (!rename_no_replace(file, target, err)) {
            if (err == EEXIST) continue;
            return std::nullopt;
        }
        for (const char* c : kCompanions) {
            int ignored = 0;
            if (path_exists(with_suffix(file, c))) rename_no_replace(with_suffix(file, c), with_suffix(target, c), ignored);
        }
        sync_directory(file.parent_path());
        return target;
    }
    err = EEXIST;
    return std::nullopt;
}

// Owns a connection until it is handed to the backend.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(Connection&& o) noexcept : db(o.release()) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            close();
            db = o.release();
        }
        return *this;
    }
    ~Connection() { close(); }
    void close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    sqlite3* release() { return std::exchange(db, nullptr); }
    std::string message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

bool is_busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Runs a statement that yields at most one row and returns its first column as text.
int query_text(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out = text ? text : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

int read_all(sqlite3* db, PrefMap& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    PrefMap values;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        if (sqlite3_column_type(st, 1) != SQLITE_NULL) {
            values.insert_or_assign(std::move(key), static_cast<std::int32_t>(sqlite3_column_int64(st, 1)));
        } else {
            std::string text(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                             static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
            values.insert_or_assign(std::move(key), std::move(text));
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    out = std::move(values);
    return SQLITE_OK;
}

// The result of looking at an existing file: a usable connection, a reason
// why the file is not a readable store, or a reason why it cannot be judged
// now (busy: another program holds it; the file is left alone).
struct Examined {
    Connection conn;
    std::string unreadable;
    std::string busy;
};

Examined examine(const fs::path& path) {
    Examined ex;
    auto fail = [&](int rc, std::string why) {
        (is_busy(rc) ? ex.busy : ex.unreadable) = std::move(why);
        return std::move(ex);
    };
    if (fs::is_directory(path)) return fail(SQLITE_CANTOPEN, "it is a directory");
    if (::access(path.c_str(), R_OK | W_OK) != 0) return fail(SQLITE_CANTOPEN, "cannot read and write it: " + errno_text(errno));
    int rc = sqlite3_open_v2(path.c_str(), &ex.conn.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open it: " + ex.conn.message());
    sqlite3_busy_timeout(ex.conn.db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(ex.conn.db, 1);
    if (sqlite3_db_readonly(ex.conn.db, "main") == 1) return fail(SQLITE_READONLY, "it is read-only");

    std::string text;
    if ((rc = query_text(ex.conn.db, "PRAGMA application_id", text)) != SQLITE_OK)
        return fail(rc, ex.conn.message());
    if (std::strtoll(text.c_str(), nullptr, 10) != SqlitePrefsBackend::kApplicationId)
        return fail(SQLITE_NOTADB, "it is not a preferences store of this game (application_id " + text + ")");
    if ((rc = query_text(ex.conn.db, "PRAGMA user_version", text)) != SQLITE_OK) return fail(rc, ex.conn.message());
    if (text != std::to_string(SqlitePrefsBackend::kSchemaVersion))
        return fail(SQLITE_NOTADB, "it has schema version " + text + ", this program reads version " +
                                       std::to_string(SqlitePrefsBackend::kSchemaVersion));
    if ((rc = query_text(ex.conn.db, "PRAGMA integrity_check", text)) != SQLITE_OK) return fail(rc, ex.conn.message());
    if (text != "ok") return fail(SQLITE_CORRUPT, "it is damaged: " + text);
    PrefMap values;
    if ((rc = read_all(ex.conn.db, values)) != SQLITE_OK) return fail(rc, ex.conn.message());
    if ((rc = query_text(ex.conn.db, "PRAGMA journal_mode=WAL", text)) != SQLITE_OK) return fail(rc, ex.conn.message());
    if (text != "wal") return fail(SQLITE_CANTOPEN, "cannot switch it to WAL mode (journal_mode " + text + ")");
    if ((rc = sqlite3_exec(ex.conn.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, ex.conn.message());
    return ex;
}

// Builds an empty store beside the final path and renames it into place, so
// that a crash half-way leaves no half-made file under the store's name.
std::string create_fresh(const fs::path& path) {
    const fs::path tmp = with_suffix(path, ".new");
    std::error_code ec;
    fs::remove(tmp, ec);  // our own leftover from an interrupted creation: never held data
    fs::remove(with_suffix(tmp, "-journal"), ec);
    {
        Connection conn;
        if (sqlite3_open_v2(tmp.c_str(), &conn.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return "cannot create " + tmp.string() + ": " + conn.message();
        const std::string script = std::string("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN;") +
                                   kSchema + "PRAGMA application_id=" +
                                   std::to_string(SqlitePrefsBackend::kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(SqlitePrefsBackend::kSchemaVersion) +
                                   "; COMMIT; PRAGMA journal_mode=WAL;";
        if (sqlite3_exec(conn.db, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            const std::string why = conn.message();
            conn.close();
            fs::remove(tmp, ec);
            return "cannot create " + tmp.string() + ": " + why;
        }
    }
    int err = 0;
    if (!rename_no_replace(tmp, path, err)) {
        fs::remove(tmp, ec);
        return "cannot rename " + tmp.string() + " to " + path.string() + ": " + errno_text(err);
    }
    sync_directory(path.parent_path());
    return {};
}

}  // namespace

SqlitePrefsOpening SqlitePrefsBackend::open(const fs::path& path) {
    SqlitePrefsOpening out;
    const std::string where = "preferences store " + path.string();
    std::error_code ec;
    const fs::path dir = path.parent_path();
    if (!dir.empty() && !fs::is_directory(dir)) {
        fs::create_directories(dir, ec);
        if (ec) {
            out.error = where + ": cannot create the directory " + dir.string() + ": " + ec.message();
            return out;
        }
    }

    // Lock before looking at the file: two processes must never both judge,
    // move aside or create it.
    const fs::path lock_path = with_suffix(path, ".lock");
    const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_fd < 0) {
        out.error = where + ": cannot open its lock file " + lock_path.string() + ": " + errno_text(errno);
        return out;
    }
    if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(lock_fd);
        out.error = err == EWOULDBLOCK
                        ? where + " is already in use by another process (it holds " + lock_path.string() + ")"
                        : where + ": cannot lock " + lock_path.string() + ": " + errno_text(err);
        return out;
    }
    auto give_up = [&](std::string why) {
        ::close(lock_fd);
        out.error = std::move(why);
        return std::move(out);
    };

    if (path_exists(path)) {
        Examined ex = examine(path);
        if (!ex.busy.empty()) return give_up(where + " is locked by another program: " + ex.busy);
        if (ex.unreadable.empty())
            return SqlitePrefsOpening{std::unique_ptr<SqlitePrefsBackend>(new SqlitePrefsBackend(path, ex.conn.release(), lock_fd)),
                                      {}, std::move(out.moved_aside)};
        ex.conn.close();
        int err = 0;
        const auto aside = move_aside(path, "unreadable", err);
        if (!aside)
            return give_up(where + " is not a readable store (" + ex.unreadable + ") and cannot be moved aside: " +
                           errno_text(err));
        out.moved_aside.push_back(where + " is not a readable store (" + ex.unreadable + "); moved it to " +
                                  aside->string() + " and started a fresh store");
    } else {
        // Journal files without their database must not be replayed into a new one.
        for (const char* c : kCompanions) {
            const fs::path orphan = with_suffix(path, c);
            if (!path_exists(orphan)) continue;
            int err = 0;
            const auto aside = move_aside(orphan, "orphaned", err);
            if (!aside) return give_up(where + ": cannot move the orphaned " + orphan.string() + " aside: " + errno_text(err));
            out.moved_aside.push_back(where + " is missing but " + orphan.string() + " was there; moved it to " +
                                      aside->string() + " and started a fresh store");
        }
    }

    if (std::string why = create_fresh(path); !why.empty()) return give_up(where + ": " + why);
    Examined ex = examine(path);
    if (!ex.busy.empty() || !ex.unreadable.empty())
        return give_up(where + ": the fresh store cannot be opened: " + ex.busy + ex.unreadable);
    out.backend.reset(new SqlitePrefsBackend(path, ex.conn.release(), lock_fd));
    return out;
}

SqlitePrefsBackend::SqlitePrefsBackend(fs::path path, sqlite3* db, int lock_fd)
    : path_(std::move(path)), db_(db), lock_fd_(lock_fd) {}

SqlitePrefsBackend::~SqlitePrefsBackend() {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
    ::close(lock_fd_);  // releases the flock; the lock file itself stays
}

PrefMap SqlitePrefsBackend::load() {
    PrefMap values;
    if (read_all(db_, values) != SQLITE_OK) last_error_ = sqlite3_errmsg(db_);
    return values;
}

bool SqlitePrefsBackend::commit(const PrefMap& changes) {
    auto fail = [&] {
        last_error_ = path_.string() + ": " + sqlite3_errmsg(db_);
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
