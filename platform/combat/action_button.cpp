#include "platform/combat/action_button.h"

#include "platform/engine/world.h"

namespace combat {

namespace {
constexpr std::string_view kLetGo = "let go";
}

void ActionButton::press() {
    hold();
    let_go();
}

void ActionButton::hold() {
    if (action.empty()) return;
    stop_sequences(kLetGo);
    world().input().press_key(action);
    held_ = true;
    held_at_frame_ = world().frame_count();
}

void ActionButton::let_go() {
    if (!held_) return;
    if (world().frame_count() > held_at_frame_) return release();
    // Pressed since the last frame: the next one must still see it down.
    // The sequence resumes after that frame's updates, the body's among them.
    start_sequence(kLetGo, let_go_after_a_frame());
}

engine::Sequence ActionButton::let_go_after_a_frame() {
    co_await engine::next_frame();
    release();
}

void ActionButton::release() {
    if (!held_) return;
    world().input().release_key(action);
    held_ = false;
}

void ActionButton::on_disable() {
    // Hidden with the gameplay buttons: nothing stays pressed behind them.
    stop_sequences(kLetGo);
    release();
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
