#pragma once

#include <filesystem>

namespace engine {

// An exclusive flock on a store file itself. The lock belongs to the file
// (its inode), not to a name beside it, so no other file can be removed or
// replaced to get past it; it dies with the process that holds it.
class StoreFileLock {
public:
    enum class Result {
        Locked,   // held, and the path still names the locked file
        Missing,  // no file at the path
        Busy,     // another holder has it
        Changed,  // the file at the path was replaced while we locked it: try again
        Failed,   // the file cannot be opened (errno in `err`)
    };

    StoreFileLock() = default;
    ~StoreFileLock() { release(); }
    StoreFileLock(StoreFileLock&& o) noexcept;
    StoreFileLock& operator=(StoreFileLock&& o) noexcept;
    StoreFileLock(const StoreFileLock&) = delete;
    StoreFileLock& operator=(const StoreFileLock&) = delete;

    // Locks the file at `path` without waiting.
    Result lock(const std::filesystem::path& path, int& err);
    // Locks a file that this process has just made and still holds open;
    // the lock then owns the descriptor.
    Result adopt(int fd, int& err);

    bool held() const { return fd_ >= 0; }
    // The held file's descriptor (-1 when none): for fstat, never for closing.
    int descriptor() const { return fd_; }
    // True while `path` still names the held file (same device and inode).
    bool still_at(const std::filesystem::path& path) const;
    void release();

private:
    int fd_ = -1;
};

}  // namespace engine
