#pragma once

#include <memory>
#include <string>

#include "ads/rewarded_ad_cycle.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"

namespace commando {

// A rewarded-video controller that always unlocks one more level and, when
// the menu is up, refreshes its level buttons. It leaves "AdString" alone.
class AdmobRewardedVideo_UnlockNL : public engine::Behaviour, public RewardedAdCycle<AdmobRewardedVideo_UnlockNL> {
public:
    static inline engine::Ref<AdmobRewardedVideo_UnlockNL> instance;

private:
    std::shared_ptr<services::RewardedAd> rewardedAd;

public:
    void awake() override;
    void start() override;

    // Shows the rewarded ad if it has loaded; otherwise nothing at all.
    void ShowAd();

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    friend class RewardedAdCycle<AdmobRewardedVideo_UnlockNL>;
    std::string rewarded_ad_unit_id() const;
    static void grant_earned_reward(engine::World& world);
};

}  // namespace commando
