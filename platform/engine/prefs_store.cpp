/*
 * Keeps preferences in three maps: what readers see, what is known durable, and what has changed
 * since the last hand-over. A write goes to the first and third; send() moves the third into a
 * numbered flight and gives it to the writer. poll() takes the writer's answers, and a durable one
 * folds the flights it covers into the durable map and runs the calls waiting on them. A failed
 * flight stays listed until an answer for it or a later ticket succeeds.
 */
#include "platform/engine/prefs_store.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "platform/engine/prefs_writer.h"

namespace engine {

PrefsStore::PrefsStore(std::unique_ptr<PrefsBackend> backend) : PrefsStore(make_inline_writer(std::move(backend))) {}

PrefsStore::PrefsStore(std::unique_ptr<PrefsWriter> writer) : writer_(std::move(writer)) {
    // What the writer loads counts as durable already, so find_durable() answers before the first
    // flush.
    values_ = writer_->load();
    durable_ = values_;
}

// Waits without polling: answers still due are not taken here, so they start no when_durable()
// call.
PrefsStore::~PrefsStore() { writer_->wait(); }

const PrefValue* PrefsStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::int32_t PrefsStore::get_int(std::string_view key, std::int32_t fallback) const {
    const PrefValue* v = find(key);
    if (!v) return fallback;
    const auto* i = std::get_if<std::int32_t>(v);
    return i ? *i : fallback;
}

// The view points into the stored string, so a later write to the same key can invalidate it. A
// key holding an int gives the fallback.
std::string_view PrefsStore::get_string(std::string_view key, std::string_view fallback) const {
    const PrefValue* v = find(key);
    if (!v) return fallback;
    const auto* s = std::get_if<std::string>(v);
    return s ? std::string_view(*s) : fallback;
}

bool PrefsStore::has_key(std::string_view key) const { return find(key) != nullptr; }

void PrefsStore::set_int(std::string_view key, std::int32_t value) { write(key, value); }

void PrefsStore::set_string(std::string_view key, std::string_view value) { write(key, std::string(value)); }

// Writing an equal value still marks the key dirty. Several writes before a flush leave one entry,
// holding the last value.
void PrefsStore::write(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), PrefValue{}).first;
    it->second = value;
    auto d = dirty_.find(key);
    if (d == dirty_.end()) d = dirty_.emplace(std::string(key), PrefValue{}).first;
    d->second = std::move(value);
}

PrefsStore::Ticket PrefsStore::send(bool report) {
    ++flush_count_;
    // A failed flush is tried again with this one, even with nothing new.
    const bool retry = !in_flight_.empty() && failed_ticket_ == in_flight_.back().ticket;
    // With nothing to send, the last ticket stands for the caller's changes, though it may still
    // be in flight.
    if (dirty_.empty() && !retry) {
        poll();
        return last_ticket_;
    }
    const Ticket ticket = ++last_ticket_;
    // Listed with its own copy before the writer gets the changes: the exchange empties dirty_,
    // and an inline answer must find the flight here.
    in_flight_.push_back({ticket, dirty_, report});
    writer_->hand_over(ticket, std::exchange(dirty_, {}));
    poll();  // an inline writer has answered already
    // Not last_ticket_: a call run by poll() may have handed over again and raised it.
    return ticket;
}

PrefsStore::Ticket PrefsStore::hand_over() { return send(false); }

void PrefsStore::save() { send(true); }

bool PrefsStore::flush() {
    const Ticket ticket = send(false);
    settle();
    // A when_durable() call run while settling may write new values, so dirty_ is checked again.
    return is_durable(ticket) && dirty_.empty();
}

void PrefsStore::settle() {
    writer_->wait();
    poll();
}

void PrefsStore::poll() {
    for (PrefsWriter::Answer& a : writer_->take_answers()) {
        for (const std::string& line : a.notices) report(line);
        answered(a.ticket, a.durable, std::move(a.error));
    }
}

void PrefsStore::answered(Ticket ticket, bool durable, std::string error) {
    if (!durable) {
        failed_ticket_ = std::max(failed_ticket_, ticket);
        ++failed_flushes_;
        error_ = std::move(error);
        // Earlier flights count too: if save() got ticket 4 and failed, a failure of a hand_over()
        // with ticket 5 can still be reported.
        const bool asked_to_report = std::any_of(in_flight_.begin(), in_flight_.end(),
                                                 [&](const Flight& f) { return f.ticket <= ticket && f.report; });
        // A full disk fails every save until it has room again: one line says so.
        if (asked_to_report && error_ != reported_error_) {
            report("Progress could not be saved (" + error_ + "); the changes are kept and saved with the next save");
            reported_error_ = error_;
        }
        // The flights stay in the list, which keeps their keys pending and lets send() retry.
        return;
    }
    durable_ticket_ = std::max(durable_ticket_, ticket);
    // Tickets only grow, so the list is sorted: an answer for 5 settles 3, 4 and 5 and leaves 6.
    auto done = std::find_if(in_flight_.begin(), in_flight_.end(), [&](const Flight& f) { return f.ticket > ticket; });
    // Oldest first, so that a key changed in both 3 and 5 ends with the value from 5.
    for (auto it = in_flight_.begin(); it != done; ++it)
        for (auto& [k, v] : it->changes) durable_.insert_or_assign(k, std::move(v));
    in_flight_.erase(in_flight_.begin(), done);
    error_.clear();
    reported_error_.clear();
    // Taken out in one pass before any runs (each may hand over or wait in
    // turn), so that thousands waiting on one flush cost one pass, not one each.
    std::vector<std::function<void()>> due;
    std::erase_if(waiting_, [&](auto& w) {
        if (!is_durable(w.first)) return false;
        due.push_back(std::move(w.second));
        return true;
    });
    for (std::function<void()>& call : due) call();
}

// May run the call before returning, so the caller's state must be ready for it.
void PrefsStore::when_durable(Ticket ticket, std::function<void()> done) {
    if (is_durable(ticket)) done();
    else waiting_.emplace_back(ticket, std::move(done));
}

std::size_t PrefsStore::pending_changes() const {
    if (in_flight_.empty()) return dirty_.size();
    // A set counts a key once: a and b dirty with b and c in flight make 3.
    std::set<std::string_view> keys;
    for (const auto& [k, v] : dirty_) keys.insert(k);
    for (const Flight& f : in_flight_)
        for (const auto& [k, v] : f.changes) keys.insert(k);
    return keys.size();
}

void PrefsStore::report(std::string_view line) const {
    // The precision bounds the print, as a view need not end in a zero.
    if (reporter_) reporter_(line);
    else std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::string PrefsStore::flush_error() const { return error_; }

const PrefValue* PrefsStore::find_durable(std::string_view key) const {
    auto it = durable_.find(key);
    return it == durable_.end() ? nullptr : &it->second;
}

bool MemoryPrefsBackend::commit(const PrefMap& changes) {
    // Refuses before touching the map, so a batch is stored whole or not at all.
    if (storage_->refuse_commits) return false;
    for (const auto& [k, v] : changes) storage_->committed.insert_or_assign(k, v);
    ++storage_->commits;
    return true;
}

}  // namespace engine
