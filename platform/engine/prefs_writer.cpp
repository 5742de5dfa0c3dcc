#include "platform/engine/prefs_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/engine/storage_commit.h"

namespace engine {

namespace {

// What both writers do with one batch: the changes a failed commit left,
// overlaid by the new ones, committed as one transaction.
class Committer {
public:
    explicit Committer(std::unique_ptr<PrefsBackend> backend) : backend_(std::move(backend)) {}
    PrefMap load() { return backend_->load(); }
    PrefsWriter::Answer commit(std::uint64_t ticket, PrefMap changes) {
        if (carried_.empty()) {
            carried_ = std::move(changes);
        } else {
            for (auto& [k, v] : changes) carried_.insert_or_assign(k, std::move(v));
        }
        PrefsWriter::Answer answer{ticket, true, {}, {}};
        if (!carried_.empty() && !backend_->commit(carried_)) {
            answer.durable = false;
            answer.error = backend_->last_error();
            if (answer.error.empty()) answer.error = "the backend refused the commit";
        } else {
            carried_.clear();  // else kept for the next batch
        }
        answer.notices = backend_->take_notices();
        return answer;
    }

private:
    std::unique_ptr<PrefsBackend> backend_;
    PrefMap carried_;
};

// Commits in hand_over. Where the files' storage commits to disk later (the
// browser's), each answer waits for that commit: a flush is answered
// durable only once the browser has it on disk, and failed when the browser
// refuses it; answers leave in the order they were made.
class InlineWriter final : public PrefsWriter {
public:
    explicit InlineWriter(std::unique_ptr<PrefsBackend> backend) : committer_(std::move(backend)) {}
    PrefMap load() override { return committer_.load(); }
    void hand_over(std::uint64_t ticket, PrefMap changes) override {
        Answer answer = committer_.commit(ticket, std::move(changes));
        const std::uint64_t mark = answer.durable ? storage_mark() : 0;
        held_.push_back({std::move(answer), mark});
    }
    std::vector<Answer> take_answers() override {
        std::vector<Answer> out;
        while (!held_.empty()) {
            Held& front = held_.front();
            if (front.answer.durable) {
                const StorageCommit state = storage_commit(front.mark);
                if (state == StorageCommit::Pending) break;
                if (state == StorageCommit::Failed) {
                    front.answer.durable = false;
                    front.answer.error = "the browser refused to keep the saves: " + storage_commit_error();
                }
            }
            out.push_back(std::move(front.answer));
            held_.pop_front();
        }
        return out;
    }
    // Nothing to wait for here: the browser's commit comes only once the
    // page's code has returned to it.
    void wait() override {}

private:
    struct Held {
        Answer answer;
        std::uint64_t mark;
    };
    Committer committer_;
    std::deque<Held> held_;
};

class ThreadWriter final : public PrefsWriter {
public:
    explicit ThreadWriter(std::unique_ptr<PrefsBackend> backend) : committer_(std::move(backend)) {}
    ~ThreadWriter() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    PrefMap load() override { return committer_.load(); }

    void hand_over(std::uint64_t ticket, PrefMap changes) override {
        {
            std::lock_guard lock(mutex_);
            queue_.emplace_back(ticket, std::move(changes));
            // Started at the first flush: a store that is only read needs no thread.
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        work_.notify_one();
    }
    std::vector<Answer> take_answers() override {
        std::lock_guard lock(mutex_);
        return std::exchange(answers_, {});
    }
    void wait() override {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and everything is written
            // Whatever waits goes in one transaction, the latest value of each key.
            std::uint64_t ticket = 0;
            PrefMap batch;
            for (auto& [t, changes] : queue_) {
                ticket = t;
                for (auto& [k, v] : changes) batch.insert_or_assign(k, std::move(v));
            }
            queue_.clear();
            busy_ = true;
            lock.unlock();
            Answer answer = committer_.commit(ticket, std::move(batch));
            lock.lock();
            busy_ = false;
            answers_.push_back(std::move(answer));
            if (queue_.empty()) idle_.notify_all();
        }
    }

    Committer committer_;  // used by the thread only, once it runs
    std::mutex mutex_;
    std::condition_variable work_, idle_;
    std::deque<std::pair<std::uint64_t, PrefMap>> queue_;
    std::vector<Answer> answers_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<PrefsWriter> make_inline_writer(std::unique_ptr<PrefsBackend> backend) {
    return std::make_unique<InlineWriter>(std::move(backend));
}

std::unique_ptr<PrefsWriter> make_thread_writer(std::unique_ptr<PrefsBackend> backend) {
#if defined(__EMSCRIPTEN__)
    // The web build has no threads; its commits are writes of the browser's
    // storage, short enough to run in the frame, whose commit to disk the
    // writer's answers wait for without the frame waiting.
    return make_inline_writer(std::move(backend));
#else
    return std::make_unique<ThreadWriter>(std::move(backend));
#endif
}

}  // namespace engine
