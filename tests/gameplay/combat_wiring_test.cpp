// The hooks through which the combat kit reaches the game.
#include <string>

#include "gameplay_fixture.h"
#include "platform/services/player_settings.h"
#include "transitions/AmmoBullets.h"
#include "transitions/LevelLoadFade.h"
#include "transitions/PlayerHealth.h"

namespace commando::testing {
namespace {

using CombatWiring = GameplayTest;

// In the menu no level handler or gameplay UI is registered: every hook
// that reaches one does nothing.
TEST_F(CombatWiring, HooksWithoutRegisteredControllersDoNothing) {
    frames(1);
    ASSERT_FALSE(LevelHandler::_instance);
    ASSERT_FALSE(UI_Custom::_instance);
    const auto& hooks = kit().hooks;
    // Each hook has to be set before it is called, so the test cannot pass because a hook was left
    // unconnected.
    for (const auto* hook : {&hooks.enemy_killed, &hooks.player_dead, &hooks.hide_gameplay_buttons,
                             &hooks.show_hint_text, &hooks.hide_hint_text}) {
        ASSERT_TRUE(static_cast<bool>(*hook));
        (*hook)();
    }
    frames(1);
    // Checked after one more frame, so a complaint logged later than the call itself is caught
    // too.
    EXPECT_TRUE(log().lines().empty());
}

// One stored value and the answer expected for it; name becomes the readable end of the test's
// name.
struct OwnedCase {
    const char* name;
    int gun;
    int key_value;  // -1: key absent
    bool owned;
};

class KitGunOwned : public GameplayTest, public ::testing::WithParamInterface<OwnedCase> {};

TEST_P(KitGunOwned, ExactlyOne) {
    const auto& c = GetParam();
    // With -1 nothing is written, so the hook meets a missing key. Otherwise gun 3 with value 1
    // stores gun3 = 1.
    if (c.key_value >= 0) set_prefs({{"gun" + std::to_string(c.gun), c.key_value}});
    // Only the value 1 means owned: gun3 = 1 gives true, gun3 = 2 gives false, and a missing key
    // gives false, also for the numbers 0 and 7.
    EXPECT_EQ(kit().hooks.gun_owned(c.gun), c.owned);
}

INSTANTIATE_TEST_SUITE_P(, KitGunOwned,
                         ::testing::Values(OwnedCase{"One", 3, 1, true}, OwnedCase{"Two", 3, 2, false},
                                           OwnedCase{"Absent", 4, -1, false}, OwnedCase{"Gun0", 0, -1, false},
                                           OwnedCase{"Gun7", 7, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatWiring, SelectedGunIsTheMenusGun) {
    // Set directly on the menu's static field, without a level being started.
    Main_Menu::gun_no = 4;
    EXPECT_EQ(kit().hooks.selected_gun(), 4);
}

TEST_F(CombatWiring, ThrownGrenadeLowersTheStoreAndFlushes) {
    set_prefs({{"grenades", 2}});
    kit().hooks.grenade_thrown();
    // Two grenades less one leaves 1, both in the running store and in the flushed one. The second
    // check would fail if the hook lowered the count without flushing.
    EXPECT_EQ(pref("grenades"), 1);
    EXPECT_EQ(durable("grenades"), 1);
}

TEST_F(CombatWiring, KitDisplaysFeedTheHudCounters) {
    play_level(1);
    frames(2);
    // Both counters are optional, so they must hold a value before they are dereferenced below.
    ASSERT_TRUE(PlayerHealth::HealthCounter().has_value());
    ASSERT_TRUE(AmmoBullets::BulletCounter().has_value());
    EXPECT_EQ(world().find("HealthCounter")->get_component<engine::Text>()->text, *PlayerHealth::HealthCounter());
    EXPECT_EQ(world().find("AmmoCounter")->get_component<engine::Text>()->text, *AmmoBullets::BulletCounter());

    // A hit of 30 must bring both the counter and the text on screen to 70, which puts the
    // starting health at 100.
    kit().damage_player(world(), 30);
    frames(2);
    EXPECT_EQ(*PlayerHealth::HealthCounter(), "70");
    EXPECT_EQ(world().find("HealthCounter")->get_component<engine::Text>()->text, "70");
}

// Counts fades whose object is still live, each adding 0 or 1, so a component found on an object
// that is no longer live is left out.
int live_fades(engine::World& w) {
    int n = 0;
    for (auto* f : w.find_components<LevelLoadFade>()) n += f->game_object().live();
    return n;
}

// The opening fade clears over 2 s; the death fade darkens over 4 s, holds
// 1 s and goes, and loads no scene.
TEST_F(CombatWiring, KitFadesRunOnFreshCopies) {
    play_level(1);
    EXPECT_EQ(live_fades(world()), 1);
    // Half a second past the 2 s fade, so the check does not hang on the exact last frame.
    run_seconds(2.5);
    EXPECT_EQ(live_fades(world()), 0);

    // Taken after the level has loaded, so only a scene load caused by the death can change it.
    const auto loads = world().scene_loads();
    kit().kill_player(world());
    // No frame runs after the kill, so the death fade has to be there when the call returns.
    EXPECT_EQ(live_fades(world()), 1);
    // Darkening and hold take 4 + 1 = 5 s; the extra half second leaves room for the object to go.
    run_seconds(5.5);
    EXPECT_EQ(live_fades(world()), 0);
    EXPECT_EQ(world().scene_loads(), loads);
}

// A level fights at the difficulty the settings hold as it starts.
TEST_F(CombatWiring, ALevelTakesTheDifficultyOfTheSettings) {
    EXPECT_EQ(kit().difficulty, combat::Difficulty::Normal);
    // Must be changed before the level starts, since the kit takes the difficulty over at that
    // point. The check above shows that Hard was not already the kit's value.
    world().service<services::PlayerSettingsService>()->settings.difficulty = combat::Difficulty::Hard;
    play_level(1);
    EXPECT_EQ(kit().difficulty, combat::Difficulty::Hard);
}

}  // namespace
}  // namespace commando::testing
