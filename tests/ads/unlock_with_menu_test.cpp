/*
 * Launches the game on its menu scene, has the SDK load and reward the unlock ad, and checks that
 * the stored level, the log and the menu's button all change together. Frames run between the SDK
 * events and the checks that depend on them.
 */
#include <gtest/gtest.h>

#include "ads/AdmobRewardedVideo_UnlockNL.h"
#include "menu/Main_Menu.h"
#include "platform/engine/log.h"
#include "platform/engine/widgets.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "progress/keys.h"
#include "scenes/launch.h"

namespace {

// With the real menu scene up, the unlock refreshes its level buttons
// through Main_Menu::instance.
TEST(AdmobRewardedVideo_UnlockNL, RefreshesTheMenusLevelButtons) {
    commando::Device device;
    auto world = commando::launch(device, {});
    engine::MemoryLogSink log(world->log());
    world->step(1.0 / 60);
    ASSERT_TRUE(commando::Main_Menu::instance && commando::AdmobRewardedVideo_UnlockNL::instance)
        << "the menu scene is up without its controller or its ads";
    auto& menu = *commando::Main_Menu::instance.get();
    // Index 1 is the button of level 2, the first level a new player has locked.
    ASSERT_GE(menu.levels.size(), 2u);
    // Checking that it starts locked makes the later check prove that the reward opened it.
    EXPECT_FALSE(menu.levels[1]->get_component<engine::Button>()->clickable);

    auto& control = world->service<services::AdSdk>()->control();
    ASSERT_FALSE(control.rewarded_loaded("AdmobRewardedVideo_UnlockNL"));
    world->step(1.0 / 60);
    commando::AdmobRewardedVideo_UnlockNL::instance->ShowAd();
    ASSERT_FALSE(control.rewarded_earn("AdmobRewardedVideo_UnlockNL", "coins", 10));
    world->step(1.0 / 60);
    EXPECT_EQ(world->store().get_int(commando::keys::Unlock_Level), 2);
    EXPECT_EQ(log.count("Unlocked Levels : 2"), 1);
    EXPECT_TRUE(menu.levels[1]->get_component<engine::Button>()->clickable);
    // The event line is last, so the unlock and its log line come before it.
    EXPECT_EQ(log.lines().back().text, "HandleRewardedAdRewarded event received for 10 coins");
}

}  // namespace
