#include "scenes/level_data.h"

#include <array>

namespace commando {

namespace {

// Pack counts agree with the mission briefings (level 1: two groups of five,
// level 2: three, level 4: four). Levels 3, 6, 9 and 12 end at a vehicle.
constexpr std::array<LevelData, 14> kLevels{{
    {1, 2, {}},
    {2, 3, {}},
    {3, 3, "Tank"},
    {4, 4, {}},
    {5, 3, {}},
    {6, 3, "Helicopter"},
    {7, 4, {}},
    {8, 4, {}},
    {9, 4, "MissileTruck"},
    {10, 5, {}},
    {11, 4, {}},
    {12, 4, "WeaponTruck"},
    {13, 5, {}},
    {14, 5, {}},
}};

}  // namespace

int LevelData::total_enemies() const { return packs * kEnemiesPerPack; }

std::span<const LevelData> mission_levels() { return kLevels; }

}  // namespace commando
