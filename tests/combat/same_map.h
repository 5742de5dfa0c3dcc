/*
 * Compares two level maps from the broadest facts to the finest and returns at the first mismatch,
 * with a short text saying where it is. The order matters: cell size is settled before the ground
 * is sampled, and each list's length before its items are read by index.
 */
#pragma once

// Whether two loaded maps hold the same level, whatever the file's layout:
// the same walkable ground cell by cell (a grid that reaches further holds
// no ground there), the same boxes, spawn, packs, pick-ups and objective.
// Empty when they do; else the first difference.
#include <cmath>
#include <sstream>
#include <string>

#include "platform/combat/level_map.h"

namespace commando::testing {

// Numbers match within 1e-9, names and kinds exactly. Lists are compared position by position, so
// the same boxes or enemies in another order count as a difference. The indexes in the returned
// text start at zero.
inline std::string map_difference(const combat::LevelMap& a, const combat::LevelMap& b) {
    constexpr double kEps = 1e-9;
    const auto near = [&](double x, double y) { return std::abs(x - y) <= kEps; };
    const auto same_at = [&](engine::Vec3 p, engine::Vec3 q) { return near(p.x, q.x) && near(p.y, q.y) && near(p.z, q.z); };
    std::ostringstream why;
    if (a.title != b.title || a.environment != b.environment || !near(a.cell_size, b.cell_size)) return "title, look or cell size";
    // The rectangle that covers both grids. If a runs from x = 0 to 10 and b from -2 to 12, the
    // scan goes from -2 to 12, so ground that only one map has is still found.
    const double x0 = std::min(a.origin_x, b.origin_x), z0 = std::min(a.origin_z, b.origin_z);
    const double x1 = std::max(a.origin_x + a.columns * a.cell_size, b.origin_x + b.columns * b.cell_size);
    const double z1 = std::max(a.origin_z + a.rows * a.cell_size, b.origin_z + b.rows * b.cell_size);
    // Samples the middle of each cell, away from the edges where rounding could pick the
    // neighbour. With cells of 1 starting at -2, x takes -1.5, -0.5 and so on up to 11.5. One step
    // serves both maps because their cell sizes already match.
    for (double z = z0 + a.cell_size / 2; z < z1; z += a.cell_size)
        for (double x = x0 + a.cell_size / 2; x < x1; x += a.cell_size)
            if (a.walkable_at(x, z) != b.walkable_at(x, z)) {
                why << "ground at " << x << ", " << z;
                return why.str();
            }
    if (a.obstacles.size() != b.obstacles.size()) return "box count";
    // The equal counts checked above keep b's index in range; the loops over packs, pick-ups and
    // spawns rely on the same kind of check.
    for (std::size_t k = 0; k < a.obstacles.size(); ++k) {
        const combat::Obstacle &p = a.obstacles[k], &q = b.obstacles[k];
        if (p.name != q.name || p.kind != q.kind || !near(p.min_x, q.min_x) || !near(p.max_x, q.max_x) ||
            !near(p.min_z, q.min_z) || !near(p.max_z, q.max_z) || !near(p.height, q.height))
            return "box " + p.name;
    }
    if (!same_at(a.player_spawn, b.player_spawn) || !near(a.player_facing, b.player_facing)) return "player spawn";
    if (a.packs.size() != b.packs.size()) return "pack count";
    for (std::size_t p = 0; p < a.packs.size(); ++p) {
        if (a.packs[p].size() != b.packs[p].size()) return "pack " + std::to_string(p) + " size";
        for (std::size_t e = 0; e < a.packs[p].size(); ++e)
            if (!same_at(a.packs[p][e], b.packs[p][e])) return "pack " + std::to_string(p) + " enemy " + std::to_string(e);
    }
    if (a.pickups.size() != b.pickups.size()) return "pick-up count";
    for (std::size_t k = 0; k < a.pickups.size(); ++k)
        if (a.pickups[k].name != b.pickups[k].name || !same_at(a.pickups[k].at, b.pickups[k].at)) return "pick-up " + a.pickups[k].name;
    if (a.objective.has_value() != b.objective.has_value()) return "objective";
    // Both maps have an objective or neither does by this point, so testing a alone is enough
    // before reading b's.
    if (a.objective && (a.objective->name != b.objective->name || a.objective->model != b.objective->model ||
                        !same_at(a.objective->at, b.objective->at) || !near(a.objective->radius, b.objective->radius)))
        return "objective";
    if (a.enemy_spawns.size() != b.enemy_spawns.size()) return "enemy spawn count";
    for (std::size_t k = 0; k < a.enemy_spawns.size(); ++k)
        if (!same_at(a.enemy_spawns[k], b.enemy_spawns[k])) return "enemy spawn " + std::to_string(k);
    return {};
}

}  // namespace commando::testing
