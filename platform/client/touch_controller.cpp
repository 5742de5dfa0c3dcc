/*
 * Turns finger events into button presses, held move actions and look angles. A landing finger
 * gets one role in down and keeps it until up or release_all erases it. The stick finger's offset
 * becomes held actions through steer, which compares what it wants with held_, while look drags
 * add up until take_look collects them.
 */
#include "platform/client/touch_controller.h"

#include <cmath>
#include <string>
#include <string_view>

#include "platform/combat/actions.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/services/player_settings.h"

namespace client {

namespace {

namespace actions = combat::actions;
// In the order of want and held_ in steer, which share this index.
constexpr std::string_view kStickActions[5] = {actions::kForward, actions::kBack, actions::kLeft, actions::kRight,
                                               actions::kRun};


}  // namespace

void TouchController::down(std::int64_t id, double x, double y, engine::World& world, const CanvasFrame& frame,
                           bool playing) {
    if (fingers_.contains(id)) up(id, x, y, world, frame);  // a lift the system never told us of
    Finger& f = fingers_[id];
    f.x0 = f.x = x;
    f.y0 = f.y = y;
    f.order = ++landed_;
    // Buttons come first, so one on the left half is pressed and makes no stick.
    if (f.press.down(x, y, world, frame)) {
        f.role = Role::Press;
        return;
    }
    // The finger stays in the map with role None, so it neither steers nor looks until it lifts
    // and lands again.
    if (!playing || frame.modal) return;
    const bool left = x < engine::kCanvasWidth / 2;
    // One stick at a time: a second thumb on the left looks instead.
    bool stick_taken = false;
    for (const auto& [other, g] : fingers_) stick_taken |= other != id && g.role == Role::Stick;
    f.role = left && !stick_taken ? Role::Stick : Role::Look;
}

void TouchController::move(std::int64_t id, double x, double y, engine::World& world) {
    const auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Finger& f = it->second;
    if (f.role == Role::Look || (f.role == Role::Press && f.press.holds_kit_button())) {
        const services::PlayerSettings& s = services::settings_of(world);
        // Measured from the last position, so this must run before f.x and f.y change. At
        // sensitivity 1, a drag of 10 units adds 3 degrees.
        look_x_ += (x - f.x) * kLookDegreesPerUnit * s.touch_sensitivity;
        look_y_ -= (y - f.y) * kLookDegreesPerUnit * s.touch_sensitivity * (s.touch_invert_y ? -1 : 1);
    }
    f.x = x;
    f.y = y;
    if (f.role == Role::Press) f.press.move(x);
    if (f.role == Role::Stick) steer(world);
}

void TouchController::up(std::int64_t id, double x, double y, engine::World& world, const CanvasFrame& frame) {
    const auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    // Copied because erase invalidates the iterator, and steer must run after the erase to see the
    // stick gone.
    const Role role = it->second.role;
    if (role == Role::Press) it->second.press.up(x, y, world, frame);
    fingers_.erase(it);
    if (role == Role::Stick) steer(world);
}

void TouchController::release_all(engine::World& world) {
    for (auto& [id, f] : fingers_) f.press.cancel();
    fingers_.clear();
    // With no fingers left steer wants nothing, so it releases whatever held_ still marks.
    steer(world);
    look_x_ = look_y_ = 0;
}

void TouchController::take_look(double& x, double& y) {
    x += look_x_;
    y += look_y_;
    look_x_ = look_y_ = 0;
}

// Holds the kit's move actions the stick's offset calls for, and lets go of
// the rest, so the body moves exactly while the thumb is pushed.
void TouchController::steer(engine::World& world) {
    bool want[5] = {};
    for (const auto& [id, f] : fingers_) {
        if (f.role != Role::Stick) continue;
        const double ox = (f.x - f.x0) / kStickRadius, oy = (f.y - f.y0) / kStickRadius;
        // A thumb 30 right and 60 up gives ox 0.33 and oy -0.67: forward and right, but at
        // distance 0.75 no run.
        want[0] = oy < -kDeadZone;
        want[1] = oy > kDeadZone;
        want[2] = ox < -kDeadZone;
        want[3] = ox > kDeadZone;
        want[4] = std::hypot(ox, oy) >= kRunAt;
    }
    for (int k = 0; k < 5; ++k) {
        // Only changes reach the input, so a steady push presses its key once.
        if (want[k] == held_[k]) continue;
        if (want[k]) world.input().press_key(std::string(kStickActions[k]));
        else world.input().release_key(kStickActions[k]);
        held_[k] = want[k];
    }
}

TouchStick TouchController::stick() const {
    TouchStick s;
    for (const auto& [id, f] : fingers_) {
        if (f.role != Role::Stick) continue;
        s.shown = true;
        s.radius = kStickRadius;
        s.base_x = f.x0;
        s.base_y = f.y0;
        const double ox = f.x - f.x0, oy = f.y - f.y0, d = std::hypot(ox, oy);
        // Keeps the knob on the rim: a drag of (120, 160) is 200 long, so k is 0.45 and the knob
        // sits at (54, 72).
        const double k = d > kStickRadius ? kStickRadius / d : 1.0;
        s.knob_x = f.x0 + ox * k;
        s.knob_y = f.y0 + oy * k;
        s.running = d >= kRunAt * kStickRadius;
    }
    return s;
}

// The map is sorted by finger id, so the landing order decides which press is latest.
engine::Ref<engine::GameObject> TouchController::pressed() const {
    const Finger* latest = nullptr;
    for (const auto& [id, f] : fingers_)
        if (f.role == Role::Press && f.press.pressed() && (!latest || f.order > latest->order)) latest = &f;
    return latest ? latest->press.pressed() : engine::Ref<engine::GameObject>();
}

}  // namespace client
