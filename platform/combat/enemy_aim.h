#pragma once

#include "platform/combat/difficulty.h"

// How likely an enemy's shot is to hit the player: the numbers a designer
// tunes, in one place. The shot itself (walls and cover stop it whatever
// the chance) is the mind's.
namespace combat::aim {

enum class Gait { Standing, Walking, Running };

struct Shot {
    int level = -1;  // 1 to 14 a mission, 0 survival, -1 unknown
    Difficulty difficulty = Difficulty::Normal;
    double distance = 0;  // metres over the ground
    // Shots the enemy has fired since it last caught sight of the player:
    // its first ones are still finding the range.
    int shots_on_sight = 0;
    Gait target = Gait::Standing;
};

// Shots after this many since catching sight are as good as they get.
inline constexpr int kSettledShots = 6;
// Up to this distance the range costs nothing; from here the chance falls
// linearly, to its floor at kFarRange.
inline constexpr double kPointBlank = 5;
inline constexpr double kFarRange = 35;
inline constexpr double kFarFactor = 0.15;
// The first shot after sighting hits this much as often as a settled one.
inline constexpr double kFirstShotFactor = 0.35;

double hit_chance(const Shot& shot);

}  // namespace combat::aim
