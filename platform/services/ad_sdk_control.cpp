/*
 * Turns requests from outside into ad events and answers questions about what the SDK holds. Load
 * operations act on the newest live ad of a kind and owner, show operations on the one shown last,
 * since a controller may have made its next ad while the previous one is still up. State is
 * checked before an event is raised, and a refusal comes back as text. The queries read the SDK's
 * own lists and counters directly.
 */
#include "platform/services/ad_sdk_control.h"

#include <algorithm>

#include "platform/services/ad_sdk.h"

namespace services {

namespace {

std::string describe(AdKind kind, std::string_view owner) {
    if (kind == AdKind::Interstitial) return "the interstitial";
    return "the rewarded ad of " + std::string(owner);
}

}  // namespace

// Shared end of the four load operations: an empty error means the load succeeds, a message means
// it fails. An empty return says the event was raised, not that the load went well.
AdSdkControl::Outcome AdSdkControl::finish_load(AdKind kind, std::string_view owner,
                                                const std::optional<std::string>& error) {
    auto ad = sdk_.current(kind, owner);
    if (!ad) {
        if (kind == AdKind::Interstitial) return std::string("no interstitial has been created");
        return std::string(owner) + " has no rewarded ad";
    }
    if (!ad->load_pending()) return "no load of " + describe(kind, owner) + " is pending";
    ad->finish_load(error);
    return std::nullopt;
}

AdSdkControl::Outcome AdSdkControl::rewarded_loaded(std::string_view owner) {
    return finish_load(AdKind::Rewarded, owner, std::nullopt);
}

AdSdkControl::Outcome AdSdkControl::rewarded_load_failed(std::string_view owner, const std::string& message) {
    return finish_load(AdKind::Rewarded, owner, message);
}

AdSdkControl::Outcome AdSdkControl::rewarded_earn(std::string_view owner, const std::string& type, double amount) {
    // The downcast is sound because last_shown matches on the kind. Being on screen is not
    // required here, as a reward may still arrive after the close; can_earn decides instead.
    auto ad = std::static_pointer_cast<RewardedAd>(sdk_.last_shown(AdKind::Rewarded, owner));
    if (!ad) return describe(AdKind::Rewarded, owner) + " has not been shown";
    if (!ad->can_earn()) {
        if (ad->show_failed()) return describe(AdKind::Rewarded, owner) + " failed to show";
        return describe(AdKind::Rewarded, owner) + " has already paid its reward for this show";
    }
    ad->earn(Reward{type, amount});
    return std::nullopt;
}

AdSdkControl::Outcome AdSdkControl::rewarded_closed(std::string_view owner) {
    auto ad = sdk_.last_shown(AdKind::Rewarded, owner);
    if (!ad || !ad->on_screen()) return describe(AdKind::Rewarded, owner) + " is not on screen";
    ad->close();
    return std::nullopt;
}

AdSdkControl::Outcome AdSdkControl::rewarded_show_failed(std::string_view owner, const std::string& message) {
    auto ad = std::static_pointer_cast<RewardedAd>(sdk_.last_shown(AdKind::Rewarded, owner));
    if (!ad || !ad->on_screen()) return describe(AdKind::Rewarded, owner) + " is not on screen";
    ad->fail_show(message);
    return std::nullopt;
}

AdSdkControl::Outcome AdSdkControl::interstitial_loaded() { return finish_load(AdKind::Interstitial, {}, std::nullopt); }

AdSdkControl::Outcome AdSdkControl::interstitial_load_failed(const std::string& message) {
    return finish_load(AdKind::Interstitial, {}, message);
}

namespace {

// Guards the three interstitial events alike. The caller must pass an ad looked up as an
// Interstitial, because the cast is unchecked.
template <class Event>
AdSdkControl::Outcome on_screen_interstitial(const std::shared_ptr<FullScreenAd>& ad, Event&& raise) {
    if (!ad || !ad->on_screen()) return std::string("no interstitial is on screen");
    raise(std::static_pointer_cast<InterstitialAd>(ad));
    return std::nullopt;
}

}  // namespace

AdSdkControl::Outcome AdSdkControl::interstitial_opened() {
    return on_screen_interstitial(sdk_.last_shown(AdKind::Interstitial, {}),
                                  [](const auto& ad) { ad->raise_opening(); });
}

AdSdkControl::Outcome AdSdkControl::interstitial_closed() {
    return on_screen_interstitial(sdk_.last_shown(AdKind::Interstitial, {}),
                                  [](const auto& ad) { ad->close(); });
}

AdSdkControl::Outcome AdSdkControl::interstitial_left() {
    return on_screen_interstitial(sdk_.last_shown(AdKind::Interstitial, {}),
                                  [](const auto& ad) { ad->raise_leaving_application(); });
}

int AdSdkControl::interstitials_shown() const { return sdk_.interstitials_shown_; }

int AdSdkControl::rewarded_shown(std::string_view owner) const {
    // Looking up with find leaves the map unchanged, so asking about an owner that has shown
    // nothing gives 0 without adding an entry.
    auto it = sdk_.rewarded_shown_.find(owner);
    return it == sdk_.rewarded_shown_.end() ? 0 : it->second;
}

BannerState AdSdkControl::banner_state() const {
    // Destroyed views leave this list, so None means no view remains, while Hidden means some
    // remain but none is visible. One hidden and one visible view count as Shown.
    if (sdk_.banners_.empty()) return BannerState::None;
    for (const auto& b : sdk_.banners_)
        if (b->visible()) return BannerState::Shown;
    return BannerState::Hidden;
}

int AdSdkControl::banner_views() const { return static_cast<int>(sdk_.banners_.size()); }

std::optional<AdLoadState> AdSdkControl::rewarded_state(std::string_view owner) const {
    if (auto ad = sdk_.current(AdKind::Rewarded, owner)) return ad->load_state();
    return std::nullopt;
}

std::optional<AdLoadState> AdSdkControl::interstitial_state() const {
    if (auto ad = sdk_.current(AdKind::Interstitial, {})) return ad->load_state();
    return std::nullopt;
}

std::optional<AdOnScreen> AdSdkControl::ad_on_screen() const {
    // Searches from the newest show backwards, skipping ads that have left the screen, so an older
    // ad still up is found beneath a closed one.
    for (auto it = sdk_.shown_.rbegin(); it != sdk_.shown_.rend(); ++it) {
        const std::shared_ptr<FullScreenAd>& ad = *it;
        if (!ad->on_screen()) continue;
        AdOnScreen on{ad->kind(), ad->owner(), std::nullopt};
        for (const AdSdk::Timer& timer : sdk_.timers_)
            if (timer.what == AdSdk::Due::ShowEnds && timer.ad.lock() == ad)
                on.seconds_left = std::max(0.0, timer.at - sdk_.now());
        return on;
    }
    return std::nullopt;
}

std::optional<BannerOnScreen> AdSdkControl::banner_on_screen() const {
    // With several visible views, the one created first is reported.
    for (const auto& b : sdk_.banners_)
        if (b->visible()) return BannerOnScreen{b->size(), b->position()};
    return std::nullopt;
}

AdSdkControl::Outcome AdSdkControl::close_ad_on_screen() {
    // The result holds its own copy of the owner label, so the view passed on below stays valid
    // while the close runs.
    const std::optional<AdOnScreen> on = ad_on_screen();
    if (!on) return std::string("no ad is on screen");
    if (on->kind == AdKind::Interstitial) return interstitial_closed();
    return rewarded_closed(on->owner);
}

}  // namespace services
