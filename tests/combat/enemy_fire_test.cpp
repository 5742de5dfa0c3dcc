// When and how well an enemy's shots land: never while the player is held,
// never through a wall or through cover that hides the body, and its first
// shots after catching sight of the player less often than its later ones.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/combat/combat_kit.h"
#include "platform/combat/geometry.h"
#include "tests/combat/test_map.h"

namespace combat_test {
namespace {

using engine::Vec3;
constexpr double kFrame = 1.0 / 60;

engine::WorldConfig seeded(std::uint32_t seed) {
    engine::WorldConfig config;
    config.seed = seed;
    return config;
}

// One enemy facing the player at the origin on open ground with the given
// boxes, on the level whose enemies aim best; the fight live. `held` is
// the game's answer that the player cannot act.
class Duel {
public:
    bool held = false;

    Duel(std::uint32_t seed, Vec3 enemy_at, std::vector<combat::Obstacle> boxes = {})
        : world_(seeded(seed)),
          kit_(world_.add_service(std::make_shared<combat::CombatKit>(combat::CombatStart::AtOnce))) {
        kit_.hooks.level_in_play = [this] { return !held; };
        world_.register_scene("Duel", [enemy_at, boxes](engine::World& w) {
            combat::build_player(w);
            combat::LevelMap map = open_square();
            map.obstacles = boxes;
            engine::GameObject& root = level_root(w, map, "Level14");
            engine::GameObject& enemy = combat::build_enemy(w, "Enemy", &root);
            enemy.position = enemy_at;
            enemy.rotation = combat::yaw_rotation(std::atan2(-enemy_at.x, -enemy_at.z));
        });
        world_.load_scene_now("Duel");
    }

    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) world_.step(kFrame);
    }
    // Runs until the enemy has fired `shots` in all, at most `limit` seconds.
    void run_to_shot(std::uint64_t shots, double limit = 20) {
        for (int i = 0; i < static_cast<int>(limit / kFrame) && enemy().shots_fired() < shots; ++i) world_.step(kFrame);
    }
    engine::World& world() { return world_; }
    combat::Enemy& enemy() { return *world_.find("Enemy")->get_component<combat::Enemy>(); }
    combat::FirstPersonPlayer& player() { return *world_.find("Player")->get_component<combat::FirstPersonPlayer>(); }

private:
    engine::World world_;
    combat::CombatKit& kit_;
};

TEST(EnemyFire, AHeldPlayerIsNeitherShotNorClosedIn) {
    Duel duel(1, {0, 0, 30});  // far enough that it would come nearer
    duel.held = true;
    duel.run(20);
    EXPECT_TRUE(duel.enemy().aware()) << "it sees the player";
    EXPECT_NEAR(duel.enemy().yaw(), std::numbers::pi, 1e-6) << "and turns to them";
    EXPECT_EQ(duel.enemy().shots_fired(), 0u);
    EXPECT_LT(combat::flat_distance(duel.enemy().feet(), duel.enemy().post()), 0.01);

    duel.held = false;
    duel.run_to_shot(1);
    ASSERT_EQ(duel.enemy().shots_fired(), 1u) << "in play it fights";
    // Held again mid-burst: the burst stops and the enemy stays put.
    duel.held = true;
    const Vec3 at = duel.enemy().feet();
    const double hp = duel.player().hit_points();
    duel.run(20);
    EXPECT_EQ(duel.enemy().shots_fired(), 1u);
    EXPECT_EQ(duel.enemy().feet(), at);
    EXPECT_EQ(duel.player().hit_points(), hp);
}

// The player steps behind a wall in the middle of a burst: the rest of the
// burst goes into the wall.
TEST(EnemyFire, AWallBetweenStopsEveryShot) {
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Duel duel(seed, {0, 0, 5}, {box(-5, 9, 5, 10, 3)});
        duel.run_to_shot(7);  // the first of its third burst: its aim has settled
        ASSERT_EQ(duel.enemy().shots_fired(), 7u);
        duel.world().find("Player")->position = {0, 0, 14};
        const double hp = duel.player().hit_points();
        duel.run_to_shot(9, 1);
        EXPECT_EQ(duel.enemy().shots_fired(), 9u);
        EXPECT_EQ(duel.player().hit_points(), hp);
    }
}

// A box that hides the player's body but not the head: the enemy sees them
// and fires all the while, and the box takes every shot.
TEST(EnemyFire, CoverThatHidesTheBodyStopsEveryShot) {
    Duel duel(1, {0, 0, 5}, {box(-1, 0.6, 1, 1.0, 1.4, combat::Obstacle::Kind::Crate)});
    duel.run(30);
    EXPECT_EQ(duel.enemy().state(), combat::Enemy::State::Fighting);
    EXPECT_GT(duel.enemy().shots_fired(), 30u);
    EXPECT_EQ(duel.player().hit_points(), combat::FirstPersonPlayer::kStartHitPoints);
}

// Over many seeds, the first burst after an enemy catches sight of the
// player lands far less often than the bursts once its aim has settled.
TEST(EnemyFire, TheFirstShotsAfterCatchingSightMissMore) {
    int first_hits = 0, first_shots = 0, later_hits = 0, later_shots = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        Duel duel(seed, {0, 0, 5});
        for (int i = 0; i < static_cast<int>(14 / kFrame) && duel.enemy().shots_fired() < 18; ++i) {
            const std::uint64_t shots = duel.enemy().shots_fired();
            const double hp = duel.player().hit_points();
            duel.run(kFrame);
            if (duel.enemy().shots_fired() == shots) continue;
            const bool hit = duel.player().hit_points() < hp;
            if (shots < 3) first_hits += hit, ++first_shots;
            else if (shots >= 6) later_hits += hit, ++later_shots;
        }
    }
    ASSERT_EQ(first_shots, 180);
    ASSERT_GT(later_shots, 500);
    const double first = static_cast<double>(first_hits) / first_shots;
    const double later = static_cast<double>(later_hits) / later_shots;
    EXPECT_LT(first, 0.65 * later) << first << " against " << later;
    EXPECT_GT(first, 0.05);
}

}  // namespace
}  // namespace combat_test
