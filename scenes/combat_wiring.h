#pragma once

#include "platform/combat/combat_kit.h"
#include "platform/engine/world.h"

namespace commando {

// Gives the combat kit the game's hooks: deaths to the level flow, the
// gameplay buttons and use hint to the gameplay UI, the fade template and
// its two fades, the gun chosen in the menu and its ownership, the stored
// grenade count, and the two HUD text channels. Each hook does nothing
// while the controller it reaches is not registered.
void wire_combat_hooks(combat::CombatKit& kit, engine::World& world);

// A combat kit for this launch, attached to the world and wired.
combat::CombatKit& attach_combat_kit(engine::World& world, combat::CombatStart start = combat::CombatStart::WhenPlayed);

}  // namespace commando
