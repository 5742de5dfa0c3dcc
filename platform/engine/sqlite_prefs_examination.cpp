#include "platform/engine/sqlite_prefs_examination.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/engine/sqlite_prefs_backend.h"
#include "platform/engine/sqlite_prefs_detail.h"

namespace engine {

namespace fs = std::filesystem;
using sqlite_prefs::Connection;
using sqlite_prefs::one_line;
using sqlite_prefs::with_suffix;
using Verdict = StoreExamination::Verdict;

namespace {

StoreExamination verdict(Verdict v, std::string reason) { return {v, one_line(reason)}; }

// Only what SQLite found in the bytes is proof; every other failure is about
// the disk, the permissions or another program, and may pass.
StoreExamination failed(int rc, const std::string& why) {
    const int primary = rc & 0xff;
    return verdict(primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Verdict::NotOurs : Verdict::Undecided, why);
}

bool has_content(const fs::path& p) {
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    return !ec && size > 0;
}

// A file: URI that opens `path` read-only and immutable: no lock, no -shm,
// no journal replayed, nothing written.
std::string immutable_uri(const fs::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::strchr("/._-~", c) != nullptr;
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?mode=ro&immutable=1";
}

constexpr std::string_view kExamineFolderPrefix = "commando-examine-";
// A folder made this recently may be one whose examination has not yet locked it.
constexpr std::time_t kExamineGraceSeconds = 5;
constexpr const char* kCopyName = "store";
constexpr std::uintmax_t kMaxJournalBytes = std::uintmax_t{64} << 20;

fs::path temp_folder() {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : dir;
}

// A copy of a store file and its journals in a private temp folder, removed
// with it. The folder is locked while it exists, so that a later launch
// can tell it from one a kill left behind.
class Snapshot {
public:
    Snapshot() = default;
    ~Snapshot() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
        if (lock_ >= 0) ::close(lock_);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    // Empty on success, else why the copy could not be made.
    std::string take(const fs::path& file) {
        std::string pattern = (temp_folder() / (std::string(kExamineFolderPrefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) return "cannot make a temp folder to examine it in: " + std::string(std::strerror(errno));
        dir_ = pattern;
        lock_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock_ >= 0) ::flock(lock_, LOCK_EX);
        std::error_code ec;
        fs::copy_file(file, main(), ec);
        for (const char* journal : {"-wal", "-journal"})
            if (!ec && fs::exists(with_suffix(file, journal), ec)) fs::copy_file(with_suffix(file, journal), with_suffix(main(), journal), ec);
        return ec ? "cannot copy it to examine it: " + ec.message() : std::string();
    }
    fs::path main() const { return dir_ / kCopyName; }

private:
    fs::path dir_;
    int lock_ = -1;
};

// The schema holds our table and nothing else.
StoreExamination check_schema(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &st, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "cannot read its schema: " + std::string(sqlite3_errmsg(db)));
    std::vector<std::string> others;
    bool table_is_ours = false, has_table = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto text = [&](int c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            return std::string(t ? t : "");
        };
        if (text(0) == "table" && text(1) == "prefs") {
            has_table = true;
            table_is_ours = one_line(text(2)) == one_line(sqlite_prefs::kTableSql);
        } else {
            others.push_back(text(0) + " " + text(1));
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return failed(rc, "cannot read its schema: " + std::string(sqlite3_errmsg(db)));
    if (!has_table) return verdict(Verdict::NotOurs, "it has no prefs table");
    if (!table_is_ours) return verdict(Verdict::NotOurs, "its prefs table is not the store's (another definition)");
    if (!others.empty()) return verdict(Verdict::NotOurs, "it holds more than the store's table (" + others.front() + ")");
    return verdict(Verdict::Ours, {});
}

// integrity_check, not quick_check: rows out of key order pass the quick
// one, and on such a file an upsert misses rows that are there, so a flush
// reported durable would read back old values. The check reports a page it
// could not read as one of its findings, not as a failure: such a finding is
// about the disk, not proof of damage.
StoreExamination integrity_check(const Connection& conn) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(conn.db, "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return failed(rc, conn.message());
    std::vector<std::string> findings;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        findings.emplace_back(t ? t : "");
    }
    sqlite3_finalize(st);
    // Damage may also stop the check itself after its first findings.
    if (rc != SQLITE_DONE && (findings.empty() || (rc & 0xff) != SQLITE_CORRUPT)) return failed(rc, conn.message());
    if (findings.size() == 1 && findings[0] == "ok") return verdict(Verdict::Ours, {});
    static constexpr std::string_view kCode = "error code=";
    for (const std::string& f : findings)
        if (const std::size_t at = f.find(kCode); at != std::string::npos) {
            const int code = std::atoi(f.c_str() + at + kCode.size());
            if ((code & 0xff) != SQLITE_CORRUPT) return verdict(Verdict::Undecided, "cannot read it: " + f);
        }
    return verdict(Verdict::NotOurs, "it is damaged: " + (findings.empty() ? std::string("no findings") : findings[0]));
}

// Every check on an open connection, cheapest first.
StoreExamination judge(const Connection& conn) {
    sqlite3* db = conn.db;
    std::string text;
    if (const int rc = sqlite_prefs::query_text(db, "PRAGMA application_id", text); rc != SQLITE_OK) return failed(rc, conn.message());
    if (std::strtoll(text.c_str(), nullptr, 10) != SqlitePrefsBackend::kApplicationId)
        return verdict(Verdict::NotOurs, "it is not a preferences store of this game (application_id " + text + ")");
    if (const int rc = sqlite_prefs::query_text(db, "PRAGMA user_version", text); rc != SQLITE_OK) return failed(rc, conn.message());
    if (text != std::to_string(SqlitePrefsBackend::kSchemaVersion))
        return verdict(Verdict::NotOurs, "it has schema version " + text + ", this program reads version " +
                                             std::to_string(SqlitePrefsBackend::kSchemaVersion));
    if (StoreExamination schema = check_schema(db); schema.verdict != Verdict::Ours) return schema;
    if (StoreExamination check = integrity_check(conn); check.verdict != Verdict::Ours) return check;
    PrefMap values;
    if (const int rc = sqlite_prefs::read_all(db, values); rc != SQLITE_OK)
        return failed(rc, rc == SQLITE_CORRUPT ? "it holds a row its table forbids" : conn.message());
    return verdict(Verdict::Ours, {});
}

StoreExamination open_and_judge(const std::string& name, int flags, bool exclusive, const std::string& vfs) {
    Connection conn;
    const int rc = sqlite3_open_v2(name.c_str(), &conn.db, flags, vfs.empty() ? nullptr : vfs.c_str());
    if (rc != SQLITE_OK) return failed(rc, "cannot open it: " + conn.message());
    sqlite3_extended_result_codes(conn.db, 1);
    // A copy is read with its journals in the connection's own memory (no
    // -shm) and never checkpointed: it is thrown away.
    if (exclusive) {
        sqlite3_db_config(conn.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (const int x = sqlite3_exec(conn.db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr); x != SQLITE_OK)
            return failed(x, conn.message());
    }
    return judge(conn);
}

}  // namespace

StoreExamination examine_store_file(const fs::path& path, const std::string& vfs) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return verdict(Verdict::Undecided, "cannot look at it: " + std::string(std::strerror(errno)));
    // Not proof: such a file is not ours to move (the opening refuses it first).
    if (!S_ISREG(st.st_mode)) return verdict(Verdict::Undecided, "it is not a regular file");
    if (!has_content(with_suffix(path, "-wal")) && !has_content(with_suffix(path, "-journal")))
        return open_and_judge(immutable_uri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false, vfs);
    // The copy would fill the temp folder: a store of this game keeps a few
    // kilobytes of journal, and a huge one (a sparse file, another
    // program's) is left for whoever put it there.
    for (const char* journal : {"-wal", "-journal"}) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(with_suffix(path, journal), ec);
        if (!ec && size > kMaxJournalBytes)
            return verdict(Verdict::Undecided, "its " + std::string(journal) + " " + with_suffix(path, journal).string() +
                                                   " is larger than the " +
                                                   std::to_string(kMaxJournalBytes >> 20) + " MiB a store's journal may be");
    }
    Snapshot snapshot;
    if (std::string why = snapshot.take(path); !why.empty()) return verdict(Verdict::Undecided, why);
    return open_and_judge(snapshot.main().string(), SQLITE_OPEN_READWRITE, true, vfs);
}

void remove_abandoned_examinations() {
    const fs::path dir = temp_folder();
    const std::time_t now = std::time(nullptr);
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path folder = it->path();
        if (!folder.filename().string().starts_with(kExamineFolderPrefix)) continue;
        struct stat st {};
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
        // The copy is made only once the folder is locked: a folder with one
        // and no lock is abandoned. One without may not be locked yet.
        std::error_code looking;
        if (!fs::exists(folder / kCopyName, looking) && now - st.st_mtime < kExamineGraceSeconds) continue;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        std::error_code removing;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(folder, removing);
        ::close(fd);
    }
}

}  // namespace engine
