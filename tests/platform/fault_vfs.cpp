/*
 * Puts a layer between SQLite and its default VFS that counts file operations and can make a
 * chosen one fail. SQLite calls the callbacks here; those for open, read, write, sync and lock
 * first ask FaultVfs::next() for a verdict, and the rest go straight to the real VFS or file. The
 * callbacks are plain functions, so they find the FaultVfs through pAppData when a file is opened
 * and through the FaultFile afterwards. g_app_data is shared by the whole process, which is why
 * one FaultVfs may exist at a time and must outlive the connections that use it.
 */
#include "tests/platform/fault_vfs.h"

#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

// Our file wraps the default VFS's file, which follows it in the same block.
struct FaultFile {
    // Must stay the first member: SQLite knows the file only as a sqlite3_file*, and as_fault()
    // casts that pointer back to the whole struct.
    sqlite3_file base;
    FaultVfs* owner;
    sqlite3_file* real;
};

// Rounds the wrapper's size up to a multiple of 16 so that the real file behind it is suitably
// aligned. With 8-byte pointers the struct takes 24 bytes, and (24 + 15) & ~15 gives 32.
constexpr std::size_t kHeader = (sizeof(FaultFile) + 15) & ~std::size_t{15};

// Slot 1 of pAppData holds the default VFS and slot 0 the FaultVfs; the constructor fills them in
// that order and these two casts rely on it.
sqlite3_vfs* real_vfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(static_cast<void**>(vfs->pAppData)[1]); }
FaultVfs* owner_of(sqlite3_vfs* vfs) { return static_cast<FaultVfs*>(static_cast<void**>(vfs->pAppData)[0]); }

FaultFile* as_fault(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return as_fault(f)->real; }
const sqlite3_io_methods* real_methods(sqlite3_file* f) { return real(f)->pMethods; }

// Closes only the real file. The block that holds both files belongs to SQLite, so nothing is
// freed here.
int file_close(sqlite3_file* f) { return real_methods(f)->xClose(real(f)); }

int file_read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    if (const int rc = as_fault(f)->owner->next(FaultOp::Read); rc != SQLITE_OK) {
        std::memset(buf, 0, static_cast<std::size_t>(amount));  // what SQLite asks of a short read
        return rc;
    }
    return real_methods(f)->xRead(real(f), buf, amount, offset);
}

int file_write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    FaultVfs& owner = *as_fault(f)->owner;
    if (const int rc = owner.next(FaultOp::Write); rc != SQLITE_OK) {
        // Half of the buffer reaches the disk, 2048 bytes of a 4096-byte page for example. The
        // result of this write is ignored because the injected error is returned in either case.
        if (owner.short_write()) real_methods(f)->xWrite(real(f), buf, amount / 2, offset);
        return rc;
    }
    return real_methods(f)->xWrite(real(f), buf, amount, offset);
}

// Truncation has no FaultOp, so it is neither counted nor failed.
int file_truncate(sqlite3_file* f, sqlite3_int64 size) { return real_methods(f)->xTruncate(real(f), size); }

int file_sync(sqlite3_file* f, int flags) {
    if (const int rc = as_fault(f)->owner->next(FaultOp::Sync); rc != SQLITE_OK) return rc;
    return real_methods(f)->xSync(real(f), flags);
}

int file_size(sqlite3_file* f, sqlite3_int64* size) { return real_methods(f)->xFileSize(real(f), size); }

// Only taking a lock can be made to fail; unlocking passes through, so a fault does not leave the
// real file locked.
int file_lock(sqlite3_file* f, int level) {
    if (const int rc = as_fault(f)->owner->next(FaultOp::Lock); rc != SQLITE_OK) return rc;
    return real_methods(f)->xLock(real(f), level);
}

int file_unlock(sqlite3_file* f, int level) { return real_methods(f)->xUnlock(real(f), level); }
int file_check_reserved(sqlite3_file* f, int* out) { return real_methods(f)->xCheckReservedLock(real(f), out); }
int file_control(sqlite3_file* f, int op, void* arg) { return real_methods(f)->xFileControl(real(f), op, arg); }
int file_sector_size(sqlite3_file* f) { return real_methods(f)->xSectorSize(real(f)); }
int file_device(sqlite3_file* f) { return real_methods(f)->xDeviceCharacteristics(real(f)); }

// The shared-memory calls used by WAL mode pass through uncounted, so locks taken here do not add
// to FaultOp::Lock.
int file_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real_methods(f)->xShmMap(real(f), region, size, extend, out);
}
int file_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real_methods(f)->xShmLock(real(f), offset, n, flags);
}
void file_shm_barrier(sqlite3_file* f) { real_methods(f)->xShmBarrier(real(f)); }
int file_shm_unmap(sqlite3_file* f, int remove) { return real_methods(f)->xShmUnmap(real(f), remove); }
int file_fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real_methods(f)->xFetch(real(f), offset, amount, out);
}
int file_unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return real_methods(f)->xUnfetch(real(f), offset, p); }

// Filled by position, so the order must follow sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory and fetch entries are present.
const sqlite3_io_methods kMethods = {
    3,
    file_close,
    file_read,
    file_write,
    file_truncate,
    file_sync,
    file_size,
    file_lock,
    file_unlock,
    file_check_reserved,
    file_control,
    file_sector_size,
    file_device,
    file_shm_map,
    file_shm_lock,
    file_shm_barrier,
    file_shm_unmap,
    file_fetch,
    file_unfetch,
};

