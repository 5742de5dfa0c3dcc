/*
 * Turns SDL events and controller state into named actions, look movement and presses on the
 * canvas. Events are handled as they arrive; what concerns the window itself, such as pointer
 * capture, is returned as a wish for the caller to carry out. Look movement from mouse, touch and
 * sticks adds up in one pair of sums, which is handed to the game and cleared before each step. A
 * press is remembered when it lands and settled when it is lifted, so the down and up handlers
 * must see the same sequence. Losing focus or capture lets go of everything held.
 */
#include "platform/client/input_router.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/client/canvas_style.h"
#include "platform/combat/action_button.h"
#include "platform/combat/actions.h"
#include "platform/engine/play_state.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "platform/services/player_settings.h"
#include "platform/services/purchasing.h"
#include "platform/services/video_network.h"
#include "platform/services/video_network_control.h"

namespace client {

namespace {

namespace actions = combat::actions;

using engine::kBackKey;
// Applied to distance moved: 100 pixels at sensitivity 1 add 15 degrees.
constexpr double kMouseDegreesPerPixel = 0.15;
constexpr double kTouchDegreesPerPixel = 0.25;
constexpr double kStickDegreesPerSecond = 150;
constexpr double kStickDeadZone = 0.25;
// Roughly 37% of the trigger's travel.
constexpr int kTriggerDown = 12000;  // of 32767

// Start and B are missing because controller_button deals with them first; an empty result means
// the button does nothing.
std::string_view action_of(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_X: return actions::kReload;
        case SDL_CONTROLLER_BUTTON_Y: return actions::kHeal;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return actions::kGrenade;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return actions::kFire;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return actions::kRun;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return actions::kSwitchWeapon;
        default: return {};
    }
}

// The player's settings, or the defaults where the launch has none.
const services::PlayerSettings& settings_of(const engine::World& world) {
    // Static, because a reference to it is returned and must outlive the call.
    static const services::PlayerSettings kDefaults;
    const auto* s = world.service<services::PlayerSettingsService>();
    return s ? s->settings : kDefaults;
}

double stick(SDL_GameController* c, SDL_GameControllerAxis axis) {
    const double v = SDL_GameControllerGetAxis(c, axis) / 32767.0;
    // Values outside the dead zone are not rescaled, so the output jumps from 0 to about 0.25 as
    // the stick leaves it.
    return std::abs(v) < kStickDeadZone ? 0.0 : v;
}

// The answer a press on a stand-in's own screen gives through its control face.
void answer_stand_in(engine::World& world, HitRegion::Action action) {
    switch (action) {
        case HitRegion::Action::CloseAd:
            if (auto* sdk = world.service<services::AdSdk>()) sdk->control().close_ad_on_screen();
            break;
        case HitRegion::Action::CloseVideo:
            if (auto* network = world.service<services::VideoNetwork>())
                network->control().result(services::ShowResult::Skipped);
            break;
        case HitRegion::Action::ConfirmPurchase:
            if (auto* store = world.service<services::PurchasingService>()) store->answer_purchase();
            break;
        case HitRegion::Action::CancelPurchase:
            if (auto* store = world.service<services::PurchasingService>())
                store->fail_purchase(services::PurchaseFailureReason::UserCancelled);
            break;
        case HitRegion::Action::Button:
        // pointer_down and pointer_up deal with these two before this function is reached.
        case HitRegion::Action::Slider: break;
    }
}

void set_slider(engine::GameObject& o, engine::Rect r, double x) {
    auto* slider = o.get_component<engine::Slider>();
    if (!slider || r.w <= 0) return;
    // The track is inset by half the height at each end. For x = 100, w = 220, h = 20 it runs from
    // 110 for 200 pixels, so a press at 160 gives t = 0.25, or 2.5 on a slider from 0 to 10.
    // Presses beyond the ends clamp to the minimum or maximum.
    const double inner_x = r.x + r.h * 0.5, inner_w = r.w - r.h;
    const double t = std::clamp((x - inner_x) / std::max(1.0, inner_w), 0.0, 1.0);
    slider->set_value(slider->min_value + t * (slider->max_value - slider->min_value));
}

}  // namespace

