/*
 * Creates ads, remembers which were shown and, in automatic mode, ends their loads and shows by
 * the world's real time. Banners are held strongly until destroyed, full-screen ads weakly until
 * shown, so an unshown ad lives as long as someone else holds it. Ads report back through
 * load_started, fail_load_next_frame and shown, which queue timers that on_frame fires once due.
 */
#include "platform/services/ad_sdk.h"

#include <algorithm>

#include "platform/services/ad_sdk_control.h"

namespace services {

AdSdk::AdSdk(const engine::World& world, bool auto_mode)
    : world_(world),
      auto_mode_(auto_mode),
      events_(std::make_shared<AdEventThread>()),
      control_(std::make_unique<AdSdkControl>(*this)) {}

AdSdk::~AdSdk() {
    // Whatever is queued is delivered; then the thread ends with the SDK.
    events_->stop();
}

std::shared_ptr<BannerView> AdSdk::create_banner_view(std::string unit_id, AdSize size, AdPosition position,
                                                      std::string owner) {
    auto banner = std::make_shared<BannerView>(weak_from_this(), std::move(unit_id), size, position, std::move(owner));
    banners_.push_back(banner);
    return banner;
}

template <class Ad>
std::shared_ptr<Ad> AdSdk::make_full_screen(std::string unit_id, std::string owner) {
    std::erase_if(ads_, [](const std::weak_ptr<FullScreenAd>& a) { return a.expired(); });
    // weak_from_this yields an empty pointer unless a shared_ptr already owns the SDK.
    auto ad = std::make_shared<Ad>(weak_from_this(), events_, std::move(unit_id), std::move(owner));
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<InterstitialAd> AdSdk::create_interstitial(std::string unit_id, std::string owner) {
    return make_full_screen<InterstitialAd>(std::move(unit_id), std::move(owner));
}

std::shared_ptr<RewardedAd> AdSdk::create_rewarded_ad(std::string unit_id, std::string owner) {
    return make_full_screen<RewardedAd>(std::move(unit_id), std::move(owner));
}

void AdSdk::detach(const void* subscriber) {
    std::vector<std::shared_ptr<FullScreenAd>> live;
    for (const auto& weak : ads_)
        if (auto ad = weak.lock()) live.push_back(std::move(ad));
    for (const auto& ad : shown_)
        if (std::find(live.begin(), live.end(), ad) == live.end()) live.push_back(ad);
    // Run as a job on the event thread, the removal cannot overlap a handler there; waiting for it
    // also keeps the by-reference captures valid.
    events_->run_and_wait([&] {
        for (const auto& ad : live) ad->detach_handlers(subscriber);
    });
}

void AdSdk::load_started(const std::shared_ptr<FullScreenAd>& ad) {
    // A load started at real time 10.0 succeeds in the first on_frame whose clock has reached
    // 11.0.
    if (auto_mode_) timers_.push_back({ad, now() + kAutoLoadSeconds, Due::LoadSucceeds, {}});
}

void AdSdk::fail_load_next_frame(const std::shared_ptr<FullScreenAd>& ad, std::string message) {
    // Due at once but raised from on_frame, so the failure does not arrive inside the caller's own
    // call. This holds in manual mode too.
    timers_.push_back({ad, now(), Due::LoadFails, std::move(message)});
}

void AdSdk::shown(const std::shared_ptr<FullScreenAd>& ad) {
    if (ad->kind() == AdKind::Interstitial) ++interstitials_shown_;
    else ++rewarded_shown_[ad->owner()];
    // One entry per kind and owner: a second rewarded ad of owner A replaces A's first and leaves
    // B's alone. Appending afterwards keeps show order, which the searches from the back rely on.
    std::erase_if(shown_, [&](const std::shared_ptr<FullScreenAd>& s) {
        return s->kind() == ad->kind() && s->owner() == ad->owner();
    });
    shown_.push_back(ad);
    if (auto_mode_) timers_.push_back({ad, now() + kAutoShowSeconds, Due::ShowEnds, {}});
}

void AdSdk::forget_banner(const BannerView& banner) {
    std::erase_if(banners_, [&](const std::shared_ptr<BannerView>& b) { return b.get() == &banner; });
}

std::shared_ptr<FullScreenAd> AdSdk::current(AdKind kind, std::string_view owner) const {
    for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
        if (auto ad = it->lock(); ad && ad->kind() == kind && (owner.empty() || ad->owner() == owner)) return ad;
    return nullptr;
}

std::shared_ptr<FullScreenAd> AdSdk::last_shown(AdKind kind, std::string_view owner) const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if ((*it)->kind() == kind && (owner.empty() || (*it)->owner() == owner)) return *it;
    return nullptr;
}

void AdSdk::on_frame(engine::World&) {
    // Take out what is due first: raising an event may start new timers.
    std::vector<Timer> due;
    const double t = now();
    // Future timers move to the front and due ones to the back, both in queued order; a time equal
    // to now counts as due.
    auto split = std::stable_partition(timers_.begin(), timers_.end(), [t](const Timer& x) { return x.at > t; });
    std::move(split, timers_.end(), std::back_inserter(due));
    timers_.erase(split, timers_.end());
    for (const Timer& timer : due) {
        auto ad = timer.ad.lock();
        if (!ad) continue;
        switch (timer.what) {
            case Due::LoadSucceeds: ad->finish_load(std::nullopt); break;
            case Due::LoadFails: ad->raise_failed_to_load(timer.message); break;
            case Due::ShowEnds:
                // The control face may have closed the ad before its time ran out.
                if (ad->on_screen()) ad->finish_on_its_own();
                break;
        }
    }
}

}  // namespace services
