// A guard that sees the player spawn from its post is told, as a warning,
// only when it truly would: in its sight and its field of view, or close
// enough to notice, with no box high enough to hide the spawn between.
#include <gtest/gtest.h>

#include "platform/combat/enemy_senses.h"
#include "platform/combat/level_map_warnings.h"

namespace {

// A spawn at the origin and one pack of a single guard `north` metres north
// of it, facing `facing` compass degrees (180: toward the spawn).
combat::LevelMap map_with_guard(double north, double facing) {
    combat::LevelMap map;
    map.source = "yard.tmj";
    map.packs = {{engine::Vec3{0, 0, north}}};
    map.pack_facings = {{facing}};
    return map;
}

combat::Obstacle box_between(double height) {
    combat::Obstacle box;
    box.name = "Wall";
    box.min_x = -5, box.max_x = 5, box.min_z = 9, box.max_z = 10;
    box.height = height;
    return box;
}

TEST(LevelMapWarnings, AGuardThatSeesTheSpawnFromItsPostIsTold) {
    const double sight = combat::senses::kSightRange;
    const struct {
        const char* what;
        double north, facing;
        double box_height;  // 0: no box
        bool warned;
    } cases[] = {
        {"facing the spawn, in sight", 30, 180, 0, true},
        {"facing away", 30, 0, 0, false},
        {"facing aside, beyond its field of view", 30, 90, 0, false},
        {"at the edge of its sight", sight - 0.5, 180, 0, true},
        {"beyond its sight", sight + 0.5, 180, 0, false},
        {"facing away but near enough to notice", combat::senses::kNoticeRange - 1, 0, 0, true},
        {"behind a wall", 30, 180, 3, false},
        {"over cover lower than the eyes", 30, 180, 1, true},
    };
    for (const auto& c : cases) {
        combat::LevelMap map = map_with_guard(c.north, c.facing);
        if (c.box_height > 0) map.obstacles.push_back(box_between(c.box_height));
        const std::vector<std::string> warnings = combat::map_warnings(map);
        EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.what;
    }
    EXPECT_EQ(combat::map_warnings(map_with_guard(30, 180)),
              std::vector<std::string>{"yard.tmj: pack 0: warning: its guard at 0, 30 sees the player spawn 30 m away (a "
                                       "guard sees and fires 45 m ahead): put a box between them or turn it away"});
}

}  // namespace
