#pragma once

#include <string_view>

#include "platform/engine/world.h"

// What a script does to the fight that no player's hands could: hits dealt
// outright, and a walk into a trigger volume without the walk. They go
// through the same routines a shot and a step go through (the enemy's damage,
// the engine's trigger entry), so the game hears them as it hears play.
namespace commando::driver {

// One lethal hit, through its damage routine, to the first living enemy that
// is active in the hierarchy; false when none is left.
bool kill_one_enemy(engine::World& world);
// A hit on an enemy that is already dead; false when there is none.
bool hit_dead_enemy(engine::World& world);
// The player walks into the nearest active trigger volume with that tag
// (ties keep the first in scene order); the entry arrives at the next
// physics step. False when there is no player or no such volume.
bool enter_nearest_trigger(engine::World& world, std::string_view tag);

}  // namespace commando::driver
