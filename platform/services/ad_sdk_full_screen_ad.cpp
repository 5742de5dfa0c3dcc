/*
 * Moves an ad through load, show and close, with state_ and on_screen_ deciding which calls take
 * effect. finish_load, show and close change the state first and then raise an event through the
 * subclass, which blocks until the handlers have run. The SDK is held weakly, so once it is gone
 * load_ad and show still change the state but have no SDK to tell.
 */
#include "platform/services/ad_sdk_full_screen_ad.h"

#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_unit_id.h"

namespace services {

FullScreenAd::FullScreenAd(std::weak_ptr<AdSdk> sdk, std::shared_ptr<AdEventThread> events, std::string unit_id,
                           std::string owner)
    : sdk_(std::move(sdk)), events_(std::move(events)), unit_id_(std::move(unit_id)), owner_(std::move(owner)) {}

void FullScreenAd::deliver(const std::function<void()>& task) const { events_->run_and_wait(task); }

void FullScreenAd::load_ad(const AdRequest& request) {
    if (state_ == AdLoadState::Shown) return;  // a shown ad does not load again
    last_request_ = request;
    auto sdk = sdk_.lock();
    if (auto problem = ad_unit_id_problem(unit_id_)) {
        state_ = AdLoadState::Failed;
        if (sdk) sdk->fail_load_next_frame(shared_from_this(), *problem);
        return;
    }
    state_ = AdLoadState::Loading;
    if (sdk) sdk->load_started(shared_from_this());
}

void FullScreenAd::show() {
    if (state_ != AdLoadState::Loaded) return;
    state_ = AdLoadState::Shown;
    on_screen_ = true;
    auto sdk = sdk_.lock();
    if (sdk) sdk->shown(shared_from_this());
    raise_opening();
}

void FullScreenAd::finish_load(const std::optional<std::string>& error) {
    // Only the first result of a load counts; a second finds the state already Loaded or Failed
    // and is dropped.
    if (state_ != AdLoadState::Loading) return;
    if (error) {
        state_ = AdLoadState::Failed;
        raise_failed_to_load(*error);
    } else {
        state_ = AdLoadState::Loaded;
        raise_loaded();
    }
}

void FullScreenAd::close() {
    if (!on_screen_) return;
    // Cleared before the event, so a repeated close raises nothing. state_ stays Shown, which bars
    // another load or show.
    on_screen_ = false;
    raise_closed();
}

}  // namespace services
