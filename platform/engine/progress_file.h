#pragma once

#include <filesystem>
#include <string>

#include "platform/engine/prefs_store.h"

namespace engine {

// The player's progress as a file the player keeps: a store file of its own,
// the same format as the store the game plays from, so that a backup made in
// one place opens in the other.

// Writes every value of `progress` to a fresh store file at `path`, which
// must not exist yet. Empty, or the one line saying why not.
std::string write_progress_file(const PrefMap& progress, const std::filesystem::path& path);

// Reads the file at `path` (named `where` in what is said) as a launch
// judges a store, and writes its values into `store` as the game writes
// them, then hands them to the store's writer (`ticket`: durable once they
// are). Keys the file does not hold keep their values here: a purchase made
// since the backup is never taken back. A file that is not proven to be a
// store of this game changes nothing and gets one line: the return value
// (empty on success).
std::string import_progress_file(PrefsStore& store, const std::filesystem::path& path, const std::string& where,
                                 PrefsStore::Ticket& ticket);

}  // namespace engine
