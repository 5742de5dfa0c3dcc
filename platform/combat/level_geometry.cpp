/*
 * Derives a level's number from its root object's name and finds the geometry currently in play by
 * scanning the world's components.
 */
#include "platform/combat/level_geometry.h"

#include <charconv>
#include <string_view>

#include "platform/engine/world.h"

namespace combat {

int LevelGeometry::level_number() const {
    const std::string& name = game_object().name();
    if (name == "SurvivalLevel") return 0;
    constexpr std::string_view kPrefix = "Level";
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
    int number = -1;
    const char* first = name.data() + kPrefix.size();
    const auto [end, error] = std::from_chars(first, name.data() + name.size(), number);
    // The whole suffix must parse: "Level7" gives 7, while "Level7b" or an overflowing number
    // gives -1.
    return error == std::errc() && end == name.data() + name.size() ? number : -1;
}

// If several qualify, the first in the world's component order wins.
const LevelGeometry* active_level_geometry(engine::World& world) {
    for (const LevelGeometry* geometry : world.find_components<LevelGeometry>())
        if (geometry->map && geometry->game_object().active_in_hierarchy()) return geometry;
    return nullptr;
}

}  // namespace combat
