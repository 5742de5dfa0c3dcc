#pragma once

#include "platform/client/canvas_frame.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace combat {
class ActionButton;
}
namespace engine {
class World;
}

namespace client {

// One finger (or the mouse button) on the canvas, from the moment it lands
// to the moment it lifts: the button it pressed, the kit button it holds
// (Fire acts while the finger stays), or the slider it drags. Several of
// these at once are several fingers, each its own.
class CanvasPress {
public:
    // The finger lands at a canvas point; false when no region is there.
    bool down(double x, double y, engine::World& world, const CanvasFrame& frame);
    // It moves: a dragged slider follows.
    void move(double x);
    // It lifts: a press that started and ended on the same button clicks it
    // (or answers the stand-in's screen it is on); a held kit button lets go.
    void up(double x, double y, engine::World& world, const CanvasFrame& frame);
    // Lets go of what it holds and forgets the press, clicking nothing.
    void cancel();

    const engine::Ref<engine::GameObject>& pressed() const { return pressed_; }
    // It holds a kit button that acts while held (Fire).
    bool holds_kit_button() const { return static_cast<bool>(held_kit_button_); }

private:
    engine::Ref<engine::GameObject> pressed_;
    HitRegion::Action action_ = HitRegion::Action::Button;
    services::OverlayButton::Answer answer_ = services::OverlayButton::Answer::CloseAd;
    engine::Ref<combat::ActionButton> held_kit_button_;
    engine::Ref<engine::GameObject> dragged_slider_;
    engine::Rect dragged_slider_rect_;
};

}  // namespace client
