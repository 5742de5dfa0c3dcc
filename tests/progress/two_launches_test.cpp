// Two launches in one process (tests, a page loaded again) share no game
// state: each World has its own published controllers, cross-scene flags,
// HUD texts and purchase subscribers, and the driver's names resolve in the
// World they are asked of.
#include <gtest/gtest.h>

#include "gameplay/UI_Custom.h"
#include "menu/Main_Menu.h"
#include "platform/engine/reflection.h"
#include "purchases/InAppPurchaseManager.h"
#include "scenes/launch.h"
#include "transitions/PlayerHealth.h"

namespace commando {
namespace {

TEST(TwoLaunches, ShareNoGameState) {
    Device first_device;
    const std::unique_ptr<engine::World> first = launch(first_device, {});
    Main_Menu* const first_menu = Main_Menu::instance.get();
    ASSERT_NE(first_menu, nullptr);
    Main_Menu::gun_no = 4;
    Main_Menu::survivalMode = 1;
    UI_Custom::BackFromGameplay = 1;
    PlayerHealth::HealthCounter() = "42";

    Device second_device;
    const std::unique_ptr<engine::World> second = launch(second_device, {});
    Main_Menu* const second_menu = Main_Menu::instance.get();
    ASSERT_NE(second_menu, nullptr);
    EXPECT_NE(second_menu, first_menu);
    EXPECT_EQ(&second_menu->world(), second.get());
    EXPECT_EQ(Main_Menu::gun_no, 1);
    EXPECT_EQ(Main_Menu::survivalMode, 0);
    EXPECT_EQ(UI_Custom::BackFromGameplay, 0);
    EXPECT_FALSE(PlayerHealth::HealthCounter().has_value());

    // The driver's Main_Menu.instance, asked of either World.
    const engine::ClassInfo& menu_class = engine::ClassRegistry::global().get("Main_Menu");
    EXPECT_EQ(menu_class.live_instance(*first), first_menu);
    EXPECT_EQ(menu_class.live_instance(*second), second_menu);

    // Frames of each, in turn, read and write their own.
    for (int i = 0; i < 5; ++i) {
        first->step(engine::World::kFixedStep);
        second->step(engine::World::kFixedStep);
    }
    EXPECT_EQ(Main_Menu::gun_no, 1);
    EXPECT_EQ(UI_Custom::BackFromGameplay, 0);
    const engine::World::Use use(*first);
    EXPECT_EQ(Main_Menu::gun_no, 4);
    EXPECT_EQ(Main_Menu::survivalMode, 1);
    EXPECT_EQ(UI_Custom::BackFromGameplay, 1);
    EXPECT_EQ(PlayerHealth::HealthCounter(), "42");
}

TEST(TwoLaunches, TheOlderLaunchIsCurrentAgainWhenTheNewerEnds) {
    Device first_device;
    const std::unique_ptr<engine::World> first = launch(first_device, {});
    Main_Menu* const first_menu = Main_Menu::instance.get();
    const InAppPurchaseManager* const first_store = InAppPurchaseManager::inAppManager.get();
    {
        Device second_device;
        const std::unique_ptr<engine::World> second = launch(second_device, {});
        Main_Menu::gun_no = 3;
        EXPECT_NE(InAppPurchaseManager::inAppManager.get(), first_store);
    }
    EXPECT_EQ(Main_Menu::instance.get(), first_menu);
    EXPECT_EQ(InAppPurchaseManager::inAppManager.get(), first_store);
    EXPECT_EQ(Main_Menu::gun_no, 1);
}

}  // namespace
}  // namespace commando
