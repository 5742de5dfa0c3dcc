#pragma once

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace commando {

class AdsManager;
class Main_Menu;

// The objects that the ads, rewards and purchases add to the two scenes. The
// scene builders call these; the money side fills them in.

// A scene adds its ad objects before its own controllers: the manager's
// first frame requests the banner, and so it must run before the first
// frame of the menu or gameplay UI that asks the banner to show. A builder
// that makes the cross-promotion panel later sets the returned manager's
// CrossAd then.

// The menu's ads manager (its CrossAd is the menu's cross-promotion panel)
// and the three rewarded-video controllers.
AdsManager& add_menu_ads(engine::World& world, const engine::ObjectRef& cross_ad = {});
// The gameplay scene's ads manager (CrossAd shared with the gameplay UI),
// AdmobRewardedVideo and AdmobRewardedVideo_DoubleCoins.
AdsManager& add_gameplay_ads(engine::World& world, const engine::ObjectRef& cross_ad = {});
// The purchase manager, which survives scene loads.
void add_purchase_manager(engine::World& world);
// The active "Daily Rewards Landscape" whose first child is the calendar
// panel; claims reach the menu's DailyRewardClaimed.
void add_daily_rewards(engine::World& world, Main_Menu& menu);

}  // namespace commando
