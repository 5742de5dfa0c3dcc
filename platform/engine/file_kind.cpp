/*
 * Names what kind of file a mode or a path stands for, so that callers can refuse all but regular
 * files.
 */
#include "platform/engine/file_kind.h"

#include <sys/stat.h>

#include <cerrno>

namespace engine {

std::optional<std::string> not_a_regular_file(mode_t mode) {
    const char* kind = S_ISREG(mode)    ? nullptr
                       : S_ISDIR(mode)  ? "a directory"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "a special file";
    if (!kind) return std::nullopt;
    return std::string(kind) + ", not a regular file";
}

std::optional<std::string> refused_store_path(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;  // nothing there, or the open will say why not
    // lstat comes first because stat fails with ENOENT both for a missing path and for a dangling
    // link. When stat succeeds it overwrites `st`, so the check below judges the link's target.
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return "a symbolic link to nothing";
        return std::nullopt;
    }
    return not_a_regular_file(st.st_mode);
}

}  // namespace engine
