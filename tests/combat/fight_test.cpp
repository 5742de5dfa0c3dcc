#include <gtest/gtest.h>

#include <numbers>
#include <sstream>

#include "platform/combat/combat_view.h"
#include "platform/combat/thrown_grenade.h"
#include "tests/combat/kit_arena.h"
#include "tests/combat/test_map.h"

namespace combat_test {
namespace {

using engine::Vec3;

// The player at the origin looking north (+z). Boxes: a tall wall across
// x -5..5 at z 9..10, and a crate (1 m, cover) east of it.
combat::LevelMap fight_map() {
    combat::LevelMap map = open_square();
    map.obstacles.push_back(box(-5, 9, 5, 10, 3));
    map.obstacles.push_back(box(8, 9, 10, 10, 1, combat::Obstacle::Kind::Crate));
    return map;
}

class FightArena : public KitArena {
protected:
    void SetUp() override {
        KitArena::SetUp();
        extras = [](engine::World& w) {
            engine::GameObject& root = level_root(w, fight_map());
            combat::build_enemy(w, "Behind", &root).position = {0, 0, 15};   // behind the wall
            combat::build_enemy(w, "Open", &root).position = {-12, 0, 12};   // in the open
        };
        start_quietly();
    }

    // Aims at a height of an enemy and fires single aimed shots until it
    // dies; the shots it took (or `limit` when it stood).
    int shots_to_kill(const char* name, double height, int slot, int limit = 40) {
        player().select_weapon_slot(slot);
        for (int shot = 1; shot <= limit; ++shot) {
            const Vec3 f = world.find(name)->position;
            player().look_at({f.x, f.y + height, f.z});
            player().pull_trigger(1);
            frames(30);
            if (enemy(name).dead()) return shot;
        }
        return limit;
    }
};

TEST_F(FightArena, AShotThroughAWallNeverHits) {
    player().look_at({0, 1.2, 15});
    player().pull_trigger(60);
    frames(60 * 12);
    EXPECT_GT(player().shots_fired(), 50u);
    EXPECT_EQ(player().hits_landed(), 0u);
    EXPECT_DOUBLE_EQ(enemy("Behind").hit_points(), combat::Enemy::kFullHitPoints);
    // The same gun lands its shots in the open.
    EXPECT_LT(shots_to_kill("Open", 1.2, combat::FirstPersonPlayer::gun_slot(1)), 10);
}

TEST_F(FightArena, AShotOverCoverHitsAndIntoItDoesNot) {
    world.find("Player")->position = {9, 0, 0};
    world.find("Behind")->position = {9, 0, 14};  // behind the crate
    player().select_weapon_slot(combat::FirstPersonPlayer::gun_slot(6));  // the marksman rifle: tight
    player().look_at({9, 0.4, 14});  // the legs, hidden by the crate
    player().pull_trigger(3);
    frames(120);
    EXPECT_DOUBLE_EQ(enemy("Behind").hit_points(), combat::Enemy::kFullHitPoints);
    player().look_at({9, 1.65, 14});  // the head, above it
    player().pull_trigger(1);
    frames(60);
    EXPECT_TRUE(enemy("Behind").dead());
}

TEST_F(FightArena, AHeadHitKillsFasterThanABodyHit) {
    const int rifle = combat::FirstPersonPlayer::gun_slot(6);
    const int head = shots_to_kill("Open", 1.65, rifle);
    world.find("Behind")->position = {12, 0, 12};
    const int body = shots_to_kill("Behind", 1.1, rifle);
    EXPECT_EQ(head, 1);
    EXPECT_EQ(body, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"enemy_killed", "enemy_killed"}));
}

TEST_F(FightArena, FiringUsesTheMagazineAndReloadsFromTheReserve) {
    const combat::Weapon& gun = player().current_weapon();
    ASSERT_EQ(player().current_weapon_slot(), 2);
    player().look_at({0, 1, 30});
    player().pull_trigger(32);
    frames(60 * 6);
    EXPECT_EQ(gun.magazine, 28);  // 30 fired, a reload of 30, then two more
    EXPECT_EQ(gun.reserve, 90);
    EXPECT_EQ(ammo_texts.back(), "28 / 90");
    player().reload();
    frames(60 * 3);
    EXPECT_EQ(gun.magazine, 30);
    EXPECT_EQ(gun.reserve, 88);
}

