/*
 * Turns a purchase record into one line of JSON and back, and keeps it on disk so that a crash in
 * the middle of a save cannot tear it. load() reads the whole text, and from_json() checks every
 * field before handing a record over; text that fails is renamed aside. save() goes the other way
 * through to_json(), a temporary file and a rename. The helpers report trouble through errno or a
 * returned reason rather than by throwing, and load() and save() turn that into text naming the
 * path.
 */
#include "platform/services/purchasing_ledger_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

namespace services {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kFormatVersion = 1;

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::string errno_text(int err) { return std::strerror(err); }

// The keys written here are the ones from_json() demands, so a renamed or added key has to change
// in both, and a changed layout needs a new kFormatVersion.
json to_json(const PurchaseRecord& record) {
    json unfinished = json::array();
    for (const auto& t : record.unfinished) unfinished.push_back({{"product", t.product_id}, {"transaction", t.transaction_id}});
    return {{"version", kFormatVersion},
            {"unfinished", std::move(unfinished)},
            {"owned", record.owned},
            {"transactions_made", record.transactions_made}};
}

// The record the text holds, or the reason it is not a ledger.
std::optional<std::string> from_json(const std::string& text, PurchaseRecord& out) {
    // With exceptions turned off, the parser marks bad text as discarded instead of throwing.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not JSON";
    // A missing version comes back as null, which differs from 1, so it is refused like a wrong
    // one.
    if (!doc.is_object() || doc.value("version", json()) != kFormatVersion) return "not a ledger of version 1";
    const json& unfinished = doc.value("unfinished", json());
    const json& owned = doc.value("owned", json());
    const json& made = doc.value("transactions_made", json());
    // The defaults above are null, so this one test catches both absent fields and wrong types. A
    // negative or fractional count such as -1 or 2.5 is not an unsigned number and is refused too.
    if (!unfinished.is_array() || !owned.is_array() || !made.is_number_unsigned()) return "a field is missing or of the wrong type";
    PurchaseRecord record;
    std::set<std::string, std::less<>> transactions;
    for (const json& t : unfinished) {
        if (!t.is_object() || !t.value("product", json()).is_string() || !t.value("transaction", json()).is_string())
            return "an unfinished purchase is malformed";
        std::string transaction = t["transaction"].get<std::string>();
        // The store never reuses one: a second entry could be delivered twice.
        if (!transactions.insert(transaction).second) return "the transaction " + transaction + " is there twice";
        record.unfinished.push_back({t["product"].get<std::string>(), std::move(transaction)});
    }
    for (const json& id : owned) {
        if (!id.is_string()) return "an owned product is malformed";
        record.owned.insert(id.get<std::string>());
    }
    record.transactions_made = made.get<std::uint64_t>();
    // The caller's record is touched only after everything has passed, which is why load() can
    // return an empty record when the text is damaged.
    out = std::move(record);
    return std::nullopt;
}

bool sync_directory(const fs::path& dir) {
    // A ledger path without a folder has an empty parent path, so the current directory is synced
    // instead.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The whole file into text; 0, or the errno that stopped the reading.
int read_all(const fs::path& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buffer[4096];
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal may interrupt the read before any byte arrives; that is not a failure, so it is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return err;
}

// Writes all of text to fd; false with errno set.
bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text: if 4096 of 5000 bytes go out, the next round
        // starts at byte 4096 with 904 left.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, yet save() builds its message from errno, so
            // one is supplied.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// The suffix is appended, not swapped for the extension: "prefs.json" gives
// "prefs.json.store-ledger".
fs::path PurchaseLedgerFile::beside(const fs::path& prefs_file) { return fs::path(prefs_file.string() + ".store-ledger"); }

PurchaseLedgerFile::Loaded PurchaseLedgerFile::load() const {
    Loaded out;
    std::error_code ec;
    const fs::file_status status = fs::status(path_, ec);
    // This is asked before ec is looked at, because a missing file may set ec as well, and a first
    // launch must not be reported as an error.
    if (status.type() == fs::file_type::not_found) return out;
    if (ec) {
        out.error = "the store's purchase ledger " + quoted(path_) + " cannot be examined: " + ec.message();
        return out;
    }
    std::string text;
    if (const int err = read_all(path_, text)) {
        out.error = "the store's purchase ledger " + quoted(path_) + " cannot be read: " + errno_text(err);
        return out;
    }
    const std::optional<std::string> damage = from_json(text, out.record);
    if (!damage) return out;
    // Kept for whoever can recover it; the game goes on with an empty record.
    const std::string base = path_.string() + ".damaged-";
    fs::path aside(base + "1");
    // With "damaged-1" and "damaged-2" taken, the loop tries 2, then 3, and stops at the free
    // "damaged-3".
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) aside = base + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        out.error = "the store's purchase ledger " + quoted(path_) + " is damaged (" + *damage +
                    ") and cannot be moved aside: " + ec.message();
        return out;
    }
    sync_directory(path_.parent_path());
    out.moved_aside.push_back("the store's purchase ledger " + quoted(path_) + " is damaged (" + *damage +
                              "); moved it to " + quoted(aside) + " and started an empty one");
    return out;
}

std::optional<std::string> PurchaseLedgerFile::save(const PurchaseRecord& record) const {
    // The temporary file sits in the ledger's own folder, since a rename replaces a file
    // atomically only within one file system.
    const fs::path temp(path_.string() + ".tmp");
    const std::string text = to_json(record).dump() + "\n";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + quoted(temp) + ": " + errno_text(errno);
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on incomplete contents.
    const bool written = write_all(fd, text) && ::fsync(fd) == 0;
    // Taken before close() and unlink(), which may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        return "cannot write " + quoted(temp) + ": " + errno_text(err);
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        const int rename_err = errno;
        ::unlink(temp.c_str());
        return "cannot replace " + quoted(path_) + ": " + errno_text(rename_err);
    }
    // By now the new ledger has already replaced the old one; a failure here means only that the
    // rename may not survive a crash.
    if (!sync_directory(path_.parent_path())) return "cannot sync the folder of " + quoted(path_) + ": " + errno_text(errno);
    return std::nullopt;
}

}  // namespace services
