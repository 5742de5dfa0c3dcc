#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace client {

// The keys the game listens to, whatever the back end calls them.
enum class Key : std::uint8_t {
    None, W, A, S, D, Up, Down, Left, Right, Shift, R, G, H, Space, Escape, F11, F5, F12
};

// The name the key bindings know a key by (SDL's names), or empty.
constexpr std::string_view key_name_of(Key k) {
    constexpr std::string_view kNames[] = {"",      "W",     "A", "S", "D", "Up",  "Down",   "Left", "Right",
                                           "Left Shift", "R", "G", "H", "Space", "Escape", "F11",  "F5",
                                           "F12"};
    return kNames[static_cast<std::size_t>(k)];
}

// A game controller's buttons in the standard layout both back ends report.
enum class PadButton : std::uint8_t { None, A, B, X, Y, LeftShoulder, RightShoulder, LeftStick, Start, DpadUp };

// One game controller as it is now: sticks from -1 to 1 (down and right
// positive), the right trigger from 0 to 1.
struct PadState {
    double left_x = 0, left_y = 0, right_x = 0, right_y = 0;
    double right_trigger = 0;
};

// One thing the player's hands did, as a back end reports it. Positions are
// in window points (the units the back end measures its window in, CSS
// pixels in a browser), origin at the top left.
struct InputEvent {
    enum class Type : std::uint8_t {
        KeyDown,
        KeyUp,
        MouseDown,   // the primary button, at x, y
        MouseUp,
        MouseMove,   // the free pointer, at x, y
        MouseLook,   // the captured pointer moved by dx, dy
        TouchDown,   // finger at x, y
        TouchMove,
        TouchUp,     // also a touch the system cancelled
        PadDown,
        PadUp,
        FocusLost,   // the window left the foreground: a hidden tab, a locked phone
        Quit,
    };
    Type type = Type::KeyDown;
    Key key = Key::None;
    // The back end's own name of the key pressed, as the player's key
    // bindings name keys ("W", "Space", "Left Shift"); empty where the back
    // end has none, and then the name of `key` stands for it.
    std::string key_name;
    bool repeat = false;  // a key held long enough to repeat
    PadButton pad = PadButton::None;
    std::int64_t finger = 0;
    double x = 0, y = 0;
    double dx = 0, dy = 0;
    // When it happened, in seconds on the back end's clock (now_seconds());
    // negative where the back end cannot tell.
    double time = -1;

    static InputEvent of(Type type) {
        InputEvent e;
        e.type = type;
        return e;
    }
    static InputEvent key_event(Key k, bool down, bool repeat = false, std::string name = {}) {
        InputEvent e;
        e.key_name = std::move(name);
        e.type = down ? Type::KeyDown : Type::KeyUp;
        e.key = k;
        e.repeat = repeat;
        return e;
    }
    static InputEvent at(Type type, double x, double y, std::int64_t finger = 0) {
        InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.finger = finger;
        return e;
    }
};

}  // namespace client
