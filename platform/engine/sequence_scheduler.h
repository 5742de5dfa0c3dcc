#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/sequence.h"

namespace engine {

class Behaviour;

// Owns every running timed sequence. Waiting sequences sit in a deadline
// queue, so a frame only touches the ones that are due.
class SequenceScheduler {
public:
    SequenceScheduler() = default;
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;
    ~SequenceScheduler();

    void start(World& world, Behaviour& owner, std::string_view name, Sequence sequence);
    void stop(Behaviour& owner, std::string_view name);
    void stop_all(Behaviour& owner);
    int running(const Behaviour& owner, std::string_view name) const;
    std::size_t size() const { return records_.size(); }
    // Entries in the deadline queue, stale ones of stopped sequences included
    // (they are compacted away once they outnumber the live ones).
    std::size_t queued() const { return queue_.size(); }
    // Drops every sequence without resuming it (the launch is over).
    void clear();

    // Called by the awaiters while the sequence suspends.
    void suspend_until(std::uint64_t id, double deadline);
    void suspend_one_frame(std::uint64_t id);

    // Resumes every sequence due at game time `now` that did not suspend in
    // frame `frame` itself.
    void resume_due(std::uint64_t frame, double now);

    void set_clock(std::uint64_t frame, double now) {
        frame_ = frame;
        now_ = now;
    }

private:
    struct Record {
        Behaviour* owner;
        std::string name;
        Sequence::Handle handle;
        bool cancelled = false;
        int running = 0;          // >0 while its step executes (steps may nest)
        std::uint64_t ticket = 0;  // of its entry in the queue; 0 while it is not waiting
    };
    struct Wake {
        double deadline;
        std::uint64_t frame;
        std::uint64_t ticket;
        std::uint64_t id;
        bool operator>(const Wake& o) const {
            return deadline != o.deadline ? deadline > o.deadline : ticket > o.ticket;
        }
    };

    void run_step(std::uint64_t id);
    void cancel(std::uint64_t id);
    void erase(std::uint64_t id);
    bool is_live(const Wake& w) const;
    void push(const Wake& w);
    Wake pop();
    void compact();

    std::unordered_map<std::uint64_t, Record> records_;
    std::unordered_map<const Behaviour*, std::vector<std::uint64_t>> by_owner_;
    std::vector<Wake> queue_;  // a min-heap on (deadline, ticket)
    std::size_t stale_ = 0;    // entries whose sequence has ended
    std::uint64_t next_id_ = 1;
    std::uint64_t next_ticket_ = 1;
    std::uint64_t frame_ = 0;
    double now_ = 0;
};

}  // namespace engine
