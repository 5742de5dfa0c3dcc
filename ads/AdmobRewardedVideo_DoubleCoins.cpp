#include "ads/AdmobRewardedVideo_DoubleCoins.h"

#include "ads/prefs_grant.h"
#include "progress/keys.h"
#include "scenes/scene_settings.h"

namespace commando {

void AdmobRewardedVideo_DoubleCoins::awake() { instance = this; }

void AdmobRewardedVideo_DoubleCoins::start() { RequestAdmobRewardedAd(); }

void AdmobRewardedVideo_DoubleCoins::ShowAd() { show_rewarded_ad(); }

std::string AdmobRewardedVideo_DoubleCoins::rewarded_ad_unit_id() const {
    return std::string(settings::kRewardedAdUnitId);
}

void AdmobRewardedVideo_DoubleCoins::grant_earned_reward(engine::World& world) {
    apply_grant(world.store(), {keys::coins, 0, 200});
    world.store().flush();
}

const engine::ClassInfo& AdmobRewardedVideo_DoubleCoins::reflect() {
    static const engine::ClassInfo info =
        engine::ClassBuilder<AdmobRewardedVideo_DoubleCoins>("AdmobRewardedVideo_DoubleCoins")
            .instance("instance", &AdmobRewardedVideo_DoubleCoins::instance)
            .handler("ShowAd", &AdmobRewardedVideo_DoubleCoins::ShowAd)
            .build();
    return info;
}

ENGINE_REGISTER_CLASS(AdmobRewardedVideo_DoubleCoins)

}  // namespace commando
