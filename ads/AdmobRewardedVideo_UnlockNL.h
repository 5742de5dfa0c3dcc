#pragma once

#include <string>
#include <string_view>

#include "ads/rewarded_video_controller.h"

namespace commando {

// A rewarded-video controller that always unlocks one more level and, when
// the menu is up, refreshes its level buttons. It leaves "AdString" alone.
class AdmobRewardedVideo_UnlockNL : public RewardedVideoController<AdmobRewardedVideo_UnlockNL> {
public:
    static constexpr std::string_view kClassName = "AdmobRewardedVideo_UnlockNL";

private:
    friend class RewardedAdCycle<AdmobRewardedVideo_UnlockNL>;
    std::string rewarded_ad_unit_id() const;
    static void grant_earned_reward(engine::World& world);
};

}  // namespace commando
