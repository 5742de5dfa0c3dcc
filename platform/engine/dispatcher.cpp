/*
 * Passes work between threads through one locked queue.
 */
#include "platform/engine/dispatcher.h"

namespace engine {

void Dispatcher::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

int Dispatcher::drain() {
    std::vector<std::function<void()>> batch;
    {
        // The lock covers only the swap, so work run below can call post() without deadlock.
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& work : batch) work();
    return static_cast<int>(batch.size());
}

bool Dispatcher::empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

}  // namespace engine
