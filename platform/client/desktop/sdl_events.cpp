/*
 * Turns one SDL event into at most one input event for the game. from_sdl branches on the event's
 * type, and keyboard and controller events first pass through a lookup that maps SDL's codes to
 * the game's own. An empty result means the event is dropped. Nothing is stored between calls;
 * besides its arguments, the conversion depends only on SDL's current relative mouse mode.
 */
#include "platform/client/desktop/sdl_events.h"

namespace client {

namespace {

// Scancodes name a key's physical place, not its letter, so the W, A, S and D positions stay
// together on any keyboard layout.
Key key_of(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_A: return Key::A;
        case SDL_SCANCODE_S: return Key::S;
        case SDL_SCANCODE_D: return Key::D;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        // Both Shift keys become one Key, yet from_sdl still passes their separate SDL names
        // along.
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return Key::Shift;
        case SDL_SCANCODE_R: return Key::R;
        case SDL_SCANCODE_G: return Key::G;
        case SDL_SCANCODE_H: return Key::H;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_F11: return Key::F11;
        case SDL_SCANCODE_F5: return Key::F5;
        case SDL_SCANCODE_F12: return Key::F12;
        default: return Key::None;
    }
}

// Buttons not listed become None, which makes from_sdl drop the event.
PadButton pad_of(Uint8 button) {
    switch (static_cast<SDL_GameControllerButton>(button)) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        default: return PadButton::None;
    }
}

}  // namespace

std::optional<InputEvent> from_sdl(const SDL_Event& e, int window_w, int window_h) {
    using Type = InputEvent::Type;
    switch (e.type) {
        case SDL_QUIT: return InputEvent::of(Type::Quit);
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return InputEvent::of(Type::FocusLost);
            return std::nullopt;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Every key counts: the player may bind any of them.
            const std::string name = SDL_GetScancodeName(e.key.keysym.scancode);
            const Key k = key_of(e.key.keysym.scancode);
            // SDL gives an empty name, not null, for a scancode it cannot name. Tab, for example,
            // has no Key here but still goes through as Key::None with its name.
            if (k == Key::None && name.empty()) return std::nullopt;
            return InputEvent::key_event(k, e.type == SDL_KEYDOWN, e.key.repeat != 0, name);
        }
        case SDL_MOUSEMOTION: {
            InputEvent m = InputEvent::at(Type::MouseMove, e.motion.x, e.motion.y);
            m.dx = e.motion.xrel;
            m.dy = e.motion.yrel;
            // In relative mode the cursor is hidden and only the movement matters, so the same
            // event becomes a look. The mode is read at conversion, not when the motion happened.
            if (SDL_GetRelativeMouseMode()) m.type = Type::MouseLook;
            return m;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            return InputEvent::at(e.type == SDL_MOUSEBUTTONDOWN ? Type::MouseDown : Type::MouseUp, e.button.x,
                                  e.button.y);
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const Type t = e.type == SDL_FINGERDOWN ? Type::TouchDown
                           : e.type == SDL_FINGERUP ? Type::TouchUp
                                                    : Type::TouchMove;
            // A touch at 0.25, 0.5 in an 800 by 600 window comes out at 200, 300. The finger's id
            // tells simultaneous touches apart.
            return InputEvent::at(t, e.tfinger.x * window_w, e.tfinger.y * window_h, e.tfinger.fingerId);
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const PadButton b = pad_of(e.cbutton.button);
            if (b == PadButton::None) return std::nullopt;
            InputEvent p = InputEvent::of(e.type == SDL_CONTROLLERBUTTONDOWN ? Type::PadDown : Type::PadUp);
            p.pad = b;
            return p;
        }
        default: return std::nullopt;
    }
}

}  // namespace client
