#include "ads/AdmobRewardedVideo_UnlockNL.h"

#include "ads/prefs_grant.h"
#include "menu/Main_Menu.h"
#include "progress/keys.h"
#include "scenes/scene_settings.h"

namespace commando {

namespace {

// The menu's level-button refresh: its public handler, taken by name from the
// class registry and called on the published menu, as a button of the menu
// would call it; so this controller needs nothing of the menu's code. Without
// a menu there is nothing to refresh.
void refresh_menu_level_buttons() {
    engine::Behaviour* menu = Main_Menu::instance.get();
    if (!menu) return;
    if (const engine::ClassInfo* info = engine::ClassRegistry::global().find("Main_Menu"))
        if (const engine::HandlerInfo* refresh = info->find_handler("initialize_LSS")) refresh->call(*menu, 0);
}

}  // namespace

// AdMob's published test unit.
std::string AdmobRewardedVideo_UnlockNL::rewarded_ad_unit_id() const {
    return std::string(settings::kTestRewardedAdUnitId);
}

void AdmobRewardedVideo_UnlockNL::grant_earned_reward(engine::World& world) {
    apply_grant(world.store(), {keys::Unlock_Level, keys::kUnlockLevelDefault, 1});
    world.store().flush();
    refresh_menu_level_buttons();
}

ENGINE_REGISTER_CLASS(AdmobRewardedVideo_UnlockNL)

}  // namespace commando
