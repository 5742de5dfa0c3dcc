#pragma once

#include "platform/engine/behaviour.h"

namespace combat {

// The built-in player: plays the level through the same input actions as a
// person's hands (added to the player object by CombatKit::set_autoplay).
class AutoPlayer : public engine::Behaviour {
public:
    void fixed_update() override;
    void on_disable() override;
};

}  // namespace combat
