#include "platform/engine/store_leftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNewInfix = ".new-";
constexpr std::string_view kJournal = "-journal";
constexpr std::size_t kTempLetters = 6;  // mkostemp's XXXXXX

bool is_temp_suffix(std::string_view s) {
    if (s.size() != kTempLetters) return false;
    for (const char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Unlinks a regular file (never a link, folder or device) unless a running
// process holds a flock on it.
void remove_if_unheld(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(file.c_str());
    ::close(fd);
}

}  // namespace

void remove_store_leftovers(const fs::path& path) {
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string name = path.filename().string();
    const std::string temp_prefix = name + std::string(kNewInfix);
    std::set<std::string> temps;  // each half-made store's name, whether it or only its journal is left
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!entry.starts_with(temp_prefix)) continue;
        std::string_view rest = std::string_view(entry).substr(temp_prefix.size());
        if (rest.ends_with(kJournal)) rest.remove_suffix(kJournal.size());
        if (is_temp_suffix(rest)) temps.insert(temp_prefix + std::string(rest));
    }
    for (const std::string& temp : temps) {
        const fs::path file = dir / temp;
        remove_if_unheld(file);
        // A journal goes with its file, never before it.
        if (!fs::exists(fs::symlink_status(file, ec))) remove_if_unheld(dir / (temp + std::string(kJournal)));
    }
    remove_if_unheld(dir / (name + ".lock"));
}

}  // namespace engine