TEST_F(FightArena, TheViewTellsOfHitsKillsEmptyClicksReloadsAndWhereAHitCameFrom) {
    const auto me = [&] { return combat::view_of(world).player; };
    const auto open = [&] {
        for (const combat::ActorView& a : combat::view_of(world).enemies)
            if (a.feet == world.find("Open")->position) return a;
        return combat::ActorView{};
    };
    EXPECT_GT(me().since_hit, 1e6);
    EXPECT_GT(me().since_kill, 1e6);
    EXPECT_GT(open().since_hit, 1e6);

    // The marksman rifle: a body hit leaves the enemy standing, a second kills.
    player().select_weapon_slot(combat::FirstPersonPlayer::gun_slot(6));
    const Vec3 f = world.find("Open")->position;
    player().look_at({f.x, 1.1, f.z});
    player().pull_trigger(1);
    frames(30);
    EXPECT_NEAR(me().since_hit, 29.0 / 60, 1e-6);
    EXPECT_EQ(me().marked_hits, 1u);
    EXPECT_GT(me().since_kill, 1e6);
    EXPECT_NEAR(open().since_hit, 29.0 / 60, 1e-6);
    player().pull_trigger(1);
    frames(1);
    ASSERT_TRUE(enemy("Open").dead());
    EXPECT_EQ(me().since_kill, 0);
    EXPECT_EQ(me().since_hit, 0);
    EXPECT_EQ(open().since_hit, 0);  // the killing hit flashes too
    frames(30);
    player().look_at({f.x, f.y + 0.3, f.z});
    player().pull_trigger(1);  // into the body on the ground: no hit to mark
    frames(30);
    EXPECT_NEAR(me().since_hit, 1.0, 1e-6);
    EXPECT_EQ(me().marked_hits, 2u);

    // The sidearm into the sky: twelve rounds, then a pull that clicks and
    // reloads before it fires.
    player().select_weapon_slot(combat::FirstPersonPlayer::kDefaultWeaponSlot);
    player().look_at({0, 50, 5});
    player().pull_trigger(13);
    double reload_seen = -1;
    for (int i = 0; i < 60 * 6; ++i) {
        frames(1);
        if (me().reload >= 0) reload_seen = std::max(reload_seen, me().reload);
    }
    EXPECT_EQ(me().dry_fires, 1u);
    EXPECT_GT(reload_seen, 0.9);
    EXPECT_LE(reload_seen, 1.0);
    EXPECT_EQ(me().reload, -1);
    EXPECT_EQ(player().shots_fired(), 3u + 13u);

    player().damage(5, {3, 1.6, 0});
    EXPECT_TRUE(me().hurt_from_known);
    EXPECT_EQ(me().hurt_from, (Vec3{3, 1.6, 0}));
    player().damage(5);  // no shooter: the arc has no direction
    EXPECT_FALSE(me().hurt_from_known);
}

// A grenade lying still where the test puts it.
void drop_grenade(engine::World& w, Vec3 at) { w.instantiate(combat::build_thrown_grenade, at, {}); }

TEST_F(FightArena, AGrenadeHurtsWithinItsBlastAndNotBehindAWall) {
    // The player at 4 m, "Open" at 3 m in the open, "Behind" at 3 m behind the wall.
    world.find("Player")->position = {-4, 0, 7};
    world.find("Open")->position = {0, 0, 5};
    world.find("Behind")->position = {0, 0, 11};
    drop_grenade(world, {0, 0, 8});
    frames(static_cast<int>(combat::ThrownGrenade::kFuseSeconds * 60) + 3);
    EXPECT_EQ(world.find("Grenade"), nullptr);
    EXPECT_DOUBLE_EQ(enemy("Open").hit_points(), 100 - combat::ThrownGrenade::blast_damage(3));
    EXPECT_DOUBLE_EQ(enemy("Behind").hit_points(), 100);
    EXPECT_NEAR(player().hit_points(), 100 - combat::ThrownGrenade::blast_damage(std::sqrt(17)), 1e-9);
    EXPECT_EQ(combat::ThrownGrenade::blast_damage(combat::ThrownGrenade::kBlastRadius), 0);
}

// The blast marks what it does as a shot does: a hit on one left standing,
// a kill on one it fells.
TEST_F(FightArena, AGrenadeBlastShowsTheHitAndKillMarkers) {
    const auto me = [&] { return combat::view_of(world).player; };
    const int fuse = static_cast<int>(combat::ThrownGrenade::kFuseSeconds * 60);
    world.find("Open")->position = {-12, 0, 5};
    drop_grenade(world, {-12, 0, 9});  // 4 m: hurt, standing
    frames(fuse + 1);
    ASSERT_FALSE(enemy("Open").dead());
    EXPECT_EQ(me().marked_hits, 1u);
    EXPECT_LT(me().since_hit, 0.05);
    EXPECT_GT(me().since_kill, 1e6);

    drop_grenade(world, world.find("Open")->position);  // at its feet: a kill
    frames(fuse + 1);
    ASSERT_TRUE(enemy("Open").dead());
    EXPECT_EQ(me().marked_hits, 2u);
    EXPECT_LT(me().since_kill, 0.05);
    EXPECT_EQ(calls, (std::vector<std::string>{"grenade_thrown", "grenade_thrown", "enemy_killed"}));
}

