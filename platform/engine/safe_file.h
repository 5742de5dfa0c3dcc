#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// The one way the program reads and writes its files (the store's ledger,
// the settings, maps, scenarios, screenshots), so that no file a player or
// another program put in the way can hang it, exhaust its memory or be
// written through:
// - a read opens without blocking (a FIFO never waits for a writer), takes
//   only a regular file, and at most the bytes its caller allows;
// - a write goes to a fresh temporary file beside the target (created
//   exclusively, so no link or special file there is ever opened), is
//   synced, renamed over the target and the folder synced; a target that
//   is a link, folder, device, FIFO or socket is refused and left as it is.
// Every failure is one line naming the file and why.
namespace engine {

struct FileRead {
    std::string bytes;
    // Empty when the file was read; else "PATH: why", one line.
    std::string error;
    // The why alone ("it is a FIFO, not a regular file").
    std::string reason;
    // Nothing at the path (the error says so too).
    bool missing = false;
    bool ok() const { return error.empty(); }
};

// The whole of a regular file of at most `max_bytes`. Links are followed:
// what they lead to is judged. `kind` names such a file in the line about
// its size ("a map").
FileRead read_regular_file(const std::filesystem::path& file, std::size_t max_bytes,
                           std::string_view kind = "such a file");

// Durably replaces `file` with `bytes`; empty on success, else "PATH: why".
// The file gets `mode`. On failure the old file is as it was and no
// temporary is left.
std::string replace_file(const std::filesystem::path& file, std::string_view bytes, mode_t mode = 0644);

// Why a write may not replace what is at `file`: "PATH: it is a symbolic
// link, not a regular file; it is left as it is", or an lstat failure.
// Empty when nothing is there or a regular file is.
std::string refused_write_target(const std::filesystem::path& file);

// The temporaries replace_file makes for `file` ("<file>.tmp-XXXXXX"), and
// the fixed "<file>.tmp" of older builds, that a kill left behind: each
// regular one is removed (never a link or special file). For a file that
// only one process writes at a time (the caller holds its lock).
void remove_stale_temporaries(const std::filesystem::path& file);

}  // namespace engine
