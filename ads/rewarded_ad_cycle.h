#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ads/sdk_thread.h"
#include "platform/engine/world.h"
#include "platform/services/ad_sdk.h"

namespace commando {

// The info lines of the rewarded-ad cycle, the same for every owner.
namespace rewarded_ad_lines {
inline constexpr std::string_view kLoaded = "HandleRewardedAdLoaded event received";
inline constexpr std::string_view kOpening = "HandleRewardedAdOpening event received";
inline constexpr std::string_view kClosed = "HandleRewardedAdClosed event received";
std::string failed_to_load(std::string_view message);
std::string failed_to_show(std::string_view message);
// The amount as the shortest decimal text that reads back the same, without
// an exponent (10 is "10", 2.5 is "2.5").
std::string earned(const services::Reward& reward);
}  // namespace rewarded_ad_lines

// The rewarded-ad cycle shared by every controller that owns an AdMob
// rewarded ad: request (create, attach the six handlers, load), show when
// loaded, a new request when the shown ad closes, no retry after a failed
// load, and the owner's grant when the reward is earned.
//
// Self is the controller (an engine::Behaviour) and provides, itself or
// through RewardedVideoController, to this class as a friend:
//   std::shared_ptr<services::RewardedAd> rewardedAd;       the current ad
//   std::string rewarded_ad_unit_id() const;                its unit id
//   static void grant_earned_reward(engine::World&);        its grant
// The ads are labelled with Self's class name for the SDK's control face.
template <class Self>
class RewardedAdCycle {
public:
    // Called by the SDK, on its thread.
    void HandleRewardedAdLoaded(const services::RewardedAd&, const services::AdEventArgs&) {
        log_on_main_thread(std::string(rewarded_ad_lines::kLoaded));
    }
    void HandleRewardedAdFailedToLoad(const services::RewardedAd&, const services::AdErrorEventArgs& args) {
        log_on_main_thread(rewarded_ad_lines::failed_to_load(args.message));
    }
    void HandleRewardedAdOpening(const services::RewardedAd&, const services::AdEventArgs&) {
        log_on_main_thread(std::string(rewarded_ad_lines::kOpening));
    }
    void HandleRewardedAdFailedToShow(const services::RewardedAd&, const services::AdErrorEventArgs& args) {
        log_on_main_thread(rewarded_ad_lines::failed_to_show(args.message));
    }
    void HandleRewardedAdClosed(const services::RewardedAd&, const services::AdEventArgs&) {
        hand_off_to_main_thread(*owner_, [this] {
            RequestAdmobRewardedAd();
            owner_->world().log().info(rewarded_ad_lines::kClosed);
        });
    }
    void HandleUserEarnedReward(const services::RewardedAd&, const services::Reward& reward) {
        grant_on_main_thread(owner_->world(), reward);
    }

protected:
    RewardedAdCycle() = default;
    ~RewardedAdCycle() {
        if (owner_) detach_from_ads_sdk(*owner_);
    }
    RewardedAdCycle(const RewardedAdCycle&) = delete;
    RewardedAdCycle& operator=(const RewardedAdCycle&) = delete;

    // A new ad replaces the current one, which is dropped (an ad still on
    // screen keeps its handlers, so its late reward still arrives here).
    void RequestAdmobRewardedAd() {
        Self& self = static_cast<Self&>(*this);
        if (!owner_) owner_ = &self;  // written once: the SDK thread reads it
        auto* sdk = self.world().template service<services::AdSdk>();
        if (!sdk) return;
        self.rewardedAd = sdk->create_rewarded_ad(self.rewarded_ad_unit_id(), Self::reflect().name());
        services::RewardedAd& ad = *self.rewardedAd;
        const void* key = owner_;
        ad.on_ad_loaded.attach(key, [this](const auto& s, const auto& a) { HandleRewardedAdLoaded(s, a); });
        ad.on_ad_failed_to_load.attach(key, [this](const auto& s, const auto& a) { HandleRewardedAdFailedToLoad(s, a); });
        ad.on_ad_opening.attach(key, [this](const auto& s, const auto& a) { HandleRewardedAdOpening(s, a); });
        ad.on_ad_failed_to_show.attach(key, [this](const auto& s, const auto& a) { HandleRewardedAdFailedToShow(s, a); });
        // Filed under the world, not the controller: a reward earned after the
        // controller's scene has ended (the ad still on screen) is granted all
        // the same, once, since an ad pays once per show.
        engine::World* world = &self.world();
        ad.on_user_earned_reward.attach(world, [world](const auto&, const auto& reward) {
            grant_on_main_thread(*world, reward);
        });
        ad.on_ad_closed.attach(key, [this](const auto& s, const auto& a) { HandleRewardedAdClosed(s, a); });
        ad.load_ad(services::AdRequest::Builder().build());
    }

    // Shows the current ad if it has loaded; otherwise nothing at all.
    void show_rewarded_ad() {
        Self& self = static_cast<Self&>(*this);
        if (self.rewardedAd && self.rewardedAd->is_loaded()) self.rewardedAd->show();
    }

private:
    // Needs only the store, so it runs whatever has become of the controller.
    static void grant_on_main_thread(engine::World& world, const services::Reward& reward) {
        hand_off_to_main_thread(world, [world = &world, line = rewarded_ad_lines::earned(reward)] {
            Self::grant_earned_reward(*world);
            world->log().info(line);
        });
    }

    void log_on_main_thread(std::string line) {
        hand_off_to_main_thread(*owner_, [this, line = std::move(line)] { owner_->world().log().info(line); });
    }

    // The controller as a behaviour: safe to use from the SDK thread while
    // this object lives, since the destructor detaches before anything goes.
    engine::Behaviour* owner_ = nullptr;
};

}  // namespace commando
