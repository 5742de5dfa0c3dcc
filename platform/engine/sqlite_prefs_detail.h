#pragma once

// What the SQLite store's parts share: the table it keeps, a connection
// owner and the few queries that both the examination and the backend run.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/prefs_store.h"

struct sqlite3;

namespace engine::sqlite_prefs {

// The one table of a store. A file is recognised as a store by this text
// (with runs of white space read as one space), so it is never edited: a
// new shape is a new schema version.
inline constexpr const char* kTableSql = R"sql(CREATE TABLE prefs(
    key TEXT PRIMARY KEY NOT NULL,
    int_value INTEGER CHECK (int_value BETWEEN -2147483648 AND 2147483647),
    text_value TEXT,
    CHECK ((int_value IS NULL) <> (text_value IS NULL))
) STRICT, WITHOUT ROWID)sql";

// The files SQLite keeps beside a database; they travel with it when it is moved.
inline constexpr const char* kCompanions[] = {"-wal", "-journal", "-shm"};

inline constexpr int kBusyTimeoutMs = 2000;

// Owns a connection until it is handed on.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(Connection&& o) noexcept;
    Connection& operator=(Connection&& o) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(); }
    void close();
    sqlite3* release();
    // SQLite's message for the last failure, with the system's error when it has one.
    std::string message() const;
};

std::filesystem::path with_suffix(const std::filesystem::path& p, std::string_view suffix);

// Runs a statement that yields at most one row and returns its first column as text.
int query_text(sqlite3* db, const char* sql, std::string& out);
// Every row of the table; SQLITE_CORRUPT for a row the table's checks forbid.
int read_all(sqlite3* db, PrefMap& out);

// `text` with every line break and control character turned into one
// space, so that a reason always fits on one error line.
std::string one_line(std::string_view text);

}  // namespace engine::sqlite_prefs
