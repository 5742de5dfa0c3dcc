#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/prefs_store.h"

namespace engine {

// Commits a store's flushes to its backend, in the order they were handed
// over, so that the frame never waits on the disk. A flush is known by its
// ticket (increasing). When a commit succeeds, every flush up to its ticket
// is durable: a writer that finds several flushes waiting commits them as
// one transaction, and one whose commit failed keeps those changes and
// commits them first with the next flush, so nothing is dropped and no
// later flush becomes durable without an earlier one.
class PrefsWriter {
public:
    struct Answer {
        std::uint64_t ticket = 0;  // every flush up to this one
        bool durable = false;
        std::string error;  // when not durable: why, for the log
        std::vector<std::string> notices;  // the backend's lines from this commit
    };

    virtual ~PrefsWriter() = default;
    // What the backend holds; called once, before the first hand_over.
    virtual PrefMap load() = 0;
    // Takes one flush's changes (possibly none: a retry of what failed).
    virtual void hand_over(std::uint64_t ticket, PrefMap changes) = 0;
    // The answers since the last call, oldest first; never blocks long.
    virtual std::vector<Answer> take_answers() = 0;
    // Blocks until every flush handed over has its answer.
    virtual void wait() = 0;
};

// Commits in hand_over itself: for tests, in-memory stores and the
// browser, which has no threads. Its answers wait for the storage's own
// commit to disk where that comes later (storage_commit.h).
std::unique_ptr<PrefsWriter> make_inline_writer(std::unique_ptr<PrefsBackend> backend);

// Commits on a thread of its own (the desktop). Destroying it waits for
// what was handed over, as an orderly exit does.
std::unique_ptr<PrefsWriter> make_thread_writer(std::unique_ptr<PrefsBackend> backend);

}  // namespace engine
