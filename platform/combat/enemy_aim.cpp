/*
 * Multiplies a base accuracy, which rises with the level, by separate factors for difficulty,
 * range, shots since sighting and the target's gait. No state is kept here, so the caller must
 * count the shots on sight.
 */
#include "platform/combat/enemy_aim.h"

#include <algorithm>

namespace combat::aim {

namespace {

// Rises with the level; survival fights as a middle level; an unknown
// level as the first.
double level_accuracy(int level) {
    const int l = level == 0 ? 7 : std::clamp(level, 1, 14);
    // Level 1 gives 0.18 and level 14 gives 0.466; survival, counted as 7, gives 0.312.
    return 0.18 + 0.022 * (l - 1);
}

double difficulty_factor(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return 0.6;
        case Difficulty::Hard: return 1.35;
        case Difficulty::Normal: break;
    }
    return 1;
}

double range_factor(double distance) {
    // At 20 metres t is 0.5 and the factor 0.575.
    const double t = std::clamp((distance - kPointBlank) / (kFarRange - kPointBlank), 0.0, 1.0);
    return 1 - t * (1 - kFarFactor);
}

double settling_factor(int shots_on_sight) {
    const double t = std::clamp(static_cast<double>(shots_on_sight) / kSettledShots, 0.0, 1.0);
    // After three shots t is 0.5 and the factor 0.675.
    return kFirstShotFactor + t * (1 - kFirstShotFactor);
}

double gait_factor(Gait g) {
    switch (g) {
        case Gait::Running: return 0.45;
        case Gait::Walking: return 0.6;
        case Gait::Standing: break;
    }
    return 1;
}

}  // namespace

double hit_chance(const Shot& shot) {
    const double chance = level_accuracy(shot.level) * difficulty_factor(shot.difficulty) * range_factor(shot.distance) *
                          settling_factor(shot.shots_on_sight) * gait_factor(shot.target);
    return std::clamp(chance, 0.0, 1.0);
}

}  // namespace combat::aim