// SQLite calls xClose after a failed open only if pMethods is set. It is therefore cleared first,
// and an injected failure returns before the real file is touched, leaving nothing to close.
int vfs_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    FaultFile* file = as_fault(f);
    file->base.pMethods = nullptr;
    file->owner = owner_of(vfs);
    // The real file lives kHeader bytes into the same block, in the room that szOsFile reserved
    // for it.
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kHeader);
    if (const int rc = file->owner->next(FaultOp::Open); rc != SQLITE_OK) return rc;
    sqlite3_vfs* inner = real_vfs(vfs);
    const int rc = inner->xOpen(inner, name, file->real, flags, out_flags);
    // A real file that holds methods must be closed through ours, even after a failure.
    if (file->real->pMethods) file->base.pMethods = &kMethods;
    return rc;
}

// Like the callbacks below, passes the real VFS as the first argument and not ours, since the
// default VFS reads its own data from that pointer.
int vfs_delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
    return real_vfs(vfs)->xDelete(real_vfs(vfs), name, sync_dir);
}
int vfs_access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return real_vfs(vfs)->xAccess(real_vfs(vfs), name, flags, out);
}
int vfs_full_pathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return real_vfs(vfs)->xFullPathname(real_vfs(vfs), name, n, out);
}
void* vfs_dl_open(sqlite3_vfs* vfs, const char* name) { return real_vfs(vfs)->xDlOpen(real_vfs(vfs), name); }
void vfs_dl_error(sqlite3_vfs* vfs, int n, char* out) { real_vfs(vfs)->xDlError(real_vfs(vfs), n, out); }
void (*vfs_dl_sym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return real_vfs(vfs)->xDlSym(real_vfs(vfs), handle, symbol);
}
void vfs_dl_close(sqlite3_vfs* vfs, void* handle) { real_vfs(vfs)->xDlClose(real_vfs(vfs), handle); }
int vfs_randomness(sqlite3_vfs* vfs, int n, char* out) { return real_vfs(vfs)->xRandomness(real_vfs(vfs), n, out); }
int vfs_sleep(sqlite3_vfs* vfs, int micros) { return real_vfs(vfs)->xSleep(real_vfs(vfs), micros); }
int vfs_current_time(sqlite3_vfs* vfs, double* out) { return real_vfs(vfs)->xCurrentTime(real_vfs(vfs), out); }
int vfs_last_error(sqlite3_vfs* vfs, int n, char* out) { return real_vfs(vfs)->xGetLastError(real_vfs(vfs), n, out); }
int vfs_current_time64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return real_vfs(vfs)->xCurrentTimeInt64(real_vfs(vfs), out);
}

// The default VFS and our owner, reached through pAppData.
void* g_app_data[2];

}  // namespace

FaultVfs::FaultVfs() {
    sqlite3_vfs* inner = sqlite3_vfs_find(nullptr);
    // Version 2 is the first with xCurrentTimeInt64, which vfs_current_time64 forwards to.
    if (!inner || inner->iVersion < 2) throw std::runtime_error("no default SQLite VFS to wrap");
    if (g_app_data[0]) throw std::runtime_error("only one FaultVfs may exist at a time");
    g_app_data[0] = this;
    g_app_data[1] = inner;
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes per file: our header plus whatever the real VFS needs for
    // its own.
    vfs_.szOsFile = static_cast<int>(kHeader) + inner->szOsFile;
    vfs_.mxPathname = inner->mxPathname;
    vfs_.zName = kName;
    vfs_.pAppData = g_app_data;
    vfs_.xOpen = vfs_open;
    vfs_.xDelete = vfs_delete;
    vfs_.xAccess = vfs_access;
    vfs_.xFullPathname = vfs_full_pathname;
    vfs_.xDlOpen = vfs_dl_open;
    vfs_.xDlError = vfs_dl_error;
    vfs_.xDlSym = vfs_dl_sym;
    vfs_.xDlClose = vfs_dl_close;
    vfs_.xRandomness = vfs_randomness;
    vfs_.xSleep = vfs_sleep;
    vfs_.xCurrentTime = vfs_current_time;
    vfs_.xGetLastError = vfs_last_error;
    vfs_.xCurrentTimeInt64 = vfs_current_time64;
    // The 0 keeps the default VFS as it is, so only connections that ask for kName go through the
    // faults.
    if (sqlite3_vfs_register(&vfs_, 0) != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so the slot is released here;
        // otherwise a later FaultVfs would be refused.
        g_app_data[0] = nullptr;
        throw std::runtime_error("cannot register the fault VFS");
    }
}

// Connections opened through this VFS must be closed first, because their files still point to
// this object.
FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    g_app_data[0] = nullptr;
}

// The fault's other settings keep their old values, which have no effect while armed_ is false.
void FaultVfs::reset() {
    counts_ = {};
    armed_ = false;
    short_write_ = false;
    injected_ = 0;
}

// Arming does not restart the counts. After three writes, n = 2 with Persist::Once would never
// fire, so call reset() first.
void FaultVfs::fail(FaultOp op, int n, int error, Persist persist, bool short_write) {
    armed_ = true;
    op_ = op;
    n_ = n;
    error_ = error;
    persist_ = persist;
    // For an operation other than a write the request for a short write is dropped.
    short_write_ = short_write && op == FaultOp::Write;
}

int FaultVfs::next(FaultOp op) {
    // Counted before the fault is looked at, so calls() also works in a run with no fault, and
    // failed calls are included.
    const int count = ++counts_[index(op)];
    if (!armed_ || op != op_) return SQLITE_OK;
    // With n_ = 3, Persist::Once fails call 3 alone, while FromThenOn fails 3, 4, 5 and so on
    // until reset() or a new fail().
    if (count != n_ && !(persist_ == Persist::FromThenOn && count > n_)) return SQLITE_OK;
    ++injected_;
    return error_;
}

}  // namespace testing_support
