/*
 * Adds to the shared full-screen ad the two outcomes of a rewarded show: an earned reward or a
 * failed show. earned_ and show_failed_ are set before their events go out and are not reset here,
 * so an ad pays at most once, and not after a failed show.
 */
#include "platform/services/ad_sdk_rewarded.h"

namespace services {

RewardedAd::RewardedAd(std::weak_ptr<AdSdk> sdk, std::shared_ptr<AdEventThread> events, std::string unit_id,
                       std::string owner)
    : FullScreenAd(std::move(sdk), events, std::move(unit_id), std::move(owner)),
      on_ad_loaded(events),
      on_ad_failed_to_load(events),
      on_ad_opening(events),
      on_ad_failed_to_show(events),
      on_user_earned_reward(events),
      on_ad_closed(events) {}

void RewardedAd::raise_loaded() { raise(&RewardedAd::on_ad_loaded, AdEventArgs{}); }

void RewardedAd::raise_failed_to_load(const std::string& message) {
    raise(&RewardedAd::on_ad_failed_to_load, AdErrorEventArgs{message});
}

void RewardedAd::raise_opening() { raise(&RewardedAd::on_ad_opening, AdEventArgs{}); }

void RewardedAd::raise_closed() { raise(&RewardedAd::on_ad_closed, AdEventArgs{}); }

void RewardedAd::earn(const Reward& reward) {
    // The test looks at the load state, not at on_screen(), so a reward can still arrive after the
    // close.
    if (!can_earn()) return;
    earned_ = true;
    raise(&RewardedAd::on_user_earned_reward, reward);
}

void RewardedAd::fail_show(const std::string& message) {
    if (!on_screen()) return;
    show_failed_ = true;
    // Leaving the screen first makes a later close() return early, so a failed show raises no
    // closed event.
    leave_screen();
    raise(&RewardedAd::on_ad_failed_to_show, AdErrorEventArgs{message});
}

void RewardedAd::finish_on_its_own() {
    // Handlers hear of the reward before the close. If it was already paid, earn does nothing and
    // only the close follows.
    earn(kAutoReward);
    close();
}

void RewardedAd::detach_handlers(const void* subscriber) {
    on_ad_loaded.detach(subscriber);
    on_ad_failed_to_load.detach(subscriber);
    on_ad_opening.detach(subscriber);
    on_ad_failed_to_show.detach(subscriber);
    on_user_earned_reward.detach(subscriber);
    on_ad_closed.detach(subscriber);
}

}  // namespace services
