#pragma once

#include "platform/client/canvas_frame.h"
#include "platform/client/world_frame.h"
#include "platform/combat/combat_view.h"
#include "platform/combat/surroundings.h"

namespace client {

// The fight's own HUD on the canvas, drawn from the kit's state under the
// scene's UI: the radar (the player's facing, the enemies once sensed, the
// objective, the pick-ups), the objective's marker (over it while in view,
// at the screen's edge while it is off screen), the hit and kill markers, the arc toward whoever
// hit the player, and "Reloading" under the crosshair, where the eyes are.
struct HudState {
    combat::Surroundings around;
    combat::PlayerView player;
    double field_of_view = kFieldOfViewDegrees;  // the 3D view's, vertical, in degrees: the player's setting
    double reach_left = 0;  // how far the screen shows past the canvas's left edge (canvas units)
};

// The radar's disc on the canvas and how far it reaches: kRadarRange metres
// at kRadarReach pixels from its centre, inside its bezel; what lies farther
// (an enemy, the objective) is held in the bezel, kRadarRim pixels out.
inline constexpr engine::Rect kRadarRect{35, 140, 170, 170};
inline constexpr double kRadarRange = 40;
inline constexpr double kRadarReach = 61;
inline constexpr double kRadarRim = 73;

HudState read_hud(engine::World& world);
// Nothing without a living player in a level.
void describe_hud(const HudState& hud, CanvasFrame& frame);

}  // namespace client
