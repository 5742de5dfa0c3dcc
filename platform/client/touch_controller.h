#pragma once

#include <cstdint>
#include <map>

#include "platform/client/canvas_frame.h"
#include "platform/client/canvas_press.h"

namespace engine {
class World;
}

namespace client {

// Touch as phones play: every finger on its own, several at once. A finger
// that lands on a button presses it (Fire holds while it stays, as the mouse
// does). In a level, a finger that lands on the view's left half makes a
// thumb stick where it landed: pushed past the dead zone it walks that way
// (forward, back, strafe, diagonals), pushed to the rim it runs. One that
// lands on the right half looks as it drags, and so does one held on Fire,
// so that one thumb fires and aims. The player's touch sensitivity and
// invert Y shape the look. Positions are canvas units.
class TouchController {
public:
    static constexpr double kStickRadius = 90;
    static constexpr double kDeadZone = 0.3;   // of the radius, on each axis
    static constexpr double kRunAt = 0.9;      // of the radius, the stick's distance
    static constexpr double kLookDegreesPerUnit = 0.3;

    // `playing` whether a level is being played; `frame` the canvas as last drawn.
    void down(std::int64_t finger, double x, double y, engine::World& world, const CanvasFrame& frame, bool playing);
    void move(std::int64_t finger, double x, double y, engine::World& world);
    void up(std::int64_t finger, double x, double y, engine::World& world, const CanvasFrame& frame);
    // Lets go of every finger's hold (focus lost, the level left): nothing stays pressed.
    void release_all(engine::World& world);

    // Degrees turned by look drags since the last call (x right, y up).
    void take_look(double& x, double& y);
    TouchStick stick() const;
    // The button a finger pressed most recently and still holds, if any.
    engine::Ref<engine::GameObject> pressed() const;
    bool any_finger() const { return !fingers_.empty(); }

private:
    enum class Role : std::uint8_t { Press, Stick, Look, None };
    struct Finger {
        Role role = Role::None;
        double x0 = 0, y0 = 0, x = 0, y = 0;
        std::uint64_t order = 0;
        CanvasPress press;
    };
    void steer(engine::World& world);

    std::map<std::int64_t, Finger> fingers_;
    std::uint64_t landed_ = 0;
    double look_x_ = 0, look_y_ = 0;
    bool held_[5] = {};  // forward, back, left, right, run: what the stick holds now
};

}  // namespace client
