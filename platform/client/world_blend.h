#pragma once

#include <cstdint>

#include "platform/combat/combat_view.h"

// Smooth motion on displays faster than the game's fixed step (120 and
// 144 Hz): the fight of the last two steps is kept, and a frame drawn
// between them shows the eye, the enemies and the grenades part of the way
// from the one to the other.
namespace client {

// Where a drawn frame falls: the count of steps the game has taken, and
// the share of the next step already elapsed (0 to 1; 1 draws the latest
// step as it is).
struct StepPhase {
    std::uint64_t step = 0;
    double between = 1;
};

class StepBlend {
public:
    // Beyond this (metres in one step) a body jumped (a respawn, a new
    // level): it is drawn where it is, not slid there.
    static constexpr double kJump = 2;

    // The fight as read now, at `phase`; returns what to draw. A new step
    // count makes the last fight the previous one. Allocates nothing once
    // its fights have their size.
    const combat::CombatView& blend(const combat::CombatView& latest, StepPhase phase);

private:
    combat::CombatView previous_, latest_, shown_;
    std::uint64_t step_ = 0;
    bool has_latest_ = false, has_previous_ = false;
};

// The angle from `a` toward `b` by the shorter way round, `t` of the way (radians).
double blend_angle(double a, double b, double t);

}  // namespace client
