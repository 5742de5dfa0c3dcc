#include "ads/AdmobRewardedVideo_UnlockNL.h"

#include "ads/prefs_grant.h"
#include "menu/level_select.h"
#include "progress/keys.h"
#include "ads/rewarded_ad_units.h"

namespace commando {

// AdMob's published test unit.
std::string AdmobRewardedVideo_UnlockNL::rewarded_ad_unit_id() const {
    return std::string(rewarded_ad_units::kTest);
}

void AdmobRewardedVideo_UnlockNL::grant_earned_reward(engine::World& world) {
    apply_grant(world.store(), {keys::Unlock_Level, keys::kUnlockLevelDefault, 1});
    world.store().save();
    // The menu's level list follows at once when a menu is up.
    level_select::refresh();
}

ENGINE_REGISTER_CLASS(AdmobRewardedVideo_UnlockNL)

}  // namespace commando
