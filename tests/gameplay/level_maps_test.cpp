// The shipped level maps: each keeps the level table and the rules of a
// fair fight, and the gameplay scene stands every object where its map says.
#include <cmath>
#include <numbers>
#include <set>

#include "gameplay_fixture.h"
#include "platform/combat/geometry.h"
#include "platform/combat/level_geometry.h"
#include "scenes/level_data.h"
#include "scenes/level_maps.h"

namespace commando::testing {
namespace {

// Height is ignored: only x and z count, so posts at different heights compare as if on one plane.
double ground_distance(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Needs at least one post. An empty list divides 0 by 0 and gives NaN, which makes the
// greater-than check between packs fail.
double mean_distance(const std::vector<engine::Vec3>& posts, const engine::Vec3& from) {
    double sum = 0;
    for (const engine::Vec3& p : posts) sum += ground_distance(p, from);
    return sum / static_cast<double>(posts.size());
}

// How far a post is from the nearest thing to hide behind.
double nearest_cover(const combat::LevelMap& map, const engine::Vec3& at) {
    // With no obstacles this large start value is returned, and the 4.0 limit on cover then fails.
    double best = 1e9;
    for (const combat::Obstacle& box : map.obstacles) {
        // The gap to the box along x, or 0 when the point lies within its span. For a box from 2
        // to 5, a point at 0 gives 2, a point at 3 gives 0 and a point at 9 gives 4. The z gap
        // works the same way, and hypot joins the two into the distance to the nearest edge or
        // corner.
        const double dx = std::max({box.min_x - at.x, 0.0, at.x - box.max_x});
        const double dz = std::max({box.min_z - at.z, 0.0, at.z - box.max_z});
        best = std::min(best, std::hypot(dx, dz));
    }
    return best;
}

int pickups_named(const combat::LevelMap& map, std::string_view name) {
    int n = 0;
    for (const combat::MapSpot& spot : map.pickups) n += spot.name == name;
    return n;
}

// Rules the loader leaves to the designer, checked here for the shipped maps.
void expect_a_fair_map(const combat::LevelMap& map) {
    SCOPED_TRACE(map.source);
    // The size comes from the grid: cells times cell size, with columns along the width and rows
    // along the depth.
    const double width = map.columns * map.cell_size, depth = map.rows * map.cell_size;
    EXPECT_TRUE(width >= 60 && width <= 120 && depth >= 60 && depth <= 120) << width << " by " << depth;
    EXPECT_GE(pickups_named(map, "HealthPickup"), 1);
    EXPECT_GE(pickups_named(map, "GrenadePickup"), 1);
    for (std::size_t p = 0; p < map.packs.size(); ++p) {
        for (const engine::Vec3& post : map.packs[p]) {
            // Only pack 0 is standing when the level starts, so only its posts must keep 20 away
            // from the spawn. Later packs are hidden until they are revealed.
            if (p == 0) {
                EXPECT_GE(ground_distance(post, map.player_spawn), 20.0) << "pack 0";
            }
            EXPECT_LE(nearest_cover(map, post), 4.0) << "pack " << p << " post at " << post.x << ", " << post.z;
        }
        if (p > 0) {
            // The comparison is strict, so a pack at the same mean distance as the one before it
            // fails. Means are used, so single posts of neighbouring packs may overlap in
            // distance.
            EXPECT_GT(mean_distance(map.packs[p], map.player_spawn), mean_distance(map.packs[p - 1], map.player_spawn))
                << "pack " << p << " stands no further in than pack " << p - 1;
        }
    }
}

// A plain TEST, since the maps are read without launching a world.
TEST(LevelMaps, EveryMapLoadsKeepsTheLevelTableAndGivesAFairFight) {
    const LevelMaps& maps = level_maps();
    // Asserted because the loop indexes missions by level number minus one, and a shorter list
    // would be read past its end.
    ASSERT_EQ(maps.missions.size(), mission_levels().size());
    std::set<std::string> titles;
    for (const LevelData& level : mission_levels()) {
        const combat::LevelMap& map = *maps.missions[static_cast<std::size_t>(level.number - 1)];
        EXPECT_EQ(static_cast<int>(map.packs.size()), level.packs) << map.source;
        // A map without an objective gives an empty name, which must match an empty vehicle in the
        // table. One line thus covers levels with and without a vehicle.
        EXPECT_EQ(map.objective ? map.objective->name : "", level.vehicle) << map.source;
        EXPECT_TRUE(map.enemy_spawns.empty()) << map.source;
        expect_a_fair_map(map);
        titles.insert(map.title);
    }
    const combat::LevelMap& arena = *maps.survival;
    // A survival wave has three enemies, so the arena needs at least three points for them.
    EXPECT_GE(arena.enemy_spawns.size(), 3u);
    EXPECT_TRUE(arena.packs.empty());
    EXPECT_FALSE(arena.objective.has_value());
    // The arena has no packs, so the loop over posts does nothing and only the size and pickup
    // rules apply.
    expect_a_fair_map(arena);
    titles.insert(arena.title);
    // 14 missions and the arena. The set drops repeats, so two maps with the same title would
    // leave 14.
    EXPECT_EQ(titles.size(), 15u) << "every map is its own place";
    EXPECT_EQ(&level_maps(), &maps) << "read once per process";
}

using LevelMapScene = GameplayTest;

// Degrees between where the object looks and the middle of the map's pack 0.
double angle_to_first_pack(const engine::GameObject& o, const combat::LevelMap& map) {
    engine::Vec3 centre;
    // Adds a fifth of each post, which gives the mean of the five posts in a pack.
    for (const engine::Vec3& p : map.packs[0]) centre = {centre.x + p.x / 5, 0, centre.z + p.z / 5};
    const engine::Vec3 ahead = combat::point_ahead(o.position, o.rotation, 1);
    // x is passed before z, so the angle is 0 along positive z and grows towards positive x, like
    // a compass heading.
    const double look = std::atan2(ahead.x - o.position.x, ahead.z - o.position.z);
    const double want = std::atan2(centre.x - o.position.x, centre.z - o.position.z);
    const double pi = std::acos(-1.0);
    // remainder brings the difference into the range from minus pi to pi before it is turned into
    // degrees. Directions of 359 and 1 degrees therefore differ by 2 and not by 358.
    return std::abs(std::remainder(look - want, 2 * pi)) * 180 / pi;
}

combat::LevelGeometry* geometry_of(engine::GameObject& root) { return root.get_component<combat::LevelGeometry>(); }

// env1 is looked at first, so if both were active the answer would be "env1".
std::string shown_environment(UI_Custom& ui) {
    if (ui.env1 && ui.env1->active_self()) return "env1";
    if (ui.env2 && ui.env2->active_self()) return "env2";
    return "none";
}

TEST_F(LevelMapScene, EachLevelStandsWhereItsMapSaysAndShowsItsEnvironment) {
    for (const LevelData& level : mission_levels()) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        const auto& map = level_maps().missions[static_cast<std::size_t>(level.number - 1)];
        // Loads the scene afresh for each level, so root, handler and player must be fetched again
        // after this call and not kept from the previous turn.
        play_level(level.number);
        engine::GameObject& root = *ui().levels[static_cast<std::size_t>(level.number)].get();
        ASSERT_NE(geometry_of(root), nullptr);
        // Compares the handles, not the contents: the geometry must hold the very map that
        // level_maps() returned.
        EXPECT_EQ(geometry_of(root)->map, map);
        EXPECT_EQ(shown_environment(ui()), "env" + std::to_string(map->environment));
        EXPECT_EQ(player().game_object().position, map->player_spawn);
        EXPECT_LT(angle_to_first_pack(player().game_object(), *map), 5.0) << "the player starts facing pack 0";
        for (int p = 0; p < level.packs; ++p) {
            engine::GameObject& pack = *handler().EnemiesPack[static_cast<std::size_t>(p)].get();
            ASSERT_EQ(pack.children().size(), 5u);
            for (std::size_t e = 0; e < 5; ++e) {
                const engine::GameObject& guard = *pack.child(static_cast<int>(e));
                // The order matters as well: child e of the pack stands at post e of the map.
                EXPECT_EQ(guard.position, map->packs[static_cast<std::size_t>(p)][e]);
                // The guard faces its post's heading: its forward is that compass direction.
                const double heading = map->pack_facings[static_cast<std::size_t>(p)][e] * std::numbers::pi / 180;
                // One unit ahead of the origin is the guard's forward vector. A heading of 90
                // degrees gives x 1 and z 0, and the small tolerance absorbs rounding in the
                // trigonometry.
                const engine::Vec3 ahead = combat::point_ahead({}, guard.rotation, 1);
                EXPECT_NEAR(ahead.x, std::sin(heading), 1e-9);
                EXPECT_NEAR(ahead.z, std::cos(heading), 1e-9);
            }
        }
        // Levels without an objective end here; the checks below need a vehicle group.
        if (!map->objective) continue;
        engine::GameObject* group = nullptr;
        for (auto* c : root.children())
            if (c->name() == LevelHandler::vehicle_group_of(level.number)) group = c;
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->child(0)->name(), map->objective->name);
        EXPECT_EQ(group->child(0)->position, map->objective->at);
    }
}

TEST_F(LevelMapScene, SurvivalSpawnsWavesFromTheArenasPoints) {
    play_survival();
    engine::GameObject& root = *ui().SurvivalLevel.get();
    const auto& map = level_maps().survival;
    ASSERT_NE(geometry_of(root), nullptr);
    EXPECT_EQ(geometry_of(root)->map, map);
    EXPECT_EQ(shown_environment(ui()), "env" + std::to_string(map->environment));
    EXPECT_EQ(player().game_object().position, map->player_spawn);
    auto& waves = *root.get_component<LevelHandler>();
    // Asserted because the loop uses the index of Enemies to read the map's spawn list.
    // SurvivalRootRunsWavesOfItsOwn expects three entries, so the two tests together hold the
    // arena to exactly three points.
    ASSERT_EQ(waves.Enemies.size(), map->enemy_spawns.size());
    for (std::size_t k = 0; k < waves.Enemies.size(); ++k) {
        // Spawn names count from 0 in map order, so the third point is EnemySpawn2.
        EXPECT_EQ(waves.Enemies[k]->name(), "EnemySpawn" + std::to_string(k));
        EXPECT_EQ(waves.Enemies[k]->position, map->enemy_spawns[k]);
    }
}

}  // namespace
}  // namespace commando::testing
