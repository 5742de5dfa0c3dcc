/*
 * Turns device events into button clicks, held actions and look axes on the world's input, and
 * tells the window what to do through Wants. handle takes events as they arrive and passes key and
 * button changes on at once, while mouse look adds up in look_x_ and look_y_. before_step, called
 * ahead of each game step, adds the sticks and the finger's look, then hands the sum over and
 * clears it. release_all forgets what is held and any look still waiting.
 */
#include "platform/client/input_router.h"

#include <cmath>
#include <string>

#include "platform/combat/actions.h"
#include "platform/combat/sights.h"
#include "platform/engine/play_state.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/services/player_settings.h"

namespace client {

namespace {

namespace actions = combat::actions;

using engine::kBackKey;
// At sensitivity 1, a dx of 100 turns the look 15 degrees.
constexpr double kMouseDegreesPerPixel = 0.15;
// At full tilt, a step of 1/60 second turns 2.5 degrees.
constexpr double kStickDegreesPerSecond = 150;
constexpr double kStickDeadZone = 0.25;
constexpr double kTriggerDown = 0.37;
// What the aim assist keeps of a finger's look while an enemy is in the sights.
constexpr double kAimAssistSlowdown = 0.4;

// The kit's held action for a key, or empty.
std::string_view action_of(Key key) {
    // These fixed keys serve only a world without the settings service; otherwise KeyBindings
    // decides.
    switch (key) {
        case Key::W: case Key::Up: return actions::kForward;
        case Key::S: case Key::Down: return actions::kBack;
        case Key::A: case Key::Left: return actions::kLeft;
        case Key::D: case Key::Right: return actions::kRight;
        case Key::Shift: return actions::kRun;
        case Key::R: return actions::kReload;
        case Key::G: return actions::kGrenade;
        case Key::H: return actions::kHeal;
        case Key::Space: return actions::kFire;
        default: return {};
    }
}

// Start and B are absent because pad_button handles them before it asks here.
std::string_view action_of(PadButton button) {
    switch (button) {
        case PadButton::X: return actions::kReload;
        case PadButton::Y: return actions::kHeal;
        case PadButton::LeftShoulder: return actions::kGrenade;
        case PadButton::RightShoulder: return actions::kFire;
        case PadButton::LeftStick: return actions::kRun;
        case PadButton::DpadUp: return actions::kSwitchWeapon;
        default: return {};
    }
}


// Values past the zone are not rescaled: 0.24 becomes 0 while 0.25 stays 0.25.
double dead_zoned(double v) { return std::abs(v) < kStickDeadZone ? 0.0 : v; }

}  // namespace

// False when no pause button is shown or its click is refused; callers then treat the press as the
// back key.
bool InputRouter::press_pause(engine::World& world) {
    const engine::Button* button = engine::pause_button(world);
    return button && button->click();
}

void InputRouter::hold(engine::World& world, std::string_view action, bool down) {
    if (down) world.input().press_key(std::string(action));
    else world.input().release_key(action);
}

InputRouter::Wants InputRouter::handle(const InputEvent& e, engine::World& world, const CanvasFrame& frame,
                                       const Viewport& vp, bool playing, bool captured) {
    using Type = InputEvent::Type;
    Wants wants;
    // Only positions are converted to the canvas. dx and dy stay as reported, since they become
    // degrees.
    const double x = vp.canvas_x(e.x), y = vp.canvas_y(e.y);
    switch (e.type) {
        case Type::KeyDown:
        case Type::KeyUp: key(e, world, playing, wants); break;
        case Type::MouseLook:
            if (!captured) break;
            {
                const services::PlayerSettings& s = services::settings_of(world);
                look_x_ += e.dx * kMouseDegreesPerPixel * s.mouse_sensitivity;
                // dy grows downwards and look_y_ upwards, hence the subtraction: a dy of -20 at
                // sensitivity 1 adds 3 degrees, or takes 3 away with invert_y.
                look_y_ -= e.dy * kMouseDegreesPerPixel * s.mouse_sensitivity * (s.invert_y ? -1 : 1);
            }
            break;
        case Type::MouseMove:
            // A captured pointer has no position to show, so only MouseLook counts then, and only
            // MouseMove otherwise.
            if (captured) break;
            pointer_.x = x;
            pointer_.y = y;
            mouse_.move(x);
            break;
        case Type::MouseDown:
            // While captured, the button fires and never reaches the canvas buttons.
            if (captured) {
                hold(world, actions::kFire, true);
                break;
            }
            pointer_ = {x, y, true, {}};
            // A click on the 3D view while playing takes the pointer for looking.
            if (!mouse_.down(x, y, world, frame) && playing && !frame.modal) wants.capture_pointer = true;
            break;
        case Type::MouseUp:
            if (captured) {
                hold(world, actions::kFire, false);
                break;
            }
            pointer_ = {x, y, false, {}};
            mouse_.up(x, y, world, frame);
            break;
        case Type::TouchDown:
            // One touch is enough to set this, and nothing here clears it again.
            if (auto* s = world.service<services::PlayerSettingsService>()) s->touch_screen = true;
            touch_.down(e.finger, x, y, world, frame, playing);
            break;
        case Type::TouchMove: touch_.move(e.finger, x, y, world); break;
        case Type::TouchUp: touch_.up(e.finger, x, y, world, frame); break;
        case Type::PadDown:
        case Type::PadUp: pad_button(e.pad, world, e.type == Type::PadDown); break;
        // Nothing is let go here; that takes a separate call to release_all.
        case Type::FocusLost:
        case Type::Quit: break;
    }
    return wants;
}

// The order of the tests matters. A waiting Settings panel takes a fresh press ahead of
// everything, so that Escape cancels the wait instead of pausing; the window's own keys come next,
// and the player's bindings last.
void InputRouter::key(const InputEvent& e, engine::World& world, bool playing, Wants& wants) {
    const bool down = e.type == InputEvent::Type::KeyDown;
    const std::string_view name = e.key_name.empty() ? key_name_of(e.key) : std::string_view(e.key_name);
    // The Settings panel waits for an action's new key: this press is it.
    if (auto* s = world.service<services::PlayerSettingsService>();
        s && down && !e.repeat && !name.empty() && KeyBindings::take_waiting_key(*s, name))
        return;
    // Press and release both end here, so the key never reaches the bindings. F5 and F12 work the
    // same way.
    if (e.key == Key::F11) {
        if (down && !e.repeat) wants.toggle_fullscreen = true;
        return;
    }
    if (e.key == Key::F5) {
        if (down && !e.repeat) wants.reload_map = true;
        return;
    }
    if (e.key == Key::F12) {
        if (down && !e.repeat) wants.screenshot = true;
        return;
    }
    if (e.key == Key::Escape) {
        // In a level the back key pauses, through the scene's pause button;
        // elsewhere it is the engine's back key.
        if (down && !e.repeat && playing && press_pause(world)) {
            wants.release_pointer = true;
            return;
        }
        // Reached when no level is being played or the pause button did not take the press, and
        // for each release.
        hold(world, kBackKey, down);
        return;
    }
    // The action is already held from the first press.
    if (e.repeat) return;
    // The player's keys from the settings; without them, the default keys.
    const auto* s = world.service<services::PlayerSettingsService>();
    const std::string_view action = s ? bindings_.action_of(name, *s) : action_of(e.key);
    if (!action.empty()) hold(world, action, down);
}

void InputRouter::pad_button(PadButton button, engine::World& world, bool down) {
    // Start pauses a level, as Escape does; elsewhere it is the back key, as B is.
    if (button == PadButton::Start && down && press_pause(world)) return;
    if (button == PadButton::Start || button == PadButton::B) {
        hold(world, kBackKey, down);
        return;
    }
    if (const std::string_view action = action_of(button); !action.empty()) hold(world, action, down);
}

// The position is the mouse's, but pressed is true when any of the three sources is down: the last
// mouse event, the canvas press or a finger.
PointerState InputRouter::pointer() const {
    PointerState p = pointer_;
    if (!p.pressed) p.pressed = mouse_.pressed();
    if (!p.pressed) p.pressed = touch_.pressed();
    return p;
}

void InputRouter::before_step(engine::World& world, double step_seconds, std::span<const PadState> pads) {
    for (const PadState& pad : pads) {
        const double lx = dead_zoned(pad.left_x), ly = dead_zoned(pad.left_y);
        // Up is negative, so left_y -0.8 with left_x 0.1 holds forward alone; 0.1 lies in the dead
        // zone.
        const bool held[4] = {ly < 0, ly > 0, lx < 0, lx > 0};
        const std::string_view names[4] = {actions::kForward, actions::kBack, actions::kLeft, actions::kRight};
        // Only a change is sent on. A stick at rest therefore does not release, step after step,
        // an action held on the keyboard.
        for (int k = 0; k < 4; ++k)
            if (held[k] != stick_held_[k]) {
                hold(world, names[k], held[k]);
                stick_held_[k] = held[k];
            }
        // A stick gives a speed, so it is multiplied by the step's length; the mouse gives a
        // distance and is not.
        look_x_ += dead_zoned(pad.right_x) * kStickDegreesPerSecond * step_seconds;
        look_y_ -= dead_zoned(pad.right_y) * kStickDegreesPerSecond * step_seconds * (services::settings_of(world).invert_y ? -1 : 1);
        const bool trigger = pad.right_trigger > kTriggerDown;
        // Sent on a change only, like the stick, so an idle trigger does not stop fire held by
        // another device.
        if (trigger != trigger_held_) {
            hold(world, actions::kFire, trigger);
            trigger_held_ = trigger;
        }
    }
    // A finger's look slows over an enemy, so that a thumb stops on it.
    double touch_x = 0, touch_y = 0;
    touch_.take_look(touch_x, touch_y);
    // The sights are tested last, so that search runs only when a finger has turned the look and
    // the assist is on.
    if ((touch_x != 0 || touch_y != 0) && services::settings_of(world).aim_assist && combat::enemy_in_sights(world)) {
        // With the assist, a turn of 10 degrees becomes 4. Mouse and stick look are added apart
        // from this and keep their full speed.
        touch_x *= kAimAssistSlowdown;
        touch_y *= kAimAssistSlowdown;
    }
    look_x_ += touch_x;
    look_y_ += touch_y;
    if (look_x_ != 0) world.input().set_axis(std::string(actions::kLookX), look_x_);
    if (look_y_ != 0) world.input().set_axis(std::string(actions::kLookY), look_y_);
    // Cleared after handing over, so that each turn counts in one step only.
    look_x_ = look_y_ = 0;
}

// Actions are released by name, whichever device pressed them.
void InputRouter::release_all(engine::World& world) {
    mouse_.cancel();  // the finger coming up later clicks nothing
    touch_.release_all(world);
    for (const std::string_view a : actions::kKeys) world.input().release_key(a);
    world.input().release_key(kBackKey);
    // With the flags cleared, a stick still pushed over counts as a change at the next before_step
    // and presses its action again.
    for (bool& h : stick_held_) h = false;
    trigger_held_ = false;
    // Look gathered but not yet handed over is dropped, so the view does not jump on return.
    look_x_ = look_y_ = 0;
}

}  // namespace client
