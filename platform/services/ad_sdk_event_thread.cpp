/*
 * Runs tasks one at a time, in the order queued, on a thread owned by the object, while the caller
 * blocks until its task is done. mutex_ guards the queue and both stop flags; wake_ tells the loop
 * of work or of a stop, and ended_ tells late callers that the thread has been joined. Under
 * Emscripten a plain call replaces all of this.
 */
#include "platform/services/ad_sdk_event_thread.h"

#include <future>

namespace services {

#if defined(__EMSCRIPTEN__)

AdEventThread::AdEventThread() = default;

AdEventThread::~AdEventThread() = default;

void AdEventThread::run_and_wait(const std::function<void()>& task) { task(); }

void AdEventThread::stop() {}

#else

AdEventThread::AdEventThread() {
    thread_ = std::thread([this] { loop(); });
    // Kept as a copy because thread_ no longer reports this id once it is joined.
    id_ = thread_.get_id();
}

AdEventThread::~AdEventThread() { stop(); }

void AdEventThread::run_and_wait(const std::function<void()>& task) {
    // Queuing from the thread itself would deadlock: it would wait for a task that only it can
    // run.
    if (on_this_thread()) return task();
    std::promise<void> done;
    bool queued = false;
    {
        std::unique_lock lock(mutex_);
        if (!stopping_) {
            // Capturing by reference works because this call stays blocked until the task has run.
            queue_.push_back([&task, &done] {
                task();
                done.set_value();
            });
            queued = true;
        } else {
            // The thread is ending: once it has, the task runs here, alone.
            ended_.wait(lock, [this] { return stopped_; });
        }
    }
    if (!queued) return task();
    wake_.notify_one();
    done.get_future().wait();
}

void AdEventThread::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    ended_.notify_all();
}

void AdEventThread::loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and everything queued has run
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

#endif

}  // namespace services
