/*
 * Gives the examination and the backend one shared way to own a connection, run a one-value query,
 * read the whole table and shorten error text. The query functions hand SQLite's result code back
 * to the caller, who can then ask the connection for its message before another call on it
 * replaces the error. Both finalize their statement on every path after a successful prepare, so
 * none outlives the call.
 */
#include "platform/engine/sqlite_prefs_detail.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <utility>

namespace engine::sqlite_prefs {

Connection::Connection(Connection&& o) noexcept : db(o.release()) {}

Connection& Connection::operator=(Connection&& o) noexcept {
    // Without this test a self-move would close the handle and then take back null.
    if (this != &o) {
        close();
        db = o.release();
    }
    return *this;
}

void Connection::close() {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

sqlite3* Connection::release() { return std::exchange(db, nullptr); }

std::string Connection::message() const {
    // sqlite3_open_v2 leaves the handle null only when it cannot allocate one; other failed opens
    // still yield a handle that carries the message.
    if (!db) return "out of memory";
    std::string text = sqlite3_errmsg(db);
    if (const int err = sqlite3_system_errno(db); err != 0) text += std::string(" (") + std::strerror(err) + ")";
    return one_line(text);
}

std::filesystem::path with_suffix(const std::filesystem::path& p, std::string_view suffix) {
    std::filesystem::path out = p;
    out += std::string(suffix);
    return out;
}

// No row counts as success with empty text; on an error `out` keeps its old value.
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

namespace {

std::string column_text(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    // The byte count keeps text after an embedded NUL, and is asked for after the text, whose
    // conversion could change it.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

// One row as the table's checks allow it: a key and exactly one value, an
// int within 32 bits.
bool read_row(sqlite3_stmt* st, PrefMap& values) {
    const bool has_int = sqlite3_column_type(st, 1) == SQLITE_INTEGER;
    const bool has_text = sqlite3_column_type(st, 2) == SQLITE_TEXT;
    // Equal flags mean both values or neither; a real such as 1.5 in int_value sets neither flag.
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT || has_int == has_text) return false;
    std::string key = column_text(st, 0);
    if (has_text) {
        values.insert_or_assign(std::move(key), column_text(st, 2));
        return true;
    }
    const sqlite3_int64 v = sqlite3_column_int64(st, 1);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    values.insert_or_assign(std::move(key), static_cast<std::int32_t>(v));
    return true;
}

}  // namespace

int read_all(sqlite3* db, PrefMap& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    // Rows gather here first, so a failure midway leaves `out` untouched.
    PrefMap values;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (!read_row(st, values)) {
            rc = SQLITE_CORRUPT;
            break;
        }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    out = std::move(values);
    return SQLITE_OK;
}

std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, hence blank, where
        // char is signed.
        const bool blank = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        // Drops leading blanks and joins runs: "a\r\nb" becomes "a b".
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace engine::sqlite_prefs
