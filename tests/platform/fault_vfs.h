#pragma once

#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace testing_support {

// A SQLite VFS that wraps the default one and fails a chosen call, so that a
// test can walk a failure over every file operation of a flush or a launch.
//
//   FaultVfs vfs;                                  // registers "commando-fault"
//   auto opening = SqlitePrefsBackend::open(file, {FaultVfs::kName});
//   vfs.reset();                                   // counts from zero, no fault
//   ... run the operation once; vfs.calls(FaultOp::Write) is how many writes it made
//   for (int n = 1; n <= writes; ++n) {
//       vfs.reset();
//       vfs.fail(FaultOp::Write, n, SQLITE_FULL);  // the n-th write fails, the others pass
//       ... run it again and check what survived
//   }
//
// fail(..., Persist::FromThenOn) keeps failing every later call of that kind
// too (a disk that stays full); a failed write with short_write = true writes
// the first half of its buffer before it fails, as a write cut short by a
// full disk does. Only one FaultVfs may exist at a time; it unregisters
// itself when it goes.
enum class FaultOp { Open, Read, Write, Sync, Lock };
enum class Persist { Once, FromThenOn };

class FaultVfs {
public:
    static constexpr const char* kName = "commando-fault";

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Zeroes the counts and removes the fault.
    void reset();
    // The n-th call (counted from the last reset, from 1) of `op` returns
    // `error` without reaching the disk. A short write is asked for with
    // short_write = true (op must be Write).
    void fail(FaultOp op, int n, int error, Persist persist = Persist::Once, bool short_write = false);

    int calls(FaultOp op) const { return counts_[index(op)]; }
    // How many calls the fault has failed since the last reset.
    int injected() const { return injected_; }

    // For the wrapper's callbacks: counts the call and says which error to
    // return for it (SQLITE_OK: let it through).
    int next(FaultOp op);
    bool short_write() const { return short_write_; }

private:
    static constexpr std::size_t index(FaultOp op) { return static_cast<std::size_t>(op); }

    sqlite3_vfs vfs_{};
    std::array<int, 5> counts_{};
    bool armed_ = false;
    FaultOp op_ = FaultOp::Open;
    int n_ = 0;
    int error_ = SQLITE_OK;
    Persist persist_ = Persist::Once;
    bool short_write_ = false;
    int injected_ = 0;
};

}  // namespace testing_support
