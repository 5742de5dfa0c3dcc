#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed over from other threads. post() may be called from any thread;
// the frame loop drains it on the main thread, in the order received. Work
// posted while a drain runs waits for the next frame.
class Dispatcher {
public:
    void post(std::function<void()> work);
    // Runs everything posted before the call; returns how many ran.
    int drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
