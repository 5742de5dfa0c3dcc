#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Whether what the program has written to its files is on disk yet. On the
// desktop a write that returns after fsync is: every mark is durable at
// once. In the browser the saves' folder keeps its files in a storage that
// commits to disk after the call that wrote them returns (the page's
// IndexedDB, web/store_fs.js): a mark names everything written so far, and
// becomes durable when the browser has committed it, a few milliseconds
// later, or fails when the browser refuses it (its storage is full).
enum class StorageCommit { Durable, Pending, Failed };

// Everything written to the saves' folder up to now; starts its commit.
std::uint64_t storage_mark();
// Where that mark stands. Never waits.
StorageCommit storage_commit(std::uint64_t mark);
// Why the browser refused the latest commit that failed, for the log.
std::string storage_commit_error();

}  // namespace engine
