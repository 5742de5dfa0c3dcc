#include "platform/engine/store_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace engine {

StoreFileLock::StoreFileLock(StoreFileLock&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}

StoreFileLock& StoreFileLock::operator=(StoreFileLock&& o) noexcept {
    if (this != &o) {
        release();
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

void StoreFileLock::release() {
    // Only after every SQLite connection to the file is closed: closing a
    // descriptor of a file drops the process's fcntl locks on it, SQLite's too.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

StoreFileLock::Result StoreFileLock::adopt(int fd, int& err) {
    release();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? Result::Busy : Result::Failed;
    }
    fd_ = fd;
    return Result::Locked;
}

bool StoreFileLock::still_at(const std::filesystem::path& path) const {
    struct stat held {}, named {};
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

StoreFileLock::Result StoreFileLock::lock(const std::filesystem::path& path, int& err) {
    release();
    // Read-only and non-blocking: enough for flock, harmless on a folder or a
    // FIFO that sits where the store should be.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return err == ENOENT ? Result::Missing : Result::Failed;
    }
    if (const Result r = adopt(fd, err); r != Result::Locked) return r;
    if (!still_at(path)) {
        release();
        return Result::Changed;
    }
    return Result::Locked;
}

}  // namespace engine
