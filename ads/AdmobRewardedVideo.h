#pragma once

#include <memory>
#include <string>

#include "ads/rewarded_ad_cycle.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"

namespace commando {

// The general rewarded-video controller: callers store a reward code under
// "AdString", then call ShowAd. When the reward is earned the code is read,
// what it names is granted, and the code is cleared.
class AdmobRewardedVideo : public engine::Behaviour, public RewardedAdCycle<AdmobRewardedVideo> {
public:
    static inline engine::Ref<AdmobRewardedVideo> instance;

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
    friend class RewardedAdCycle<AdmobRewardedVideo>;
    std::string rewarded_ad_unit_id() const;
    // The grant by reward code.
    static void grant_earned_reward(engine::World& world);
};

}  // namespace commando
