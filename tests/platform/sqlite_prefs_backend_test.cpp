#include "platform/engine/sqlite_prefs_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <grp.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <functional>
#include <random>

#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefMap;
using engine::PrefsStore;
using engine::PrefValue;
using engine::SqlitePrefsBackend;
using testing::HasSubstr;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

class SqlitePrefs : public testing::Test {
protected:
    TempDir dir;
    fs::path file = dir / "prefs.sqlite3";

    // Opens a store that must be usable as it is (nothing moved aside).
    std::unique_ptr<PrefsStore> open_store() {
        auto opening = SqlitePrefsBackend::open(file);
        EXPECT_TRUE(opening.backend) << opening.error;
        EXPECT_THAT(opening.moved_aside, testing::IsEmpty());
        if (!opening.backend) throw std::runtime_error(opening.error);
        return std::make_unique<PrefsStore>(std::move(opening.backend));
    }

    std::vector<fs::path> entries_starting(const std::string& prefix) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
        return out;
    }
};

// A store file of ours with enough rows to span many pages.
void make_big_store(const fs::path& file) {
    auto opening = SqlitePrefsBackend::open(file);
    ASSERT_TRUE(opening.backend) << opening.error;
    PrefsStore store(std::move(opening.backend));
    for (int i = 0; i < 300; ++i) store.set_string("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    ASSERT_TRUE(store.flush());
}

// A fresh store at `file` holding only "coins", flushed.
void store_coins(const fs::path& file, int coins) {
    auto opening = SqlitePrefsBackend::open(file);
    ASSERT_TRUE(opening.backend) << opening.error;
    PrefsStore store(std::move(opening.backend));
    store.set_int("coins", coins);
    ASSERT_TRUE(store.flush());
}

void exec_sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// What a crash leaves: `sql` committed to the -wal, never checkpointed, and
// the -shm beside it.
void commit_without_checkpoint(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
}

// Overwrites the cell pointers of one page in the middle of the file, the
// kind of damage quick_check reports in several lines.
void damage_a_page(const fs::path& file) {
    std::string bytes = read_file(file);
    ASSERT_GT(bytes.size(), 4096u * 6);
    bytes.replace(4096 * 4 + 8, 4, "\xff\xff\xff\xff");
    write_file(file, bytes);
}

// Another program's database: a table of its own, an application id of its own.
void make_foreign_database(const fs::path& file, int application_id, int user_version) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql = "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('keep me');"
                            "PRAGMA application_id=" + std::to_string(application_id) +
                            "; PRAGMA user_version=" + std::to_string(user_version) + ";";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(SqlitePrefs, ReopenedStoreSeesExactlyWhatWasFlushed) {
    {
        auto store = open_store();
        store->set_int("coins", 1500);
        store->set_int("low", INT32_MIN);
        store->set_int("high", INT32_MAX);
        store->set_string("AdString", "Get200Coins");
        store->set_string("empty", "");
        store->set_string("hostile", "x'); DROP TABLE prefs; --");
        store->set_string("nul inside", std::string("a\0b", 3));
        store->set_int("retyped", 7);
        ASSERT_TRUE(store->flush());
        store->set_string("retyped", "seven");
        ASSERT_TRUE(store->flush());
        // Visible at once, but never flushed: a drop without flush loses them.
        store->set_int("coins", 99);
        store->set_int("unflushed", 1);
        EXPECT_EQ(store->get_int("coins"), 99);
    }
    auto store = open_store();
    const PrefMap expected{{"AdString", PrefValue(std::string("Get200Coins"))},
                           {"coins", PrefValue(1500)},
                           {"empty", PrefValue(std::string())},
                           {"high", PrefValue(INT32_MAX)},
                           {"hostile", PrefValue(std::string("x'); DROP TABLE prefs; --"))},
                           {"low", PrefValue(INT32_MIN)},
                           {"nul inside", PrefValue(std::string("a\0b", 3))},
                           {"retyped", PrefValue(std::string("seven"))}};
    EXPECT_EQ(store->values(), expected);
}

TEST_F(SqlitePrefs, StoreIsMarkedAsOursInWalModeWithFullSync) {
    {
        auto store = open_store();
        store->set_int("coins", 1);
        ASSERT_TRUE(store->flush());
        EXPECT_FALSE(fs::exists(file.string() + "-shm")) << "in exclusive mode the WAL index needs no file, so no room on disk";
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    auto pragma = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        sqlite3_step(st);
        const std::string v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return v;
    };
    EXPECT_EQ(pragma("PRAGMA application_id"), std::to_string(SqlitePrefsBackend::kApplicationId));
    EXPECT_EQ(pragma("PRAGMA user_version"), std::to_string(SqlitePrefsBackend::kSchemaVersion));
    EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
    sqlite3_close(db);
}

TEST_F(SqlitePrefs, CreatesItsFolder) {
    file = dir / "a" / "b" / "prefs.sqlite3";
    open_store()->set_int("coins", 1);
    EXPECT_TRUE(fs::exists(file));
}

// The child flushes batches of 30 keys that all hold the same generation, and
// after each flush overwrites one key without flushing. Whenever SIGKILL
// lands, the reopened store holds one whole flushed batch, at least as new as
// the last one the child reported.
// Runs a child that flushes batches of 30 keys, all holding the same
// generation, and after each flush overwrites one key without flushing; the
// child is killed after it has reported `rounds` flushes. Returns the last
// generation it reported.
std::int32_t run_and_kill_flusher(const fs::path& file, std::int32_t rounds) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(pipe_fds[0]);
        auto opening = SqlitePrefsBackend::open(file);
        if (!opening.backend) ::_exit(2);
        PrefsStore store(std::move(opening.backend));
        for (std::int32_t gen = 1;; ++gen) {
            for (int k = 0; k < 30; ++k) store.set_int(std::string("k").append(std::to_string(k)), gen);
            store.set_string("gen", std::to_string(gen));
            if (!store.flush()) ::_exit(3);
            store.set_int("k0", -gen);
            if (::write(pipe_fds[1], &gen, sizeof gen) != sizeof gen) ::_exit(4);
        }
    }
    ::close(pipe_fds[1]);
    std::int32_t reported = 0;
    while (reported < rounds && ::read(pipe_fds[0], &reported, sizeof reported) == sizeof reported) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe_fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child exited by itself with " << WEXITSTATUS(status);
    return reported;
}

