// The level-map loader on any bytes: the input is a map file (Tiled JSON,
// or its XML, TMX, when the bytes start with '<'), read against what the
// game's levels expect of their maps until one level accepts it. Whatever the bytes, the loader gives a map or refuses it with
// one MapError line; nothing else escapes. A map it gives holds what the
// game builds on: a whole ground grid, the packs and spawns the level asked
// for, and a player spawn on walkable ground.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/combat/level_map.h"
#include "scenes/level_maps.h"

namespace {

using combat::LevelMap;
using combat::MapExpectations;

bool same(const MapExpectations& a, const MapExpectations& b) {
    return a.packs == b.packs && a.objective == b.objective && a.enemy_spawns == b.enemy_spawns &&
           a.own_mission == b.own_mission;
}

// Each different demand of the level table once, the survival arena's second:
// a map refused alike by the first two is refused for what it is, not for
// what a level asks.
std::vector<MapExpectations> level_demands() {
    std::vector<MapExpectations> out;
    const auto add = [&](const MapExpectations& e) {
        if (std::none_of(out.begin(), out.end(), [&](const MapExpectations& o) { return same(o, e); })) out.push_back(e);
    };
    const auto levels = commando::mission_levels();
    add(commando::expectations_of(levels.front()));
    add(commando::survival_expectations());
    for (const commando::LevelData& level : levels) add(commando::expectations_of(level));
    add(commando::own_mission_expectations());
    return out;
}

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "level_map_fuzz: %s\n", what.c_str());
    std::abort();
}

void expect_sound(const LevelMap& map, const MapExpectations& expect) {
    if (map.columns <= 0 || map.rows <= 0 || !(map.cell_size > 0) || !std::isfinite(map.cell_size))
        broken("an accepted map has no ground grid");
    if (map.walkable.size() != static_cast<std::size_t>(map.columns) * static_cast<std::size_t>(map.rows))
        broken("an accepted map's ground is not its whole grid");
    if (expect.own_mission ? map.packs.empty() : static_cast<int>(map.packs.size()) != expect.packs)
        broken("an accepted map has other packs than its level");
    for (const auto& pack : map.packs)
        if (pack.size() != 5) broken("an accepted map has a pack of other than five");
    if (static_cast<int>(map.enemy_spawns.size()) < expect.enemy_spawns) broken("an accepted arena lacks spawn points");
    if (!map.walkable_at(map.player_spawn.x, map.player_spawn.z)) broken("an accepted map's player spawn is off the ground");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<MapExpectations> demands = level_demands();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string first_refusal;
    for (std::size_t k = 0; k < demands.size(); ++k) {
        try {
            expect_sound(combat::parse_level_map(bytes, "input.tmj", demands[k]), demands[k]);
            return 0;
        } catch (const combat::MapError& e) {
            const std::string refusal = e.what();
            if (refusal.find('\n') != std::string::npos) broken("a refusal of more than one line: " + refusal);
            if (k == 0) first_refusal = refusal;
            if (k == 1 && refusal == first_refusal) return 0;
        }
    }
    return 0;
}
