/*
 * Finds packs that could fire on a player who has only just arrived. map_warnings takes the posts
 * in map order and puts each to guard_sees, which tries range and angle before the line test over
 * the obstacles. The map is only read, and an empty list means no guard sees the spawn.
 */
#include "platform/combat/level_map_warnings.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/combat/body_size.h"
#include "platform/combat/collision.h"
#include "platform/combat/enemy_senses.h"

namespace combat {

namespace {

engine::Vec3 eye_at(const engine::Vec3& feet) { return {feet.x, feet.y + kEyeHeight, feet.z}; }

// Whether a guard at `post`, facing `facing` compass degrees, sees a body
// at `spawn`: the test an enemy on guard makes before it opens fire.
bool guard_sees(const LevelMap& map, const engine::Vec3& post, double facing, const engine::Vec3& spawn) {
    const double dx = spawn.x - post.x, dz = spawn.z - post.z;
    const double d = std::hypot(dx, dz);
    if (d > senses::kSightRange) return false;
    // Within notice range the facing does not count, so a spawn right at the post never reaches
    // the division by d.
    if (d > senses::kNoticeRange) {
        const double yaw = facing * std::numbers::pi / 180;
        // Cosine of the angle between facing and spawn: facing 90 with the spawn at dx 10, dz 0
        // gives 1, facing 0 gives 0.
        if ((dx * std::sin(yaw) + dz * std::cos(yaw)) / d < senses::kFieldOfViewCos) return false;
    }
    return clear_line(map.obstacles, eye_at(post), eye_at(spawn));
}

std::string metres(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

}  // namespace

std::vector<std::string> map_warnings(const LevelMap& map) {
    std::vector<std::string> warnings;
    for (std::size_t p = 0; p < map.packs.size(); ++p) {
        const auto& posts = map.packs[p];
        for (std::size_t e = 0; e < posts.size(); ++e) {
            // A post with no facing listed looks along +z, but pack_facings must still have an
            // entry for every pack.
            const double facing = e < map.pack_facings[p].size() ? map.pack_facings[p][e] : 0;
            if (!guard_sees(map, posts[e], facing, map.player_spawn)) continue;
            const double d = std::hypot(posts[e].x - map.player_spawn.x, posts[e].z - map.player_spawn.z);
            warnings.push_back(map.source + ": pack " + std::to_string(p) + ": warning: its guard at " + metres(posts[e].x) +
                               ", " + metres(posts[e].z) + " sees the player spawn " + metres(d) +
                               " m away (a guard sees and fires " + metres(senses::kSightRange) +
                               " m ahead): put a box between them or turn it away");
            break;  // one line a pack
        }
    }
    return warnings;
}

}  // namespace combat