// Whenever SIGKILL lands (between flushes or in the middle of one), the
// reopened store holds one whole flushed batch, at least as new as the last
// one the child reported, and none of the unflushed overwrite.
TEST_F(SqlitePrefs, KilledProcessKeepsExactlyItsLastFlush) {
    for (std::int32_t rounds : {1, 25, 200}) {
        const std::int32_t reported = run_and_kill_flusher(file, rounds);
        ASSERT_GE(reported, rounds);
        auto store = open_store();
        const std::int32_t gen = store->get_int("k0");
        EXPECT_GE(gen, reported);
        for (int k = 0; k < 30; ++k) EXPECT_EQ(store->get_int(std::string("k").append(std::to_string(k))), gen) << "k" << k;
        EXPECT_EQ(store->get_string("gen"), std::to_string(gen));
    }
}

struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // part of the error line
    friend void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }
};

class UnreadableStoreFile : public SqlitePrefs, public testing::WithParamInterface<BadFile> {};

TEST_P(UnreadableStoreFile, IsMovedAsideWithOneLineAndAFreshStoreWorks) {
    GetParam().make(file);
    const bool was_directory = fs::is_directory(file);
    const std::string original = was_directory ? "" : read_file(file);

    auto opening = SqlitePrefsBackend::open(file);
    ASSERT_TRUE(opening.backend) << opening.error;
    const auto aside = entries_starting("prefs.sqlite3.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    ASSERT_EQ(opening.moved_aside.size(), 1u);
    const std::string& line = opening.moved_aside[0];
    EXPECT_THAT(line, HasSubstr(file.string() + " "));
    EXPECT_THAT(line, HasSubstr(aside[0].string()));
    EXPECT_THAT(line, HasSubstr(GetParam().reason));
    EXPECT_EQ(line.find('\n'), std::string::npos);
    if (was_directory)
        EXPECT_TRUE(fs::is_directory(aside[0]));
    else
        EXPECT_EQ(read_file(aside[0]), original) << "the unreadable file must be kept byte for byte";

    {
        PrefsStore store(std::move(opening.backend));
        EXPECT_TRUE(store.values().empty());
        store.set_int("coins", 10);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_EQ(open_store()->get_int("coins"), 10);
    EXPECT_EQ(entries_starting("prefs.sqlite3.unreadable-").size(), 1u);
}

std::string pseudo_random_bytes(std::size_t n) {
    std::mt19937 gen(7);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(gen());
    return out;
}

void truncate_to(const fs::path& file, std::uintmax_t size) { fs::resize_file(file, size); }

INSTANTIATE_TEST_SUITE_P(
    SqlitePrefs, UnreadableStoreFile,
    testing::Values(
        BadFile{"garbage", [](const fs::path& f) { write_file(f, pseudo_random_bytes(10000)); }, "not a database"},
        BadFile{"text", [](const fs::path& f) { write_file(f, "coins=1500\n"); }, "not a database"},
        BadFile{"empty", [](const fs::path& f) { write_file(f, ""); }, "application_id 0"},
        BadFile{"truncated_header",
                [](const fs::path& f) {
                    make_big_store(f);
                    truncate_to(f, 60);
                },
                "not a preferences store of this game"},
        BadFile{"truncated_pages",
                [](const fs::path& f) {
                    make_big_store(f);
                    truncate_to(f, fs::file_size(f) / 2);
                },
                "malformed"},
        BadFile{"other_program", [](const fs::path& f) { make_foreign_database(f, 0, 0); }, "application_id 0"},
        BadFile{"other_program_with_its_id", [](const fs::path& f) { make_foreign_database(f, 0x12345678, 3); },
                "application_id 305419896"},
        BadFile{"newer_schema",
                [](const fs::path& f) { make_foreign_database(f, SqlitePrefsBackend::kApplicationId, 2); },
                "schema version 2"},
        BadFile{"damaged_page",
                [](const fs::path& f) {
                    make_big_store(f);
                    damage_a_page(f);
                },
                "damaged: *** in database main *** "},
        // Our header over a table of another shape: 99999999999 must never read as a wrapped int.
        BadFile{"foreign_table_shape",
                [](const fs::path& f) {
                    exec_sql(f, "CREATE TABLE prefs(key TEXT, int_value INTEGER, text_value TEXT);"
                                "INSERT INTO prefs VALUES('coins', 99999999999, NULL);"
                                "PRAGMA application_id=" + std::to_string(SqlitePrefsBackend::kApplicationId) +
                                    "; PRAGMA user_version=" + std::to_string(SqlitePrefsBackend::kSchemaVersion));
                },
                "its prefs table is not the store's"},
        BadFile{"store_with_a_trigger",
                [](const fs::path& f) {
                    make_big_store(f);
                    exec_sql(f, "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;");
                },
                "it holds more than the store's table (trigger t)"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// What a folder holds: each entry's name and file type, and where a link points.
std::map<std::string, std::string> folder_entries(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string kind = std::to_string(static_cast<int>(e.symlink_status().type()));
        if (e.is_symlink()) kind += " -> " + fs::read_symlink(e.path()).string();
        out[e.path().filename().string()] = kind;
    }
    return out;
}

void make_socket(const fs::path& f) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(f.string().size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, f.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
    ::close(fd);
}

// Only a regular file is a store: whatever else sits at the path (or at the
// end of a link there) is refused with one line, and the folder is left
// exactly as it was: nothing moved, renamed, made or written.
TEST_F(SqlitePrefs, WhatIsNotARegularFileIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"directory", [](const fs::path& f) { fs::create_directory(f); }, ": a directory, not a regular file"},
        {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, ": a FIFO, not a regular file"},
        {"socket", make_socket, ": a socket, not a regular file"},
        {"link to a device", [](const fs::path& f) { fs::create_symlink("/dev/null", f); },
         ": a character device, not a regular file"},
        {"link to a directory", [](const fs::path& f) { fs::create_symlink(f.parent_path(), f); },
         ": a directory, not a regular file"},
        {"link to nothing", [](const fs::path& f) { fs::create_symlink(f.parent_path() / "gone", f); },
         ": a symbolic link to nothing"},
    };
    for (const Case& c : cases) {
        const TempDir folder;
        const fs::path at = folder / "prefs.sqlite3";
        c.make(at);
        const auto before = folder_entries(folder.path());
        const auto opening = SqlitePrefsBackend::open(at);
        EXPECT_FALSE(opening.backend) << c.name;
        EXPECT_THAT(opening.error, HasSubstr("preferences store " + at.string() + c.reason)) << c.name;
        EXPECT_EQ(opening.error.find('\n'), std::string::npos);
        EXPECT_EQ(folder_entries(folder.path()), before) << c.name;
    }
}

// Run as root, a device node at the path is refused like any other
// non-regular file: never renamed aside with a database put in its place.
TEST_F(SqlitePrefs, ADeviceNodeAtThePathIsNeverReplaced) {
    if (::mknod(file.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod: " << std::strerror(errno);
    const auto opening = SqlitePrefsBackend::open(file);
    EXPECT_FALSE(opening.backend);
    EXPECT_THAT(opening.error, HasSubstr(": a character device, not a regular file"));
    EXPECT_TRUE(fs::is_character_file(file));
    EXPECT_EQ(folder_entries(dir.path()).size(), 1u);
}

// A link to a store is followed: the store behind it is used, the link stays.
TEST_F(SqlitePrefs, ALinkToARegularStoreIsFollowed) {
    const fs::path real = dir / "real.sqlite3";
    store_coins(real, 9);
    fs::create_symlink(real, file);
    EXPECT_EQ(open_store()->get_int("coins"), 9);
    EXPECT_TRUE(fs::is_symlink(file));
}

// A kill while a store was being made leaves its private file and journal;
// the next launch removes exactly those (and an old build's lock file),
// nothing of another shape, and nothing a running process holds.
TEST_F(SqlitePrefs, LeftoversOfAKilledCreationGoAtTheNextOpen) {
    const std::vector<std::string> leftovers = {"prefs.sqlite3.new-Ab3dE9", "prefs.sqlite3.new-Ab3dE9-journal",
                                                "prefs.sqlite3.new-zzzzzz-journal", "prefs.sqlite3.lock"};
    const std::vector<std::string> kept = {"prefs.sqlite3.new-abc",      "prefs.sqlite3.new-abcdefg",
                                           "prefs.sqlite3.new-ab_de!",   "other.sqlite3.new-Ab3dE9",
                                           "prefs.sqlite3.new-Ab3dE9-wal", "prefs.sqlite3.new-HELD00"};
    for (const auto& name : leftovers) write_file(dir / name, "x");
    for (const auto& name : kept) write_file(dir / name, "x");
    fs::create_directory(dir / "prefs.sqlite3.new-DIR000");
    const int held = ::open((dir / "prefs.sqlite3.new-HELD00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const int child = ::fork();  // another process holds that one, as a copy making its store would
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    ::close(held);

    open_store()->set_int("coins", 1);
    for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / "prefs.sqlite3.new-DIR000"));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// The store held is the store at the path: when the file or its -wal is
// taken away while the game runs, the next flush says so in one line and
// makes the store there again from what the game holds, so that a kill
// after it loses nothing that flush saved.
TEST_F(SqlitePrefs, AStoreTakenAwayWhileInUseIsMadeAgainAtItsPath) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> take_away;
        const char* said;
    } cases[] = {
        {"renamed", [](const fs::path& f) { fs::rename(f, f.string() + ".moved"); }, "no longer the one the game holds"},
        {"deleted", [](const fs::path& f) { fs::remove(f); }, "no longer the one the game holds"},
        {"-wal deleted", [](const fs::path& f) { fs::remove(f.string() + "-wal"); }, "its -wal is no longer the one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir folder;
        const fs::path at = folder / "prefs.sqlite3";
        std::vector<std::string> said;
        {
            auto opening = SqlitePrefsBackend::open(at);
            ASSERT_TRUE(opening.backend) << opening.error;
            PrefsStore store(std::move(opening.backend));
            store.set_reporter([&](std::string_view line) { said.emplace_back(line); });
            store.set_int("coins", 1);
            ASSERT_TRUE(store.flush());
            ASSERT_TRUE(fs::exists(at.string() + "-wal"));
            c.take_away(at);
            store.set_int("health", 2);
            ASSERT_TRUE(store.flush()) << store.flush_error();
            ASSERT_EQ(said.size(), 1u);
            EXPECT_THAT(said[0], HasSubstr("preferences store " + at.string() + ": "));
            EXPECT_THAT(said[0], HasSubstr(c.said));
            store.set_int("grenades", 3);
            ASSERT_TRUE(store.flush());
            EXPECT_EQ(said.size(), 1u) << "said once";
        }
        auto opening = SqlitePrefsBackend::open(at);
        ASSERT_TRUE(opening.backend) << opening.error;
        EXPECT_EQ(opening.backend->load(), (PrefMap{{"coins", 1}, {"health", 2}, {"grenades", 3}}));
        EXPECT_TRUE(opening.moved_aside.empty()) << opening.moved_aside.front();
        if (fs::exists(at.string() + ".moved")) {
            auto moved = SqlitePrefsBackend::open(at.string() + ".moved");
            ASSERT_TRUE(moved.backend) << moved.error;
            EXPECT_EQ(moved.backend->load(), (PrefMap{{"coins", 1}})) << "the moved file keeps what it had";
        }
    }
}

// A second copy that finds the store gone but a running copy's -wal beside
// it never moves that -wal away (the running copy still writes it).
TEST_F(SqlitePrefs, ASecondCopyLeavesALiveCopysWalAlone) {
    auto first = open_store();
    first->set_int("coins", 4);
    ASSERT_TRUE(first->flush());
    fs::remove(file);
    const auto second = SqlitePrefsBackend::open(file);
    EXPECT_FALSE(second.backend);
    EXPECT_THAT(second.error, HasSubstr(file.string() + "-wal: it is held by a running copy of the game"));
    EXPECT_TRUE(entries_starting("prefs.sqlite3-wal.orphaned").empty());
    first->set_int("health", 1);
    EXPECT_TRUE(first->flush()) << first->flush_error();
    first.reset();
    EXPECT_EQ(open_store()->get_int("coins"), 4);
}

TEST_F(SqlitePrefs, ADamagedStoreGoesAsideWithItsWalAndShmByteForByte) {
    make_big_store(file);
    commit_without_checkpoint(file, "UPDATE prefs SET text_value = 'late' WHERE key = 'key99'");
    damage_a_page(file);
    const std::string main = read_file(file), wal = read_file(file.string() + "-wal"), shm = read_file(file.string() + "-shm");

    auto opening = SqlitePrefsBackend::open(file);
    ASSERT_TRUE(opening.backend) << opening.error;
    ASSERT_EQ(opening.moved_aside.size(), 1u);
    const auto aside = entries_starting("prefs.sqlite3.unreadable-");
    ASSERT_EQ(aside.size(), 3u) << "the file, its -wal and its -shm";
    const std::string target = std::min_element(aside.begin(), aside.end())->string();
    EXPECT_EQ(read_file(target), main) << "nothing checkpointed into it";
    EXPECT_EQ(read_file(target + "-wal"), wal);
    EXPECT_EQ(read_file(target + "-shm"), shm);
    EXPECT_THAT(opening.moved_aside[0], HasSubstr("moved it with its -wal, -shm to " + target));
    EXPECT_EQ(opening.moved_aside[0].find('\n'), std::string::npos);
}

// What an open by an ordinary user makes of a file: root reads and writes any
// file whatever its mode, so as root the open runs in a child that has
// dropped to the unprivileged uid 65534 (the folder and its files handed to it).
struct UserOpen {
    bool opened = false;
    std::string line;  // the error, else the first moved-aside line
    std::string skip;  // why it could not be tried
};

std::string first_line(const engine::SqlitePrefsOpening& opening) {
    if (!opening.backend) return opening.error;
    return opening.moved_aside.empty() ? std::string() : opening.moved_aside[0];
}

UserOpen open_as_ordinary_user(const fs::path& file) {
    UserOpen out;
    if (::geteuid() != 0) {
        auto opening = SqlitePrefsBackend::open(file);
        out.opened = opening.backend != nullptr;
        out.line = first_line(opening);
        return out;
    }
    constexpr uid_t kNobody = 65534;
    bool handed = ::chown(file.parent_path().c_str(), kNobody, kNobody) == 0;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        handed = handed && ::lchown(e.path().c_str(), kNobody, kNobody) == 0;
    if (!handed) {
        out.skip = "cannot hand the temp folder to uid 65534";
        return out;
    }
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
        auto opening = SqlitePrefsBackend::open(file);
        const std::string line = first_line(opening);
        if (::write(pipe_fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(4);
        ::_exit(opening.backend ? 0 : 1);
    }
    ::close(pipe_fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) out.line.append(buf, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) out.skip = "this root may not drop to uid 65534";
    out.opened = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

// Every file in a folder with its bytes.
std::map<std::string, std::string> folder_contents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = read_file(e.path());
    return out;
}

// A healthy store that this user may not read or write is no proof of
// damage: it stays as it is, the open names the file and the reason, and
// once the permission is mended the store opens with everything in it.
TEST(SqlitePrefsPermissions, LeaveTheStoreAsItIsUntilTheyAreMended) {
    struct Case {
        const char* name;
        fs::perms file_mode;
        fs::perms dir_mode;
        const char* reason;
    };
    const auto rw = fs::perms::owner_read | fs::perms::owner_write;
    const auto all = fs::perms::owner_all;
    const auto r_x = fs::perms::owner_read | fs::perms::owner_exec;
    const auto r = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const Case cases[] = {
        {"unreadable file", fs::perms::none, all, "cannot open it: Permission denied"},
        {"read-only file", r, all, "it is read-only"},
        {"unwritable folder", rw, r_x, "cannot write in its folder"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        const fs::path file = dir / "prefs.sqlite3";
        store_coins(file, 5);
        const auto before = folder_contents(dir.path());
        fs::permissions(file, c.file_mode);
        fs::permissions(dir.path(), c.dir_mode);
        const UserOpen refused = open_as_ordinary_user(file);
        if (!refused.skip.empty()) GTEST_SKIP() << "running as root and " << refused.skip;
        EXPECT_FALSE(refused.opened) << c.name << ": " << refused.line;
        EXPECT_THAT(refused.line, HasSubstr("preferences store " + file.string() + ": "));
        EXPECT_THAT(refused.line, HasSubstr(c.reason)) << c.name;
        EXPECT_THAT(refused.line, HasSubstr("the file is left as it is"));
        EXPECT_EQ(refused.line.find('\n'), std::string::npos);

        fs::permissions(dir.path(), all);
        fs::permissions(file, rw);
        EXPECT_TRUE(folder_contents(dir.path()) == before) << c.name << ": nothing moved, made or changed";
        EXPECT_TRUE(open_as_ordinary_user(file).opened) << c.name;
        auto opening = SqlitePrefsBackend::open(file);
        ASSERT_TRUE(opening.backend) << opening.error;
        EXPECT_EQ(PrefsStore(std::move(opening.backend)).get_int("coins"), 5) << c.name;
    }
}

TEST_F(SqlitePrefs, JournalWithoutItsDatabaseIsMovedAsideNotReplayed) {
    write_file(dir / "prefs.sqlite3-wal", pseudo_random_bytes(5000));
    auto opening = SqlitePrefsBackend::open(file);
    ASSERT_TRUE(opening.backend) << opening.error;
    ASSERT_EQ(opening.moved_aside.size(), 1u);
    const auto aside = entries_starting("prefs.sqlite3-wal.orphaned-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_THAT(opening.moved_aside[0], HasSubstr(aside[0].string()));
    PrefsStore store(std::move(opening.backend));
    store.set_int("coins", 3);
    EXPECT_TRUE(store.flush());
}

TEST_F(SqlitePrefs, SecondOpenerIsRefusedUntilTheFirstCloses) {
    auto first = open_store();
    first->set_int("coins", 42);
    ASSERT_TRUE(first->flush());

    auto second = SqlitePrefsBackend::open(file);
    EXPECT_FALSE(second.backend);
    EXPECT_THAT(second.error, HasSubstr(file.string() + " is already in use by another process"));
    EXPECT_THAT(entries_starting("prefs.sqlite3.unreadable-"), testing::IsEmpty());

    first.reset();
    EXPECT_EQ(open_store()->get_int("coins"), 42);
}

// The lock is the store file's own: no file beside it can be removed to get
// past it, and SQLite's exclusive lock keeps other programs from writing too.
TEST_F(SqlitePrefs, NoFileBesideTheStoreCanBeRemovedToLetASecondCopyIn) {
    auto first = open_store();
    first->set_int("coins", 42);
    ASSERT_TRUE(first->flush());
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path() != file && e.path().string() != file.string() + "-wal") fs::remove(e.path());

    auto second = SqlitePrefsBackend::open(file);
    EXPECT_FALSE(second.backend);
    EXPECT_THAT(second.error, HasSubstr(file.string() + " is already in use by another process"));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
    sqlite3_close(other);
    first.reset();
    EXPECT_EQ(open_store()->get_int("coins"), 42);
}

TEST_F(SqlitePrefs, SecondProcessIsRefused) {
    open_store()->set_int("coins", 1);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto opening = SqlitePrefsBackend::open(file);
        const char ok = opening.backend ? 'y' : 'n';
        if (::write(pipe_fds[1], &ok, 1) != 1) ::_exit(4);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(pipe_fds[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    auto refused = SqlitePrefsBackend::open(file);
    EXPECT_FALSE(refused.backend);
    EXPECT_THAT(refused.error, HasSubstr("in use by another process"));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    EXPECT_TRUE(SqlitePrefsBackend::open(file).backend) << "the lock dies with its process";
}

// Saves and restores the environment variables a test changes.
class EnvGuard {
public:
    explicit EnvGuard(std::vector<std::string> names) {
        for (auto& n : names) {
            const char* v = std::getenv(n.c_str());
            saved_.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
        }
    }
    ~EnvGuard() {
        for (auto& [n, v] : saved_) v ? ::setenv(n.c_str(), v->c_str(), 1) : ::unsetenv(n.c_str());
    }
    static void set(const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(UserDataDirectory, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/commando"},
        {nullptr, "/home/p", "/home/p/.local/share/commando"},
        {"", "/home/p", "/home/p/.local/share/commando"},
        {"relative/dir", "/home/p", "/home/p/.local/share/commando"},  // must be absolute to count
    };
    EnvGuard guard({"XDG_DATA_HOME", "HOME"});
    for (const Case& c : cases) {
        EnvGuard::set("XDG_DATA_HOME", c.xdg);
        EnvGuard::set("HOME", c.home);
        EXPECT_EQ(engine::user_data_directory("commando"), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