// A crate that hides an enemy's body but not its head shields it no more
// than the head: the blast sees it.
TEST_F(FightArena, AGrenadeHurtsWhatItSeesOfABodyOverCover) {
    world.find("Open")->position = {9, 0, 11};  // north of the crate, its head above it
    drop_grenade(world, {9, 0, 6});
    frames(static_cast<int>(combat::ThrownGrenade::kFuseSeconds * 60) + 3);
    EXPECT_DOUBLE_EQ(enemy("Open").hit_points(), 100 - combat::ThrownGrenade::blast_damage(5));
}

TEST_F(FightArena, AThrownGrenadeFliesAnArcAndComesToRest) {
    grenades().set_ammo(1);
    player().set_look(-1.2, 0);  // clear of the boxes
    ASSERT_TRUE(kit.throw_grenade(world));
    double highest = 0;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        highest = std::max(highest, world.find("Grenade")->position.y);
    }
    const Vec3 lies = world.find("Grenade")->position;
    EXPECT_GT(highest, combat::kEyeHeight + 1);
    EXPECT_DOUBLE_EQ(lies.y, 0);
    EXPECT_GT(std::hypot(lies.x, lies.z), 10);
    EXPECT_NEAR(std::atan2(lies.x, lies.z), -1.2, 0.01);
}

TEST_F(FightArena, AnAlertedEnemyReachesAFiringPositionAndDealsDamage) {
    kit.play(world);
    world.find("Open")->hide();
    // "Behind" cannot see the player through the wall; a shot alerts it.
    player().look_at({0, 1.2, 15});
    player().pull_trigger(1);
    bool moved = false;
    for (int i = 0; i < 60 * 20 && player().hit_points() >= 100; ++i) {
        frames(1);
        moved |= enemy("Behind").state() == combat::Enemy::State::Moving;
    }
    EXPECT_TRUE(moved);
    EXPECT_LT(player().hit_points(), 100);
    // From where it stands it sees the player over nothing but open ground.
    const Vec3 at = world.find("Behind")->position;
    EXPECT_TRUE(kit.battlefield(world).clear_line({at.x, 1.6, at.z}, player().eye()));
    EXPECT_EQ(enemy("Behind").state(), combat::Enemy::State::Fighting);
    // The player knows where the shots came from.
    ASSERT_TRUE(player().hurt_from());
    EXPECT_NEAR(player().hurt_from()->x, at.x, 1e-9);
    EXPECT_NEAR(player().hurt_from()->z, at.z, 1e-9);
}

// A live fight of the player standing in the open against two enemies.
std::string fight_trace(std::uint32_t seed) {
    engine::WorldConfig config;
    config.seed = seed;
    engine::World world(std::move(config));
    world.add_service(std::make_shared<combat::CombatKit>(combat::CombatStart::AtOnce));
    world.register_scene("Arena", [](engine::World& w) {
        combat::build_player(w);
        engine::GameObject& root = level_root(w, fight_map());
        combat::build_enemy(w, "A", &root).position = {0, 0, 15};
        combat::build_enemy(w, "B", &root).position = {-12, 0, 12};
    });
    world.load_scene_now("Arena");
    auto* player = world.find("Player")->get_component<combat::FirstPersonPlayer>();
    player->pull_trigger(1);
    std::ostringstream trace;
    for (int i = 0; i < 60 * 15; ++i) {
        world.step(1.0 / 60);
        if (i % 30 != 0) continue;
        trace << player->hit_points();
        for (auto* e : world.find_components<combat::Enemy>())
            trace << ' ' << e->feet().x << ',' << e->feet().z << ' ' << e->shots_fired();
        trace << '\n';
    }
    return trace.str();
}

TEST(FightDeterminism, TwoRunsWithOneSeedAreIdentical) {
    const std::string first = fight_trace(7);
    EXPECT_EQ(first, fight_trace(7));
    EXPECT_NE(first, fight_trace(8));
}

}  // namespace
}  // namespace combat_test
