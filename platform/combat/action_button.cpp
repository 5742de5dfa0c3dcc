/*
 * Turns an on-screen button's press, hold and release into key events on the world's Input for one
 * named action. A single flag, set when the key goes down, links them, so a release with no hold
 * before it does nothing.
 */
#include "platform/combat/action_button.h"

#include "platform/engine/world.h"

namespace combat {

void ActionButton::press() {
    hold();
    let_go();
}

void ActionButton::hold() {
    if (action.empty()) return;
    world().input().press_key(action);
    held_ = true;
}

void ActionButton::let_go() {
    // Without this check, hiding an untouched button would release a key it never pressed.
    if (!held_) return;
    world().input().release_key(action);
    held_ = false;
}

void ActionButton::on_disable() {
    // Hidden with the gameplay buttons: nothing stays pressed behind them.
    let_go();
}

const engine::ClassInfo& ActionButton::reflect() {
    static const engine::ClassInfo info = engine::ClassBuilder<ActionButton>("ActionButton")
                                              .handler("press", &ActionButton::press)
                                              .field("action", &ActionButton::action)
                                              .field("acts_while_held", &ActionButton::acts_while_held)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(ActionButton)

}  // namespace combat
