/*
 * Runs coroutines step by step on game time. start() records a sequence under an id and runs its
 * first step; an awaiter then queues a wake for it, and resume_due() pops the due wakes and runs
 * the next steps until the coroutine finishes or is cancelled. Record and wake share a ticket, so
 * a wake whose sequence has gone is recognised when popped instead of being searched for in the
 * heap.
 */
#include "platform/engine/sequence_scheduler.h"

#include <algorithm>
#include <limits>

#include "platform/engine/behaviour.h"
#include "platform/engine/world.h"

namespace engine {

// A deadline may land a hair under the summed frame times that reach it.
constexpr double kDueSlack = 1e-9;

SequenceScheduler::~SequenceScheduler() { clear(); }

// Must not be called from inside a step: destroying a coroutine that is not suspended is undefined
// behaviour.
void SequenceScheduler::clear() {
    for (auto& [id, r] : records_)
        if (r.handle) r.handle.destroy();
    records_.clear();
    by_owner_.clear();
    queue_.clear();
    stale_ = 0;
}

bool SequenceScheduler::is_live(const Wake& w) const {
    auto it = records_.find(w.id);
    // Tickets start at 1, so a record whose ticket is 0, meaning not waiting, matches no wake.
    return it != records_.end() && it->second.ticket == w.ticket;
}

void SequenceScheduler::push(const Wake& w) {
    queue_.push_back(w);
    std::push_heap(queue_.begin(), queue_.end(), std::greater<>{});
}

SequenceScheduler::Wake SequenceScheduler::pop() {
    std::pop_heap(queue_.begin(), queue_.end(), std::greater<>{});
    Wake w = queue_.back();
    queue_.pop_back();
    return w;
}

// Stopped sequences leave their entries behind; drop them once they are the
// majority, so restarting a long wait over and over costs no memory.
void SequenceScheduler::compact() {
    std::erase_if(queue_, [this](const Wake& w) { return !is_live(w); });
    std::make_heap(queue_.begin(), queue_.end(), std::greater<>{});
    stale_ = 0;
}

void SequenceScheduler::start(World& world, Behaviour& owner, std::string_view name, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    if (!owner.is_active_and_enabled()) {  // a sequence cannot start on an inactive behaviour
        h.destroy();
        return;
    }
    const std::uint64_t id = next_id_++;
    // Set before the first step, because the awaiters read both from the promise when they
    // suspend.
    h.promise().world = &world;
    h.promise().id = id;
    records_.emplace(id, Record{&owner, std::string(name), h});
    by_owner_[&owner].push_back(id);
    run_step(id);
}

void SequenceScheduler::run_step(std::uint64_t id) {
    auto it = records_.find(id);
    if (it == records_.end() || it->second.cancelled) return;
    Sequence::Handle h = it->second.handle;
    // While this is above zero cancel() only marks the record, so a sequence that stops itself is
    // not destroyed in mid-step; the erase below follows once the step has returned.
    ++it->second.running;
    h.resume();
    it = records_.find(id);  // nested starts may have rehashed the map
    if (--it->second.running > 0) return;
    if (h.done() || it->second.cancelled) erase(id);
}

void SequenceScheduler::suspend_until(std::uint64_t id, double deadline) {
    auto it = records_.find(id);
    if (it == records_.end() || it->second.cancelled) return;  // erased when its step returns
    it->second.ticket = next_ticket_++;
    push(Wake{deadline, frame_, it->second.ticket, id});
}

void SequenceScheduler::suspend_one_frame(std::uint64_t id) {
    // Minus infinity passes every deadline test, so only the frame check in resume_due() holds it
    // back: suspended in frame 7, it runs in frame 8. Equal deadlines go by ticket, which keeps
    // the order of suspension.
    suspend_until(id, -std::numeric_limits<double>::infinity());
}

void SequenceScheduler::resume_due(std::uint64_t frame, double now) {
    // Comes first so that sequences suspending during this loop are stamped with this frame and
    // deferred.
    set_clock(frame, now);
    std::vector<Wake> deferred;
    while (!queue_.empty() && queue_.front().deadline <= now + kDueSlack) {
        const Wake w = pop();
        if (!is_live(w)) {
            // A wake held in deferred during a compact() can return stale but uncounted, so the
            // guard keeps the unsigned counter from wrapping.
            if (stale_ > 0) --stale_;
            continue;
        }
        if (w.frame >= frame) {  // suspended during this very frame: wait at least one frame
            deferred.push_back(w);
            continue;
        }
        // An owner destroyed in this frame gets no further calls; its
        // sequences end with it at the end of the frame.
        auto it = records_.find(w.id);
        if (!it->second.owner->is_active_and_enabled()) continue;
        // The wake has left the queue; with 0 here, erase() will not count it as stale.
        it->second.ticket = 0;
        run_step(w.id);
    }
    // Requeued only after the loop, which would otherwise pop the same wakes again without end.
    for (const auto& w : deferred) push(w);
}

void SequenceScheduler::cancel(std::uint64_t id) {
    auto it = records_.find(id);
    if (it == records_.end()) return;
    it->second.cancelled = true;
    if (it->second.running == 0) erase(id);
}

void SequenceScheduler::erase(std::uint64_t id) {
    auto it = records_.find(id);
    if (it == records_.end()) return;
    Record r = it->second;
    records_.erase(it);
    // The record is already gone, so compact() sees its wake as dead. With 65 stale entries a
    // queue of 129 is compacted (130 > 129), one of 130 is not.
    if (r.ticket != 0 && ++stale_ > 64 && stale_ * 2 > queue_.size()) compact();
    auto owned = by_owner_.find(r.owner);
    if (owned != by_owner_.end()) {
        std::erase(owned->second, id);
        if (owned->second.empty()) by_owner_.erase(owned);
    }
    // Last, because destroying the frame runs the destructors of its locals, and by now the
    // bookkeeping is consistent.
    r.handle.destroy();
}

void SequenceScheduler::stop(Behaviour& owner, std::string_view name) {
    auto owned = by_owner_.find(&owner);
    if (owned == by_owner_.end()) return;
    // A copy, since cancel() can reach erase(), which edits this list and may remove it from the
    // map.
    const std::vector<std::uint64_t> ids = owned->second;
    for (auto id : ids) {
        auto it = records_.find(id);
        if (it != records_.end() && it->second.name == name) cancel(id);
    }
}

void SequenceScheduler::stop_all(Behaviour& owner) {
    auto owned = by_owner_.find(&owner);
    if (owned == by_owner_.end()) return;
    const std::vector<std::uint64_t> ids = owned->second;
    for (auto id : ids) cancel(id);
}

int SequenceScheduler::running(const Behaviour& owner, std::string_view name) const {
    auto owned = by_owner_.find(&owner);
    if (owned == by_owner_.end()) return 0;
    int n = 0;
    for (auto id : owned->second) {
        auto it = records_.find(id);
        if (it != records_.end() && !it->second.cancelled && it->second.name == name) ++n;
    }
    return n;
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    World& w = *h.promise().world;
    // At game time 2.0 a wait of 1.5 gives deadline 3.5, met by the first later frame at 3.5 or
    // within kDueSlack below it.
    w.sequences().suspend_until(h.promise().id, w.game_time() + seconds);
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    h.promise().world->sequences().suspend_one_frame(h.promise().id);
}

}  // namespace engine
