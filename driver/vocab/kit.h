#pragma once

namespace commando::driver {

class DriverExtensions;

// The combat kit's words for scenarios: `kit ...` plays the kit through its
// control face (hits, the player's damage, grenades, trigger volumes, the
// crosshair, the restart command); `expect kit ...` reads the player's
// weapon slot, grenades in hand and hit points. No command runs a frame:
// hits land at once, while a trigger entry and a thrown grenade take effect
// in the frames that the script runs next.
void register_kit_commands(DriverExtensions& extensions);

}  // namespace commando::driver
