#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A stored value keeps its type: an int key never reads as a string.
using PrefValue = std::variant<std::int32_t, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// Where flushed preferences live. load() returns what the last successful
// commit made durable; commit() writes a batch of upserts in one atomic step
// and returns true only once the whole batch is durable. False means it is
// not known to be: the batch is then all there or none of it (a commit whose
// last sync failed may still be found at the next load).
class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    virtual PrefMap load() = 0;
    virtual bool commit(const PrefMap& changes) = 0;
    // Why the last commit was refused, for the log; empty when unknown.
    virtual std::string last_error() const { return {}; }
    // Lines about what the backend had to mend on the way (the store's file
    // made again, say), each said once; taken after every commit.
    virtual std::vector<std::string> take_notices() { return {}; }
};

class PrefsWriter;

// The player preferences store: reads are an in-memory lookup that allocates
// nothing; writes are visible at once; a flush hands every change since the
// last one to the store's writer, which makes them durable atomically. The
// writer commits inline (the default) or on a thread of its own (the
// desktop's file store), so that no frame waits on the disk: the store
// learns at its next poll() that a flush is durable. Nothing else flushes.
//
// A flush that fails keeps its changes pending: every later flush tries
// them again with its own, so nothing written is dropped while the program
// runs. Callers that answer for durability (a purchase completed) hand
// their changes over with hand_over() and act once is_durable() says so, or
// in when_durable(); callers that only want their changes kept call save();
// flush() waits for the disk, for an exit.
class PrefsStore {
public:
    // Hears one line about a failed save. Without one the line goes to
    // standard error: a failed save is never silent.
    using Reporter = std::function<void(std::string_view line)>;
    // Names one flush: a later one is a larger number.
    using Ticket = std::uint64_t;

    explicit PrefsStore(std::unique_ptr<PrefsBackend> backend);  // an inline writer
    explicit PrefsStore(std::unique_ptr<PrefsWriter> writer);
    ~PrefsStore();  // waits for the writer; no flush: an orderly exit calls flush() itself
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    std::string_view get_string(std::string_view key, std::string_view fallback = {}) const;
    void set_int(std::string_view key, std::int32_t value);
    void set_string(std::string_view key, std::string_view value);
    bool has_key(std::string_view key) const;
    const PrefValue* find(std::string_view key) const;

    // Hands the changes since the last flush to the writer and waits until
    // it has answered for everything handed over: true when every change so
    // far is durable; false when the backend refused (the changes stay
    // pending for the next flush). Blocks on the disk: for exits.
    [[nodiscard]] bool flush();
    // Hands the changes over without waiting; a failure is reported when the
    // writer answers (one line, once for a run of failures with the same
    // reason) and the changes stay pending for the next flush or save.
    void save();
    // save() without the report, for a caller that reports for itself: the
    // ticket that is durable once these changes are. With nothing pending
    // it is the ticket of the last flush.
    Ticket hand_over();
    bool is_durable(Ticket ticket) const { return ticket <= durable_ticket_; }
    // The writer refused this flush (and has not made it durable since).
    bool has_failed(Ticket ticket) const { return !is_durable(ticket) && ticket <= failed_ticket_; }
    // Runs `done` in the poll() that learns the ticket is durable (at once
    // when it already is). On the main thread, as every call here is.
    void when_durable(Ticket ticket, std::function<void()> done);
    // Takes the writer's answers: durable values, failures, when_durable
    // calls. Never waits; the world polls at the start of every frame.
    void poll();
    // Waits until the writer has answered for everything handed over, then
    // polls: what a check of durability (a script's) needs first.
    void settle();

    // Why the latest flush failed; empty once a flush has succeeded since.
    // With failed_flushes(), what a window shows as a saving problem.
    std::string flush_error() const;
    std::uint64_t failed_flushes() const { return failed_flushes_; }

    void set_reporter(Reporter reporter) { reporter_ = std::move(reporter); }
    // Hands one line to the reporter.
    void report(std::string_view line) const;

    // What would survive a crash now: the state of the last flush known durable.
    const PrefValue* find_durable(std::string_view key) const;
    const PrefMap& values() const { return values_; }
    // Keys whose latest change is not known durable.
    std::size_t pending_changes() const;
    // Flushes asked for (flush, save and hand_over).
    std::uint64_t flush_count() const { return flush_count_; }

private:
    struct Flight {
        Ticket ticket;
        PrefMap changes;
        bool report;  // a save(): its failure is reported by the store
    };
    void write(std::string_view key, PrefValue value);
    Ticket send(bool report);
    void answered(Ticket ticket, bool durable, std::string error);

    std::unique_ptr<PrefsWriter> writer_;
    PrefMap values_;
    PrefMap durable_;
    PrefMap dirty_;
    std::vector<Flight> in_flight_;  // handed over, not yet durable; oldest first
    std::vector<std::pair<Ticket, std::function<void()>>> waiting_;
    Ticket last_ticket_ = 0;
    Ticket durable_ticket_ = 0;
    Ticket failed_ticket_ = 0;
    std::uint64_t flush_count_ = 0;
    std::uint64_t failed_flushes_ = 0;
    std::string error_;           // the latest failure's reason, until a flush succeeds
    std::string reported_error_;  // the reason last reported, until a flush succeeds
    Reporter reporter_;
};

// Durable storage held in memory by its owner, so that it outlives a store
// (and a simulated crash) for as long as the owner keeps it.
struct MemoryPrefsStorage {
    PrefMap committed;
    int commits = 0;
    bool refuse_commits = false;  // lets tests simulate a failing disk
};

class MemoryPrefsBackend : public PrefsBackend {
public:
    explicit MemoryPrefsBackend(std::shared_ptr<MemoryPrefsStorage> storage = std::make_shared<MemoryPrefsStorage>())
        : storage_(std::move(storage)) {}
    PrefMap load() override { return storage_->committed; }
    bool commit(const PrefMap& changes) override;
    const std::shared_ptr<MemoryPrefsStorage>& storage() const { return storage_; }

private:
    std::shared_ptr<MemoryPrefsStorage> storage_;
};

}  // namespace engine