// False when the scene has no pause button or its click reports false; the callers then treat the
// key as the back key.
bool InputRouter::press_pause(engine::World& world) {
    const engine::Button* button = engine::pause_button(world);
    return button && button->click();
}

void InputRouter::hold(engine::World& world, std::string_view action, bool down) {
    if (down) world.input().press_key(std::string(action));
    else world.input().release_key(action);
}

// The viewport must be in window points, as SDL's mouse positions are. While the pointer is
// captured, motion turns the view and the left button fires; otherwise both act on the canvas.
InputRouter::Wants InputRouter::handle(const SDL_Event& e, engine::World& world, const CanvasFrame& frame,
                                       const Viewport& vp, bool playing, bool captured) {
    Wants wants;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: key(e.key, world, playing, wants); break;
        case SDL_MOUSEMOTION:
            if (captured) {
                const services::PlayerSettings& s = settings_of(world);
                look_x_ += e.motion.xrel * kMouseDegreesPerPixel * s.mouse_sensitivity;
                // SDL's y grows downward, so it is subtracted: moving up 10 pixels at sensitivity
                // 1 adds 1.5, or takes 1.5 away when inverted.
                look_y_ -= e.motion.yrel * kMouseDegreesPerPixel * s.mouse_sensitivity * (s.invert_y ? -1 : 1);
            } else {
                pointer_move(vp.canvas_x(e.motion.x), vp.canvas_y(e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (captured) hold(world, actions::kFire, true);
            else pointer_down(vp.canvas_x(e.button.x), vp.canvas_y(e.button.y), world, frame, playing, wants);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (captured) hold(world, actions::kFire, false);
            else pointer_up(vp.canvas_x(e.button.x), vp.canvas_y(e.button.y), world, frame);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // SDL gives finger positions as shares of the window, so they are scaled to points
            // first: 0.5 of 1280 is 640.
            int w = 0, h = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GetWindowSize(window, &w, &h);
            const double x = vp.canvas_x(e.tfinger.x * w), y = vp.canvas_y(e.tfinger.y * h);
            if (e.type == SDL_FINGERDOWN) {
                // Playing is passed as false so that a finger never asks to capture the mouse
                // pointer.
                pointer_down(x, y, world, frame, false, wants);
                // A touch on the view, not on a button, turns the view as it drags.
                touch_looking_ = playing && !frame.hit_at(x, y);
            } else if (e.type == SDL_FINGERUP) {
                pointer_up(x, y, world, frame);
                touch_looking_ = false;
            } else if (touch_looking_) {
                look_x_ += e.tfinger.dx * w * kTouchDegreesPerPixel;
                look_y_ -= e.tfinger.dy * h * kTouchDegreesPerPixel;
            } else {
                pointer_move(x, y);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For this event, which is a device index, as SDL_GameControllerOpen expects; on
            // removal it is an instance id, hence the different comparison below.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(controllers_, [&](SDL_GameController* c) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
                SDL_GameControllerClose(c);
                return true;
            });
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: controller_button(e.cbutton, world, e.type == SDL_CONTROLLERBUTTONDOWN); break;
        default: break;
    }
    return wants;
}

// The checks run in order of precedence: a key awaited by the settings panel, then the fixed keys
// F11, F5 and Escape, and only then the player's bindings. A key taken by an earlier check never
// reaches a later one.
void InputRouter::key(const SDL_KeyboardEvent& e, engine::World& world, bool playing, Wants& wants) {
    const bool down = e.type == SDL_KEYDOWN;
    // The Settings panel waits for an action's new key: this press is it.
    if (auto* s = world.service<services::PlayerSettingsService>(); s && down && !e.repeat &&
                                                                    KeyBindings::take_waiting_key(*s, e.keysym.scancode))
        return;
    if (e.keysym.scancode == SDL_SCANCODE_F11) {
        if (down && !e.repeat) wants.toggle_fullscreen = true;
        return;
    }
    if (e.keysym.scancode == SDL_SCANCODE_F5) {
        if (down && !e.repeat) wants.reload_map = true;
        return;
    }
    if (e.keysym.scancode == SDL_SCANCODE_ESCAPE) {
        // In a level the back key pauses, through the scene's pause button;
        // elsewhere it is the engine's back key.
        if (down && !e.repeat && playing && press_pause(world)) {
            wants.release_pointer = true;
            return;
        }
        hold(world, kBackKey, down);
        return;
    }
    // Auto-repeat brings no change to an action that is already held.
    if (e.repeat) return;
    const auto* s = world.service<services::PlayerSettingsService>();
    // Bindings are looked up in the player's settings, so without that service no key maps to an
    // action.
    if (!s) return;
    if (const std::string_view action = bindings_.action_of(e.keysym.scancode, *s); !action.empty()) hold(world, action, down);
}

// A Start press that pauses the level ends here and never becomes a back key press.
void InputRouter::controller_button(const SDL_ControllerButtonEvent& e, engine::World& world, bool down) {
    const auto button = static_cast<SDL_GameControllerButton>(e.button);
    // Start pauses a level, as Escape does; elsewhere it is the back key, as B is.
    if (button == SDL_CONTROLLER_BUTTON_START && down && press_pause(world)) return;
    if (button == SDL_CONTROLLER_BUTTON_START || button == SDL_CONTROLLER_BUTTON_B) {
        hold(world, kBackKey, down);
        return;
    }
    if (const std::string_view action = action_of(button); !action.empty()) hold(world, action, down);
}

void InputRouter::pointer_move(double x, double y) {
    pointer_.x = x;
    pointer_.y = y;
    // The rectangle saved at the press is used, so the slider keeps following x even when the
    // pointer strays above or below it.
    if (engine::GameObject* o = dragged_slider_.get()) set_slider(*o, dragged_slider_rect_, x);
}

void InputRouter::pointer_down(double x, double y, engine::World& world, const CanvasFrame& frame, bool playing,
                               Wants& wants) {
    pointer_.x = x;
    pointer_.y = y;
    pointer_.down = true;
    // Drops what an earlier press left behind, so a press on empty space cannot end as a click on
    // the old target.
    pointer_.pressed.reset();
    const HitRegion* hit = frame.hit_at(x, y);
    if (!hit) {
        // A click on the 3D view while playing takes the pointer for looking.
        if (playing && !frame.modal) wants.capture_pointer = true;
        return;
    }
    // A slider reacts at once, jumping to the pressed position, and the drag lasts until
    // pointer_up calls end_drag.
    if (hit->action == HitRegion::Action::Slider) {
        dragged_slider_ = hit->object;
        dragged_slider_rect_ = hit->rect;
        if (engine::GameObject* o = hit->object.get()) {
            set_slider(*o, hit->rect, x);
            world.input().begin_drag(*o);
        }
        return;
    }
    // Object and action are both kept, for pointer_up to compare with what lies under the release.
    pointer_.pressed = hit->object;
    pressed_action_ = hit->action;
    // A kit button that acts while held (Fire) acts from the moment the finger lands.
    if (hit->action != HitRegion::Action::Button) return;
    if (engine::GameObject* o = hit->object.get())
        if (auto* hands = o->get_component<combat::ActionButton>(); hands && hands->acts_while_held) {
            const auto* button = o->get_component<engine::Button>();
            // A button that cannot be clicked cannot be held either.
            if (!button || !button->clickable) return;
            hands->hold();
            // Remembered so that pointer_up or release_all can call let_go to match this hold.
            held_kit_button_ = engine::Ref<combat::ActionButton>(hands);
        }
}

// Settles the press in order: a slider drag ends, a held kit button is let go, and only then can a
// click follow. The first two return early, so neither also clicks.
void InputRouter::pointer_up(double x, double y, engine::World& world, const CanvasFrame& frame) {
    pointer_.x = x;
    pointer_.y = y;
    pointer_.down = false;
    if (dragged_slider_) {
        dragged_slider_.reset();
        world.input().end_drag();
        return;
    }
    world.input().release_pointer();
    if (combat::ActionButton* hands = held_kit_button_.get()) {
        // Held, not clicked: the finger coming up anywhere lets go.
        held_kit_button_.reset();
        pointer_.pressed.reset();
        hands->let_go();
        return;
    }
    const HitRegion* hit = frame.hit_at(x, y);
    // Sliding off one button and lifting over another clicks neither.
    const bool same = hit && hit->action == pressed_action_ && hit->object == pointer_.pressed;
    pointer_.pressed.reset();
    if (!same) return;
    // A press counts where it started and ended on the same thing, as on a phone.
    if (hit->action == HitRegion::Action::Button) {
        if (engine::GameObject* o = hit->object.get())
            if (const auto* button = o->get_component<engine::Button>()) button->click();
        return;
    }
    answer_stand_in(world, hit->action);
}

// Call once per game step. Sticks and triggers are read as they stand now, whereas buttons arrive
// as events through handle.
void InputRouter::before_step(engine::World& world, double step_seconds) {
    for (SDL_GameController* c : controllers_) {
        const double lx = stick(c, SDL_CONTROLLER_AXIS_LEFTX), ly = stick(c, SDL_CONTROLLER_AXIS_LEFTY);
        // A stick pushed forward reads negative y, so ly < 0 means forward.
        const bool held[4] = {ly < 0, ly > 0, lx < 0, lx > 0};
        const std::string_view names[4] = {actions::kForward, actions::kBack, actions::kLeft, actions::kRight};
        // Only changes are passed on. A stick at rest therefore does not release a direction held
        // on the keyboard, and one held over presses its key just once.
        for (int k = 0; k < 4; ++k)
            if (held[k] != stick_held_[k]) {
                hold(world, names[k], held[k]);
                stick_held_[k] = held[k];
            }
        // A stick gives a rate, so it is multiplied by the step's length: fully right for 1/60 s
        // adds 2.5 degrees. Mouse movement is already a distance and needs no such factor.
        look_x_ += stick(c, SDL_CONTROLLER_AXIS_RIGHTX) * kStickDegreesPerSecond * step_seconds;
        look_y_ -= stick(c, SDL_CONTROLLER_AXIS_RIGHTY) * kStickDegreesPerSecond * step_seconds *
                   (settings_of(world).invert_y ? -1 : 1);
        const bool trigger = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerDown;
        // Like the sticks, the trigger acts on change alone, so at rest it does not cut off fire
        // held by another device.
        if (trigger != trigger_held_) {
            hold(world, actions::kFire, trigger);
            trigger_held_ = trigger;
        }
    }
    if (look_x_ != 0) world.input().set_axis(std::string(actions::kLookX), look_x_);
    if (look_y_ != 0) world.input().set_axis(std::string(actions::kLookY), look_y_);
    // Cleared once handed over, so the same movement is not applied again in the next step.
    look_x_ = look_y_ = 0;
}

void InputRouter::release_all(engine::World& world) {
    // let_go must come before the reference is reset below, or the button would stay held.
    if (combat::ActionButton* hands = held_kit_button_.get()) {
        hands->let_go();
        pointer_.pressed.reset();  // the finger coming up later clicks nothing
    }
    held_kit_button_.reset();
    for (const std::string_view a : actions::kKeys) world.input().release_key(a);
    world.input().release_key(kBackKey);
    // Forgetting the stick and trigger state means that one still pushed counts as a change in the
    // next before_step and presses its action again.
    for (bool& h : stick_held_) h = false;
    trigger_held_ = false;
    // Movement not yet handed over is dropped, so the view does not jump when play resumes.
    look_x_ = look_y_ = 0;
}

}  // namespace client
