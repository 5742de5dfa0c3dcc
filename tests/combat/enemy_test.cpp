/*
 * Checks how enemies take damage, report their deaths and get picked by the driver's kill helper,
 * and that they hold fire while combat is not live. Each test starts from the same scene of two
 * visible and two hidden enemies, hits them directly or through the driver helpers, then compares
 * their state with the calls recorded by the kill hook.
 */
#include <gtest/gtest.h>

#include "driver/vocab/kit_shortcuts.h"
#include "tests/combat/kit_arena.h"

namespace combat_test {
namespace {

using Calls = std::vector<std::string>;

// Two enemies in the open, and a pack of two that starts hidden.
class EnemyArena : public KitArena {
protected:
    void SetUp() override {
        KitArena::SetUp();
        // Set before start_quietly, so the enemies are already in the scene when a test body
        // begins.
        extras = [](engine::World& w) {
            combat::build_enemy(w, "E1");
            combat::build_enemy(w, "E2");
            engine::GameObject& pack = w.create_object("Pack1");
            combat::build_enemy(w, "P1", &pack);
            combat::build_enemy(w, "P2", &pack);
            pack.hide();
        };
        start_quietly();
    }
    combat::Enemy& any_enemy(std::string_view name) {
        for (combat::Enemy* e : world.find_components<combat::Enemy>())
            if (e->game_object().name() == name) return *e;
        throw std::runtime_error("no enemy " + std::string(name));
    }
};

TEST_F(EnemyArena, KillReportsBeforeTheEnemysOwnDeathHandling) {
    // Starts true so that a hook that never runs fails the check below.
    bool corpse_when_reported = true;
    // This replaces the hook that records kills for the other tests, so it has to push the call
    // itself.
    kit.hooks.enemy_killed = [&] {
        calls.push_back("enemy_killed");
        corpse_when_reported = any_enemy("E1").corpse();
    };
    ASSERT_TRUE(commando::driver::kill_one_enemy(world));
    EXPECT_EQ(calls, Calls{"enemy_killed"});
    EXPECT_FALSE(corpse_when_reported);
    EXPECT_TRUE(any_enemy("E1").corpse());
    EXPECT_EQ(world.find("E1")->get_component<engine::AudioSource>()->play_count(), 1);
}

TEST_F(EnemyArena, HitsOnTheDeadReportNothing) {
    EXPECT_FALSE(commando::driver::hit_dead_enemy(world));  // nobody is down yet
    any_enemy("E2").damage(-30);        // not a hit at all
    EXPECT_DOUBLE_EQ(any_enemy("E2").hit_points(), combat::Enemy::kFullHitPoints);
    // Takes 100 down to 70 without a report, which leaves the next hit of 70 to land on exactly 0.
    any_enemy("E2").damage(30);
    EXPECT_TRUE(calls.empty());
    any_enemy("E2").damage(70);  // exactly to 0 is a kill
    EXPECT_EQ(calls, Calls{"enemy_killed"});
    ASSERT_TRUE(commando::driver::hit_dead_enemy(world));
    // Damage far past zero must neither report a second kill nor push the hit points below 0.
    any_enemy("E2").damage(500);
    EXPECT_EQ(calls, Calls{"enemy_killed"});
    EXPECT_DOUBLE_EQ(any_enemy("E2").hit_points(), 0);
}

TEST_F(EnemyArena, KillHitsTheFirstLivingActiveEnemyInSceneOrder) {
    // Each kill reveals the pack, so the hit after it may land there.
    kit.hooks.enemy_killed = [&] {
        calls.push_back("enemy_killed");
        for (engine::GameObject* root : world.roots())
            if (root->name() == "Pack1") root->show();
    };
    std::vector<std::string> victims;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(commando::driver::kill_one_enemy(world)) << "kill " << i;
        // The dead of earlier rounds are still found here, so only names not yet listed are added,
        // which keeps victims in the order they fell.
        for (combat::Enemy* e : world.find_components<combat::Enemy>())
            if (e->dead() && std::find(victims.begin(), victims.end(), e->game_object().name()) == victims.end())
                victims.push_back(e->game_object().name());
    }
    // The pack is shown from the first kill on, yet E2 still falls before P1 because it comes
    // earlier in the scene.
    EXPECT_EQ(victims, (std::vector<std::string>{"E1", "E2", "P1", "P2"}));
    EXPECT_FALSE(commando::driver::kill_one_enemy(world));
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(EnemyArena, KillSkipsHiddenEnemies) {
    world.find("E1")->hide();
    world.find("E2")->hide();
    EXPECT_FALSE(commando::driver::kill_one_enemy(world));  // the pack is hidden too
    EXPECT_TRUE(calls.empty());
}

TEST_F(EnemyArena, WithoutLiveCombatEnemiesStandGuardAndNeverShoot) {
    // They stand beside the player, see them and hear them fire.
    player().pull_trigger(3);
    frames(600);  // 10 s of game time
    EXPECT_DOUBLE_EQ(player().hit_points(), 100);
    for (combat::Enemy* e : world.find_components<combat::Enemy>()) {
        EXPECT_EQ(e->shots_fired(), 0u);
        // The player's three rounds may have felled an enemy, so a dead one is held to Dead and
        // the others to Guard.
        EXPECT_EQ(e->state(), e->dead() ? combat::Enemy::State::Dead : combat::Enemy::State::Guard);
    }
}

}  // namespace
}  // namespace combat_test
