#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <vector>

#include "platform/client/canvas_frame.h"
#include "platform/client/canvas_layout.h"
#include "platform/client/key_bindings.h"

namespace combat {
class ActionButton;
}
namespace engine {
class World;
}

namespace client {

// The player's hands: SDL's keyboard, mouse, touch and game controller
// events turned into what the game already understands. A press on a
// scene button is Button::click(), the same call the driver's click makes;
// a press on a stand-in's screen is that stand-in's control-face answer;
// everything else becomes the kit's input actions on engine::Input (held
// keys, and the look axes in degrees per game frame).
class InputRouter {
public:
    // What the window should do about the pointer after an event.
    struct Wants {
        bool capture_pointer = false;
        bool release_pointer = false;
        bool toggle_fullscreen = false;
        bool reload_map = false;  // F5: the level's map was edited
    };

    // `frame` is the canvas as last drawn (its hit regions), `viewport`
    // where it sits in the window, `playing` whether a level is being played.
    Wants handle(const SDL_Event& event, engine::World& world, const CanvasFrame& frame, const Viewport& viewport,
                 bool playing, bool captured);
    // Before each game frame: the look turned since the last one, and the
    // game controller's sticks, as the kit's actions.
    void before_step(engine::World& world, double step_seconds);
    // The pointer as the next frame description should show it.
    const PointerState& pointer() const { return pointer_; }
    // Lets go of every held action (the window lost focus, or the pointer
    // was released): nothing stays pressed while the player is away.
    void release_all(engine::World& world);

    // The game's own pause: the button it names, when one is shown.
    static bool press_pause(engine::World& world);

private:
    void key(const SDL_KeyboardEvent& e, engine::World& world, bool playing, Wants& wants);
    void pointer_down(double x, double y, engine::World& world, const CanvasFrame& frame, bool playing, Wants& wants);
    void pointer_up(double x, double y, engine::World& world, const CanvasFrame& frame);
    void pointer_move(double x, double y);
    void controller_button(const SDL_ControllerButtonEvent& e, engine::World& world, bool down);
    void hold(engine::World& world, std::string_view action, bool down);

    KeyBindings bindings_;
    PointerState pointer_;
    HitRegion::Action pressed_action_ = HitRegion::Action::Button;
    bool trigger_held_ = false;
    engine::Ref<combat::ActionButton> held_kit_button_;  // Fire, while the finger stays on it
    engine::Ref<engine::GameObject> dragged_slider_;
    engine::Rect dragged_slider_rect_;
    double look_x_ = 0, look_y_ = 0;  // degrees since the last game frame
    bool touch_looking_ = false;
    std::vector<SDL_GameController*> controllers_;
    bool stick_held_[4] = {};  // forward, back, left, right from the left stick
};

}  // namespace client
