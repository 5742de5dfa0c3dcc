/*
 * Turns a button press into a call of a handler by name: click applies the checks a player's press
 * must pass, then invoke calls the bound target through its class info.
 */
#include "platform/engine/widgets.h"

#include "platform/engine/modal_panel.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace engine {

void Button::bind(Behaviour& target, std::string handler, std::optional<int> argument) {
    target_ = Ref<Behaviour>(&target);
    handler_ = std::move(handler);
    argument_ = argument;
}

bool Button::invoke() const {
    Behaviour* target = target_.get();
    // Without a target or handler name this is a quiet false; a target without class info throws
    // instead.
    if (!target || handler_.empty()) return false;
    const ClassInfo* info = target->class_info();
    if (!info) throw ReflectionError("button target exposes no handlers");
    info->invoke(*target, handler_, argument_);
    return true;
}

bool Button::click() const {
    if (!clickable) return false;
    const GameObject& o = game_object();
    if (!o.live() || !o.active_in_hierarchy()) return false;
    // A modal panel over it takes the press.
    if (covering_panel(world(), o)) return false;
    Input& input = o.world().input();
    // Recorded before the handler runs, so a press that finds no binding is recorded too.
    if (InputRecorder* recorder = input.recorder()) recorder->click(o);
    // The click stands for whatever its handler does to the input.
    const Input::Unheard unheard(input);
    return invoke();
}

}  // namespace engine
