#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/ad_sdk_event_thread.h"

namespace services {

class FullScreenAd;

// The argument of an event that carries no data; handlers that print it
// print its text.
struct AdEventArgs {
    std::string text = "EventArgs";
};

// The argument of a failed load or a failed show: the SDK's message.
struct AdErrorEventArgs {
    std::string message;
};

// The argument of an earned reward: what the ad unit says it pays.
struct Reward {
    std::string type;
    double amount = 0;
};

// One event of one ad. Handlers run in the order attached, on the SDK's
// event thread; each is filed under its subscriber's key so that a
// subscriber that goes away can take all of its handlers with it.
template <class Sender, class Args>
class AdEvent {
public:
    using Handler = std::function<void(const Sender&, const Args&)>;

    explicit AdEvent(std::shared_ptr<AdEventThread> thread) : thread_(std::move(thread)) {}

    // Returns once the handler is in place.
    void attach(const void* subscriber, Handler handler) {
        thread_->run_and_wait([&] { handlers_.push_back({subscriber, std::move(handler)}); });
    }

    std::size_t handler_count() const {
        std::size_t n = 0;
        thread_->run_and_wait([&] { n = handlers_.size(); });
        return n;
    }

private:
    friend Sender;
    friend class FullScreenAd;

    struct Entry {
        const void* subscriber;
        Handler handler;
    };

    // On the event thread only. A handler may attach more: they hear the
    // next raise, not this one.
    void raise(const Sender& sender, const Args& args) const {
        const std::vector<Entry> now = handlers_;
        for (const Entry& e : now) e.handler(sender, args);
    }
    // On the event thread only.
    void detach(const void* subscriber) {
        std::erase_if(handlers_, [subscriber](const Entry& e) { return e.subscriber == subscriber; });
    }

    std::shared_ptr<AdEventThread> thread_;
    std::vector<Entry> handlers_;
};

}  // namespace services
