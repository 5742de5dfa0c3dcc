/*
 * Reads whole regular files under a size cap and replaces files by way of a temporary beside them.
 * A replacement is written, synced and closed under its temporary name, then renamed over the
 * target, and last the folder is synced, so a reader opening the target finds either the old
 * contents or the new. Failures come back as text that starts with the path, and an empty string
 * means success. Temporaries that an interrupted replacement left behind are swept separately, by
 * matching the name pattern that replace_file uses.
 */
#include "platform/engine/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/engine/file_kind.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempLetters = 6;  // mkostemp's XXXXXX

std::string line(const fs::path& file, const std::string& why) { return file.string() + ": " + why; }

std::string errno_line(const fs::path& file, const char* doing, int err) {
    return line(file, std::string(doing) + ": " + std::strerror(err));
}

// Uses a larger unit only when it divides evenly, so the stated limit is exact: 2048 gives "2
// KiB", while 1536 stays "1536 bytes".
std::string size_text(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// Owns one descriptor and closes it on every return path. release() gives up ownership, leaving
// -1, so the destructor does not close it again.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

// Writes all of bytes; 0, or the errno that stopped it.
int write_all(int fd, std::string_view bytes) {
    // write may accept only part of the bytes, so the loop resumes at done. A return of 0 is
    // reported as a full disk, since retrying it could loop forever.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int sync_directory(const fs::path& dir) {
    // A bare file name has an empty parent path, which means the current directory.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // errno is saved before close, which may overwrite it.
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

// Unlinks `file` only if it is a regular file (a link is never followed).
void remove_if_regular(const fs::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(file.c_str());
}

}  // namespace

FileRead read_regular_file(const fs::path& file, std::size_t max_bytes, std::string_view kind) {
    FileRead out;
    // Drops whatever was read so far, so a failed read never hands back partial bytes. The error
    // text is built before reason is moved from.
    auto fail = [&](std::string reason) {
        out.bytes.clear();
        out.error = line(file, reason);
        out.reason = std::move(reason);
        return std::move(out);
    };
    auto fail_errno = [&](const char* doing, int err) { return fail(std::string(doing) + ": " + std::strerror(err)); };
    // Non-blocking, so that opening a FIFO returns at once instead of
    // waiting for a writer; fstat then refuses it.
    Descriptor d{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (d.fd < 0) {
        const int err = errno;
        // Lets a caller tell an absent file from one that exists but cannot be opened.
        out.missing = err == ENOENT;
        return fail(std::strerror(err));
    }
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) return fail_errno("cannot look at it", errno);
    if (const auto kind = not_a_regular_file(st.st_mode)) return fail("it is " + *kind);
    const std::string too_large = "it is larger than the " + size_text(max_bytes) + " " + std::string(kind) + " may be";
    // The size is known before a byte is read: a sparse file of gigabytes costs nothing.
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) return fail(too_large);
    // The size is only a hint for the reservation; the loop reads until read returns 0. A file of
    // exactly max_bytes is accepted.
    out.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(d.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail_errno("cannot read it", errno);
        if (n == 0) return out;
        // A file that grows while it is read is held to the same cap.
        if (out.bytes.size() + static_cast<std::size_t>(n) > max_bytes) return fail(too_large);
        out.bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string refused_write_target(const fs::path& file) {
    struct stat st {};
    // An absent target is fine to write, so ENOENT gives the empty answer.
    if (::lstat(file.c_str(), &st) != 0) return errno == ENOENT ? std::string() : errno_line(file, "cannot look at it", errno);
    if (S_ISLNK(st.st_mode)) return line(file, "it is a symbolic link, not a regular file; it is left as it is");
    if (const auto kind = not_a_regular_file(st.st_mode)) return line(file, "it is " + *kind + "; it is left as it is");
    return {};
}

std::string replace_file(const fs::path& file, std::string_view bytes, mode_t mode) {
    if (std::string refused = refused_write_target(file); !refused.empty()) return refused;
    // A name of its own each time: whatever waits at a fixed temporary name
    // (a link, a FIFO, another writer's file) is never opened.
    std::string temp = file.string() + std::string(kTempInfix) + std::string(kTempLetters, 'X');
    // mkostemp fills in the X's in place and creates the file exclusively. Being in the target's
    // own folder keeps the later rename within one filesystem.
    Descriptor d{::mkostemp(temp.data(), O_CLOEXEC)};
    if (d.fd < 0) return errno_line(file, "cannot create a file beside it", errno);
    auto fail = [&](const char* doing, int err) {
        ::unlink(temp.c_str());
        return errno_line(file, doing, err);
    };
    // mkostemp creates the file readable by its owner only; fchmod sets the wanted mode regardless
    // of the umask.
    if (::fchmod(d.fd, mode) != 0) return fail("cannot write a file beside it", errno);
    if (const int err = write_all(d.fd, bytes)) return fail("cannot write a file beside it", err);
    // Must come before the rename, or a crash could leave the target's name on contents that never
    // reached the disk.
    if (::fsync(d.fd) != 0) return fail("cannot write a file beside it", errno);
    if (::close(d.release()) != 0) return fail("cannot write a file beside it", errno);
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot replace it", errno);
    // Makes the rename itself durable. An error here comes after the swap: the new contents are
    // already in place.
    if (const int err = sync_directory(file.parent_path())) return errno_line(file, "cannot sync its folder", err);
    return {};
}

// For "prefs" this matches "prefs.tmp-" plus six letters or digits, such as "prefs.tmp-aB3x9Z". A
// leftover looks the same as a temporary in use, so this must not run while the same file is being
// replaced.
void remove_stale_temporaries(const fs::path& file) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = file.filename().string() + std::string(kTempInfix);
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || name.size() != prefix.size() + kTempLetters) continue;
        bool temp_name = true;
        for (std::size_t k = prefix.size(); k < name.size(); ++k)
            temp_name = temp_name && std::isalnum(static_cast<unsigned char>(name[k]));
        if (temp_name) remove_if_regular(it->path());
    }
    remove_if_regular(file.string() + ".tmp");
}

}  // namespace engine
