/*
 * Gives the shared ad cycle the unit id to request and, once the reward is earned, adds a flat 200
 * coins and saves the store.
 */
#include "ads/AdmobRewardedVideo_DoubleCoins.h"

#include "ads/prefs_grant.h"
#include "progress/keys.h"
#include "ads/rewarded_ad_units.h"

namespace commando {

std::string AdmobRewardedVideo_DoubleCoins::rewarded_ad_unit_id() const {
    return std::string(rewarded_ad_units::kGame);
}

void AdmobRewardedVideo_DoubleCoins::grant_earned_reward(engine::World& world) {
    apply_grant(world.store(), {keys::coins, 0, 200});
    world.store().save();
}

ENGINE_REGISTER_CLASS(AdmobRewardedVideo_DoubleCoins)

}  // namespace commando
