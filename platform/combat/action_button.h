#pragma once

#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"

namespace combat {

// The kit's touch control behind an on-screen button: it drives the
// player's body through one of the kit's input actions, exactly as a key
// does. A Button bound to "press" taps the action: a press the next frame
// sees even though it is already let go, so that a press-once action
// (Grenade) acts once and Fire pulls the trigger once. For a button that acts while held (Fire), a client that sees a
// finger go down on it and come up again calls hold() and let_go() instead,
// so that it keeps firing for as long as the finger stays.
class ActionButton : public engine::Behaviour {
public:
    std::string action;  // one of combat::actions
    bool acts_while_held = false;

    void press();
    void hold();
    // The press still counts for the next frame, however quick the tap.
    void let_go();
    bool held() const { return held_; }

    void on_disable() override;

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    bool held_ = false;
};

}  // namespace combat
