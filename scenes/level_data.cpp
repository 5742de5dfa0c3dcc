#include "scenes/level_data.h"

namespace commando {

namespace {

// Pack counts agree with the mission briefings (level 1: two groups of five,
// level 2: three, level 4: four). Levels 3, 6, 9 and 12 end at a vehicle.
constexpr std::array<LevelData, 14> kLevels{{
    {1, 2, {0, 0, 0}, {0, 0, 40}, {}},
    {2, 3, {10, 0, 0}, {10, 0, 45}, {}},
    {3, 3, {-20, 0, 5}, {-20, 0, 50}, "Tank"},
    {4, 4, {30, 0, -10}, {30, 0, 35}, {}},
    {5, 3, {0, 0, -30}, {5, 0, 20}, {}},
    {6, 3, {-40, 0, 0}, {-40, 0, 45}, "Helicopter"},
    {7, 4, {50, 0, 10}, {50, 0, 60}, {}},
    {8, 4, {15, 0, -40}, {15, 0, 10}, {}},
    {9, 4, {-10, 0, 60}, {-10, 0, 110}, "MissileTruck"},
    {10, 5, {60, 0, -20}, {60, 0, 30}, {}},
    {11, 4, {-60, 0, -20}, {-60, 0, 30}, {}},
    {12, 4, {25, 0, 70}, {25, 0, 120}, "WeaponTruck"},
    {13, 5, {-30, 0, -60}, {-30, 0, -10}, {}},
    {14, 5, {70, 0, 70}, {70, 0, 120}, {}},
}};

constexpr SurvivalData kSurvival{{0, 0, 0}, {{{-15, 0, 30}, {0, 0, 35}, {15, 0, 30}}}};

}  // namespace

int LevelData::total_enemies() const { return packs * kEnemiesPerPack; }

std::span<const LevelData> mission_levels() { return kLevels; }

const SurvivalData& survival_level() { return kSurvival; }

}  // namespace commando
