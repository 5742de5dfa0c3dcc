/*
 * Reads small files and replaces files through POSIX calls, reporting failure as text and success
 * as an empty optional. Both functions loop over partial transfers and retry when a signal
 * interrupts them.
 */
#include "sim/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace commando::sim {

namespace {

// Reads errno, so it must run before any other call that can change it.
std::string reason() { return std::strerror(errno); }

}  // namespace

std::optional<std::string> read_small_file(const std::filesystem::path& file, std::size_t limit, std::string& out) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return reason();
    struct stat st {};
    std::optional<std::string> error;
    // The checks use the open descriptor, so they describe the very file that is read, even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) error = reason();
    else if (!S_ISREG(st.st_mode)) error = "not a regular file";
    else if (static_cast<std::size_t>(st.st_size) > limit) error = "larger than " + std::to_string(limit) + " bytes";
    if (!error) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            // Zero bytes before the expected size means that the file shrank after fstat.
            if (n <= 0) {
                error = n < 0 ? reason() : "shorter than its size";
                break;
            }
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return error;
}

std::optional<std::string> write_file_atomically(const std::filesystem::path& file, std::string_view bytes) {
    // The temporary sits in the target's folder because rename cannot cross file systems.
    const std::string temp = file.string() + ".new-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return file.string() + ": cannot create " + temp + ": " + reason();
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, since close and unlink may overwrite errno.
            const std::string why = reason();
            ::close(fd);
            ::unlink(temp.c_str());
            return file.string() + ": cannot write: " + why;
        }
        put += static_cast<std::size_t>(n);
    }
    // The bytes are flushed before the rename, so the new name is not given to data that failed to
    // reach storage.
    const bool synced = ::fsync(fd) == 0;
    std::string why = synced ? "" : reason();
    // A close error counts only if the sync succeeded; otherwise the earlier reason is kept.
    if (::close(fd) != 0 && synced) why = reason();
    if (!why.empty()) {
        ::unlink(temp.c_str());
        return file.string() + ": cannot write: " + why;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const std::string why = reason();
        ::unlink(temp.c_str());
        return file.string() + ": cannot replace: " + why;
    }
    return std::nullopt;
}

}  // namespace commando::sim
