/*
 * Loads a whole map file as raw bytes, reporting open, stat and read failures as a MapError that
 * starts with the path. The type and size checks go through the open descriptor, so they judge the
 * same file that is then read, even if the path is replaced meanwhile.
 */
#include "platform/combat/map_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/combat/level_map.h"
#include "platform/engine/file_kind.h"

namespace combat {

std::string read_map_file(const std::filesystem::path& file) {
    const std::string source = file.string() + ": map: ";
    // Non-blocking, so that opening a FIFO returns at once instead of
    // waiting for a writer; fstat then refuses it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because building the message could change errno.
        const int err = errno;
        if (err == ENOENT || err == EACCES) throw MapError(source + "cannot be read (missing or not readable)");
        throw MapError(source + "cannot be read: " + std::strerror(err));
    }
    // Closes the descriptor on every way out, throws included. It is set up only after the open
    // succeeded.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw MapError(source + "cannot be read: " + std::strerror(errno));
    if (const auto kind = engine::not_a_regular_file(st.st_mode)) throw MapError(source + "it is " + *kind);
    const auto too_large = [&] {
        return MapError(source + "it is larger than the " + std::to_string(kMaxMapFileBytes >> 20) + " MiB a map may be");
    };
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxMapFileBytes) throw too_large();
    std::string bytes;
    // Only a size hint: the loop reads until end of file, whatever fstat reported.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the call before any data arrived, so trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw MapError(source + "cannot be read: " + std::strerror(errno));
        if (n == 0) break;
        // A file that grows while it is read is held to the same cap.
        if (bytes.size() + static_cast<std::size_t>(n) > kMaxMapFileBytes) throw too_large();
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace combat
