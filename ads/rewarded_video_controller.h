#pragma once

#include <memory>
#include <string>

#include "ads/rewarded_ad_cycle.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world_static.h"

namespace commando {

// A rewarded-video controller: a behaviour that owns one AdMob rewarded ad,
// requests it on its first frame, shows it when asked and makes its grant
// when the reward is earned. The classes differ in their name, unit id and
// grant only; Self provides, to RewardedAdCycle as a friend:
//   static constexpr std::string_view kClassName;
//   std::string rewarded_ad_unit_id() const;
//   static void grant_earned_reward(engine::World&);
template <class Self>
class RewardedVideoController : public engine::Behaviour, public RewardedAdCycle<Self> {
public:
    // The controller of this class in the current scene; the newest wins.
    static inline const engine::WorldRef<Self> instance;

private:
    friend class RewardedAdCycle<Self>;
    std::shared_ptr<services::RewardedAd> rewardedAd;  // replaced by every request

public:
    void awake() override { instance = static_cast<Self*>(this); }
    void start() override { this->RequestAdmobRewardedAd(); }

    // Shows the rewarded ad if it has loaded; otherwise nothing at all (no
    // line, no other network, no new request).
    void ShowAd() { this->show_rewarded_ad(); }

    static const engine::ClassInfo& reflect() {
        static const engine::ClassInfo info = engine::ClassBuilder<Self>(std::string(Self::kClassName))
                                                  .instance("instance", &Self::instance)
                                                  .handler("ShowAd", &Self::ShowAd)
                                                  .build();
        return info;
    }
    const engine::ClassInfo* class_info() const override { return &reflect(); }
};

}  // namespace commando
