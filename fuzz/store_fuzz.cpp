// The store on any bytes: the input is the store file a launch finds. It is
// opened as the game opens it, every value is read, new values are written
// and flushed. Whatever the bytes, opening gives a store or one error; and
// once a flush reports success, the next opening of the file must accept it
// and read back exactly what was flushed: a flushed store is never set aside
// and never loses or changes a value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include "platform/engine/prefs_store.h"
#include "platform/engine/sqlite_prefs_backend.h"
#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefMap;

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "store_fuzz: %s\n", what.c_str());
    std::abort();
}

// Reads every value both ways, as the game reads a key of either type: a
// value keeps its type, and a read of the other type gives the fallback.
void read_everything(const engine::PrefsStore& store) {
    for (const auto& [key, value] : store.values()) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            if (store.get_int(key, *i ^ 1) != *i || store.get_string(key, "none") != "none")
                broken("int key " + key + " does not read as its int");
        } else {
            const std::string& text = std::get<std::string>(value);
            if (store.get_string(key, "none") != text || store.get_int(key, 7) != 7)
                broken("text key " + key + " does not read as its text");
        }
    }
}

// New values of both types, and every loaded key written again with the
// other type, as a game of a later version might.
void write_over(engine::PrefsStore& store, const std::uint8_t* data, std::size_t size) {
    const PrefMap loaded = store.values();
    for (const auto& [key, value] : loaded) {
        if (std::holds_alternative<std::int32_t>(value)) store.set_string(key, "was " + std::to_string(std::get<std::int32_t>(value)));
        else store.set_int(key, static_cast<std::int32_t>(std::get<std::string>(value).size()));
    }
    store.set_int("fuzz_size", static_cast<std::int32_t>(size));
    store.set_string("fuzz_bytes", std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64)));
}

// Opens the file, reads, writes and flushes; returns what the flush made
// durable, or nothing when the file could not be opened or the flush failed.
std::optional<PrefMap> open_and_flush(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    engine::SqlitePrefsOpening opening = engine::SqlitePrefsBackend::open(file);
    if (!opening.backend) {
        if (opening.error.empty()) broken("opening gave neither a store nor an error");
        return std::nullopt;
    }
    engine::PrefsStore store(std::move(opening.backend));
    read_everything(store);
    write_over(store, data, size);
    if (!store.flush()) {
        if (store.flush_error().empty()) broken("a refused flush gave no reason");
        return std::nullopt;
    }
    return store.values();
}

std::string describe(const engine::PrefValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    return "\"" + std::get<std::string>(v) + "\"";
}

void expect_reopened(const fs::path& file, const PrefMap& flushed) {
    engine::SqlitePrefsOpening opening = engine::SqlitePrefsBackend::open(file);
    if (!opening.backend) broken("a store that took a flush cannot be opened again: " + opening.error);
    if (!opening.moved_aside.empty()) broken("a store that took a flush was set aside: " + opening.moved_aside.front());
    const PrefMap found = opening.backend->load();
    for (const auto& [key, value] : flushed) {
        const auto it = found.find(key);
        if (it == found.end()) broken("flushed key " + key + " is gone");
        if (it->second != value) broken("flushed key " + key + " was " + describe(value) + ", reads " + describe(it->second));
    }
    if (found.size() != flushed.size()) broken("the store reads keys that were never flushed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testing_support::TempDir scratch;
    // What the last input left (files moved aside, journals) must not meet this one.
    for (const auto& entry : fs::directory_iterator(scratch.path())) fs::remove_all(entry.path());
    const fs::path file = scratch / "prefs.sqlite3";
    testing_support::write_file(file, std::string(reinterpret_cast<const char*>(data), size));
    if (const std::optional<PrefMap> flushed = open_and_flush(file, data, size)) expect_reopened(file, *flushed);
    return 0;
}
