#pragma once

#include <span>

#include "platform/client/canvas_frame.h"
#include "platform/client/canvas_layout.h"
#include "platform/client/canvas_press.h"
#include "platform/client/input_event.h"
#include "platform/client/key_bindings.h"
#include "platform/client/touch_controller.h"

namespace engine {
class World;
}

namespace client {

// The player's hands: keyboard, mouse, touch and game controller events
// from either back end turned into what the game already understands. A
// press on a scene button is Button::click(), the same call the driver's
// click makes; a press on a stand-in's screen is that stand-in's
// control-face answer; everything else becomes the kit's input actions on
// engine::Input (held keys, and the look axes in degrees per game frame).
class InputRouter {
public:
    // What the window should do about the pointer after an event.
    struct Wants {
        bool capture_pointer = false;
        bool release_pointer = false;
        bool toggle_fullscreen = false;
        bool reload_map = false;  // F5: the level's map was edited
        bool screenshot = false;  // F12: the picture as it is now, into the player's pictures
    };

    // `frame` is the canvas as last drawn (its hit regions), `viewport`
    // where it sits in the window's points, `playing` whether a level is
    // being played, `captured` whether the pointer is held for looking.
    Wants handle(const InputEvent& event, engine::World& world, const CanvasFrame& frame, const Viewport& viewport,
                 bool playing, bool captured);
    // Before each game frame: the look turned since the last one, and the
    // game controllers' sticks, as the kit's actions.
    void before_step(engine::World& world, double step_seconds, std::span<const PadState> pads = {});
    // The pointer as the next frame description should show it.
    PointerState pointer() const;
    TouchStick touch_stick() const { return touch_.stick(); }
    // Lets go of every held action (the window lost focus, or the pointer
    // was released): nothing stays pressed while the player is away.
    void release_all(engine::World& world);

    // The game's own pause: the button it names, when one is shown.
    static bool press_pause(engine::World& world);

private:
    void key(const InputEvent& e, engine::World& world, bool playing, Wants& wants);
    void pad_button(PadButton button, engine::World& world, bool down);
    void hold(engine::World& world, std::string_view action, bool down);

    KeyBindings bindings_;
    PointerState pointer_;
    CanvasPress mouse_;
    TouchController touch_;
    bool trigger_held_ = false;
    double look_x_ = 0, look_y_ = 0;  // degrees since the last game frame
    bool stick_held_[4] = {};         // forward, back, left, right from the left stick
};

}  // namespace client
