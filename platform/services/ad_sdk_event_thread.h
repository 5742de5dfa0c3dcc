#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace services {

// The ads SDK's own platform thread. Every ad event is raised here, as the
// real SDK raises them outside the frame loop, and every handler list is
// kept here too, so that attaching, detaching and raising never overlap.
//
// The web build has no threads: there each task runs in the call, on the
// main thread. Handlers post their work to the dispatcher either way, so the
// game sees the same events in the same order, in the next frame.
class AdEventThread {
public:
    AdEventThread();
    ~AdEventThread();
    AdEventThread(const AdEventThread&) = delete;
    AdEventThread& operator=(const AdEventThread&) = delete;

    // Runs the task on the thread and returns once it has run. Runs it in
    // the call when made on the thread itself or after the thread stopped.
    void run_and_wait(const std::function<void()>& task);
    // Runs what is queued, then ends the thread. Idempotent.
    void stop();

#if defined(__EMSCRIPTEN__)
    bool on_this_thread() const { return true; }
};
#else
    bool on_this_thread() const { return std::this_thread::get_id() == id_; }

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    bool stopped_ = false;
    std::thread thread_;
    std::thread::id id_;
};
#endif

}  // namespace services
