#pragma once

#include <string>
#include <string_view>

#include "ads/rewarded_video_controller.h"

namespace commando {

// The general rewarded-video controller: callers store a reward code under
// "AdString", then call AdmobRewardedVideo::instance->ShowAd(). When the
// reward is earned the code is read, what it names is granted, and the code
// is cleared.
class AdmobRewardedVideo : public RewardedVideoController<AdmobRewardedVideo> {
public:
    static constexpr std::string_view kClassName = "AdmobRewardedVideo";

private:
    friend class RewardedAdCycle<AdmobRewardedVideo>;
    std::string rewarded_ad_unit_id() const;
    // The grant by reward code.
    static void grant_earned_reward(engine::World& world);
};

}  // namespace commando
