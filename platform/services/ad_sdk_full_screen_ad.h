#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/ad_sdk_event_thread.h"
#include "platform/services/ad_sdk_events.h"
#include "platform/services/ad_sdk_request.h"

namespace services {

class AdSdk;
class AdSdkControl;

enum class AdKind { Interstitial, Rewarded };

// One ad object loads once and shows once.
enum class AdLoadState { NotRequested, Loading, Loaded, Failed, Shown };

// What an interstitial and a rewarded ad share: the unit id, the owner it
// was created for, the load, the show and the close. The game uses it on the
// main thread; only its events run on the SDK's event thread.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    virtual AdKind kind() const = 0;
    const std::string& unit_id() const { return unit_id_; }
    const std::string& owner() const { return owner_; }

    // Starts the load. It ends when the control face (or, in automatic mode,
    // a short delay) says so; a malformed unit id fails it at the SDK's next
    // frame step, never inside the call.
    void load_ad(const AdRequest& request);
    bool is_loaded() const { return state_ == AdLoadState::Loaded; }
    // Puts a loaded ad on screen and raises its opening event; does nothing
    // for an ad that is not loaded.
    void show();

    AdLoadState load_state() const { return state_; }
    bool on_screen() const { return on_screen_; }
    const std::optional<AdRequest>& last_request() const { return last_request_; }

protected:
    FullScreenAd(std::weak_ptr<AdSdk> sdk, std::shared_ptr<AdEventThread> events, std::string unit_id,
                 std::string owner);

    // Raises one of the ad's own events on the event thread and returns once
    // its handlers have run there. Automatic mode too: an event the SDK only
    // queued could reach the game any number of frames later (a frame loop
    // that outruns the event thread would see no load, reward or close for
    // as long as it runs), so what the game sees would hang on scheduling.
    template <class Ad, class Args>
    void raise(AdEvent<Ad, Args> Ad::*event, Args args) {
        auto ad = std::static_pointer_cast<Ad>(shared_from_this());
        deliver([ad, event, args = std::move(args)] { ((*ad).*event).raise(*ad, args); });
    }
    void deliver(const std::function<void()>& task) const;

    virtual void raise_loaded() = 0;
    virtual void raise_failed_to_load(const std::string& message) = 0;
    virtual void raise_opening() = 0;
    virtual void raise_closed() = 0;
    // On the event thread: drops every handler filed under the subscriber.
    virtual void detach_handlers(const void* subscriber) = 0;
    // Automatic mode: what a shown ad does when its time on screen is up.
    virtual void finish_on_its_own() { close(); }

    // ---- used by the SDK and its control face ----------------------------------
    friend class AdSdk;
    friend class AdSdkControl;
    bool load_pending() const { return state_ == AdLoadState::Loading; }
    void finish_load(const std::optional<std::string>& error);
    void close();
    // Off screen without a close event (a failed show).
    void leave_screen() { on_screen_ = false; }

private:
    std::weak_ptr<AdSdk> sdk_;
    std::shared_ptr<AdEventThread> events_;
    std::string unit_id_;
    std::string owner_;
    AdLoadState state_ = AdLoadState::NotRequested;
    bool on_screen_ = false;
    std::optional<AdRequest> last_request_;
};

}  // namespace services
