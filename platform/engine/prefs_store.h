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
};

// The player preferences store: reads are an in-memory lookup that allocates
// nothing; writes are visible at once; flush() makes every change since the
// last flush durable atomically. Nothing else flushes.
//
// A flush that fails keeps its changes pending: every later flush tries
// them again with its own, so nothing written is dropped while the program
// runs. Callers that answer for durability (a purchase completed, a reward
// paid) check flush(); callers that only want their changes kept call save().
class PrefsStore {
public:
    // Hears one line about a failed save. Without one the line goes to
    // standard error: a failed save is never silent.
    using Reporter = std::function<void(std::string_view line)>;

    explicit PrefsStore(std::unique_ptr<PrefsBackend> backend);
    ~PrefsStore();  // no flush: an orderly exit calls flush() itself
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    std::string_view get_string(std::string_view key, std::string_view fallback = {}) const;
    void set_int(std::string_view key, std::int32_t value);
    void set_string(std::string_view key, std::string_view value);
    bool has_key(std::string_view key) const;
    const PrefValue* find(std::string_view key) const;

    // True when every change so far is durable; false when the backend
    // refused (the changes stay pending for the next flush).
    [[nodiscard]] bool flush();
    // flush() for a caller that only wants its changes kept: a failure is
    // reported (one line, once for a run of failures with the same reason)
    // and the changes stay pending for the next flush or save.
    void save();

    // Why the latest flush failed; empty once a flush has succeeded since.
    // With failed_flushes(), what a window shows as a saving problem.
    std::string flush_error() const;
    std::uint64_t failed_flushes() const { return failed_flushes_; }

    void set_reporter(Reporter reporter) { reporter_ = std::move(reporter); }
    // Hands one line to the reporter.
    void report(std::string_view line) const;

    // What would survive a crash now: the state of the last successful flush.
    const PrefValue* find_durable(std::string_view key) const;
    const PrefMap& values() const { return values_; }
    std::size_t pending_changes() const { return dirty_.size(); }
    std::uint64_t flush_count() const { return flush_count_; }

private:
    void write(std::string_view key, PrefValue value);

    std::unique_ptr<PrefsBackend> backend_;
    PrefMap values_;
    PrefMap durable_;
    PrefMap dirty_;
    std::uint64_t flush_count_ = 0;
    std::uint64_t failed_flushes_ = 0;
    bool last_flush_failed_ = false;
    std::string reported_error_;  // the reason save() last reported, until a flush succeeds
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
