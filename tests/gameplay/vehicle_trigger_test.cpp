// The player's trigger volumes (vehicle, health and grenade pick-ups) and
// the survival root's own handler.
#include "gameplay/Survival_LevelHandler.h"
#include "gameplay/tankTrigger.h"
#include "gameplay_fixture.h"

namespace commando::testing {
namespace {

using VehicleTrigger = GameplayTest;

TEST_F(VehicleTrigger, HealthPickupStoresFlushesThenGoes) {
    set_prefs({{"health", 4}});
    play_level(1);
    auto* pick = world().find("PickSound")->get_component<engine::AudioSource>();
    enter("healthing");
    EXPECT_EQ(pref("health"), 5);
    EXPECT_EQ(durable("health"), 5);
    EXPECT_EQ(pick->play_count(), 1);
    EXPECT_EQ(world().find("HealthPickup"), nullptr);
    frames(1);
    EXPECT_EQ(text_of(ui().AddHealth_text), "5");
    EXPECT_FALSE(commando::driver::enter_nearest_trigger(world(), "healthing")) << "the level's only health pick-up is gone";
}

// The hand starts at 1 and the store at 2 so that the two can be told apart. After the pick-up
// both read 3, so the hand takes over the stored total, 2 + 1, rather than adding one to its own
// count, which would give 2.
TEST_F(VehicleTrigger, GrenadePickupRaisesStoreAndHand) {
    set_prefs({{"grenades", 2}});
    play_level(1);
    ui().wb->set_ammo(1);
    enter("grenading");
    EXPECT_EQ(pref("grenades"), 3);
    EXPECT_EQ(durable("grenades"), 3);
    EXPECT_EQ(ui().wb->ammo(), 3);
    EXPECT_EQ(world().find("GrenadePickup"), nullptr);
}

TEST_F(VehicleTrigger, SurvivalHasPickupsToo) {
    play_survival();
    enter("healthing");
    enter("grenading");
    EXPECT_EQ(pref("health"), 1);
    EXPECT_EQ(pref("grenades"), 1);
}

// The trigger does not check the level: any "tank" volume wins after 5 s,
// and each entry starts another wait.
TEST_F(VehicleTrigger, TankVolumeOnAnyLevelOpensTheRewardPanelEachTime) {
    play_level(1);
    engine::GameObject& volume = world().create_object("TestVehicle", ui().levels[1].get());
    volume.set_tag("tank");
    volume.add_component<engine::TriggerVolume>();
    // The gameplay buttons must be visible first, or finding them hidden after the entry would say
    // nothing.
    ui().hide_objectivedailoug();
    ASSERT_TRUE(shown(ui().GP_Buttons));

    enter("tank");
    EXPECT_FALSE(shown(ui().GP_Buttons));
    run_seconds(1);
    enter("tank");
    EXPECT_NE(world().find("TestVehicle"), nullptr) << "the volume stays";
    auto* trigger = world().find("Player")->get_component<tankTrigger>();
    EXPECT_EQ(trigger->running_sequences("delayLevelComplete_missions"), 2);
    // 1 + 4 = 5 s since the first entry but only 4 s since the second, so it is the first wait
    // that opens the panel here.
    run_seconds(4);
    EXPECT_TRUE(shown(ui().RewardPanal));
    EXPECT_TRUE(shown(trigger->BarfillerOuter));
}

TEST_F(VehicleTrigger, OtherTagsDoNothing) {
    set_prefs({{"health", 1}});
    play_level(1);
    engine::GameObject& volume = world().create_object("Water", ui().levels[1].get());
    volume.set_tag("water");
    volume.add_component<engine::TriggerVolume>();
    enter("water");
    // Six seconds outlast the 5 s wait that a "tank" volume starts, so a panel opened late would
    // be noticed.
    run_seconds(6);
    EXPECT_EQ(pref("health"), 1);
    EXPECT_FALSE(shown(ui().RewardPanal));
    EXPECT_NE(world().find("Water"), nullptr);
}

// Calls the handler directly, with no enemy involved. Each kill pays 50 coins, 3 x 50 = 150, and
// the durable copy shows that the money is committed without any further step.
TEST_F(VehicleTrigger, SurvivalHandlerKillPaysAndCountsDown) {
    play_survival();
    auto* survival = ui().SurvivalLevel->get_component<Survival_LevelHandler>();
    ASSERT_NE(survival, nullptr);
    for (int k = 0; k < 3; ++k) survival->enemy_killed();
    EXPECT_EQ(pref("coins"), 150);
    EXPECT_EQ(durable("coins"), 150);
    EXPECT_EQ(survival->totalEnemies, 3);
}

}  // namespace
}  // namespace commando::testing
