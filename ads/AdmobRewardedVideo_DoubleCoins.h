#pragma once

#include <string>
#include <string_view>

#include "ads/rewarded_video_controller.h"

namespace commando {

// A rewarded-video controller that always pays 200 coins. It leaves the
// reward code of "AdString" alone.
class AdmobRewardedVideo_DoubleCoins : public RewardedVideoController<AdmobRewardedVideo_DoubleCoins> {
public:
    static constexpr std::string_view kClassName = "AdmobRewardedVideo_DoubleCoins";

private:
    friend class RewardedAdCycle<AdmobRewardedVideo_DoubleCoins>;
    std::string rewarded_ad_unit_id() const;
    static void grant_earned_reward(engine::World& world);
};

}  // namespace commando
