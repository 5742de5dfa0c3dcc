#pragma once

#include "platform/services/ad_sdk_events.h"
#include "platform/services/ad_sdk_full_screen_ad.h"

namespace services {

// A full-screen rewarded ad. Made by AdSdk::create_rewarded_ad. Its reward
// may be reported before or after it closes, once per show.
class RewardedAd : public FullScreenAd {
public:
    RewardedAd(std::weak_ptr<AdSdk> sdk, std::shared_ptr<AdEventThread> events, std::string unit_id,
               std::string owner);

    AdKind kind() const override { return AdKind::Rewarded; }

    AdEvent<RewardedAd, AdEventArgs> on_ad_loaded;
    AdEvent<RewardedAd, AdErrorEventArgs> on_ad_failed_to_load;
    AdEvent<RewardedAd, AdEventArgs> on_ad_opening;
    AdEvent<RewardedAd, AdErrorEventArgs> on_ad_failed_to_show;
    AdEvent<RewardedAd, Reward> on_user_earned_reward;
    AdEvent<RewardedAd, AdEventArgs> on_ad_closed;

    // What automatic mode pays when a shown ad runs to its end.
    static inline const Reward kAutoReward{"coins", 10};

    bool reward_earned() const { return earned_; }
    bool show_failed() const { return show_failed_; }

private:
    friend class AdSdkControl;
    void raise_loaded() override;
    void raise_failed_to_load(const std::string& message) override;
    void raise_opening() override;
    void raise_closed() override;
    void detach_handlers(const void* subscriber) override;
    void finish_on_its_own() override;

    // ---- control: events of the ad on screen -------------------------------
    bool can_earn() const { return load_state() == AdLoadState::Shown && !earned_ && !show_failed_; }
    void earn(const Reward& reward);
    void fail_show(const std::string& message);

    bool earned_ = false;
    bool show_failed_ = false;
};

}  // namespace services
