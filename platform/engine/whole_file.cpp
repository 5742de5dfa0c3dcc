/*
 * Writes a buffer over a file's old contents and carries the first errno met in the write, sync or
 * close to one text result.
 */
#include "platform/engine/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::string write_whole_file(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return std::strerror(errno);
    int err = 0;
    // A write may take only part: if 4 of 10 bytes go, the next call asks for 6.
    for (std::size_t done = 0; done < bytes.size() && !err;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n == 0) err = ENOSPC;
        else if (errno != EINTR) err = errno;
    }
    // A full disk may only say so when the data is put on it.
    struct stat st {};
    // Pipes and some devices refuse fsync, which would fail a good write.
    if (!err && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    return err ? std::strerror(err) : std::string();
}

}  // namespace engine
