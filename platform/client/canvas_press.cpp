/*
 * Follows one pointer from landing to lifting and turns it into a slider value, a held kit button,
 * a click or an answer to an overlay. down remembers what was hit, move acts on a dragged slider
 * alone, and up settles the press in order: a drag ends, else a hold lets go, else a matching
 * region is acted on. Targets are kept as Refs and checked again on use, because an object may be
 * gone by then.
 */
#include "platform/client/canvas_press.h"

#include <algorithm>

#include "platform/combat/action_button.h"
#include "platform/engine/input_recorder.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/services/screen_overlay.h"

namespace client {

namespace {

// A press on a stand-in's own screen, as a recording writes it.
engine::InputRecorder::Answer recorded_answer(services::OverlayButton::Answer answer) {
    using Recorded = engine::InputRecorder::Answer;
    switch (answer) {
        case services::OverlayButton::Answer::CloseVideo: return Recorded::SkipVideo;
        case services::OverlayButton::Answer::ConfirmPurchase: return Recorded::ConfirmPurchase;
        case services::OverlayButton::Answer::CancelPurchase: return Recorded::CancelPurchase;
        // Leaves the switch for the CloseAd return, which also serves a value not listed.
        case services::OverlayButton::Answer::CloseAd: break;
    }
    return Recorded::CloseAd;
}

void set_slider(engine::GameObject& o, engine::Rect r, double x) {
    auto* slider = o.get_component<engine::Slider>();
    if (!slider || r.w <= 0) return;
    // The track is inset by half the height at each end: for x 100, w 220, h 20 it runs from 110
    // to 310, so a press at 160 gives t 0.25.
    const double inner_x = r.x + r.h * 0.5, inner_w = r.w - r.h;
    const double t = std::clamp((x - inner_x) / std::max(1.0, inner_w), 0.0, 1.0);
    const double value = slider->min_value + t * (slider->max_value - slider->min_value);
    if (engine::InputRecorder* recorder = o.world().input().recorder()) recorder->slider(o, value);
    slider->set_value(value);
}

}  // namespace

bool CanvasPress::down(double x, double y, engine::World& world, const CanvasFrame& frame) {
    // Lets go of whatever an earlier press still held before a new one starts.
    cancel();
    const HitRegion* hit = frame.hit_at(x, y);
    if (!hit) return false;
    if (hit->action == HitRegion::Action::Slider) {
        dragged_slider_ = hit->object;
        // The rectangle is kept as it was on landing, so the whole drag uses one scale.
        dragged_slider_rect_ = hit->rect;
        if (engine::GameObject* o = hit->object.get()) {
            set_slider(*o, hit->rect, x);
            world.input().begin_drag(*o);
        }
        return true;
    }
    pressed_ = hit->object;
    action_ = hit->action;
    answer_ = hit->answer;
    // A kit button that acts while held (Fire) acts from the moment the finger lands.
    if (hit->action != HitRegion::Action::Button) return true;
    if (engine::GameObject* o = hit->object.get())
        if (auto* hands = o->get_component<combat::ActionButton>(); hands && hands->acts_while_held) {
            const auto* button = o->get_component<engine::Button>();
            // A button that is not clickable still takes the press but is not held.
            if (!button || !button->clickable) return true;
            hands->hold();
            held_kit_button_ = engine::Ref<combat::ActionButton>(hands);
        }
    return true;
}

void CanvasPress::move(double x) {
    if (engine::GameObject* o = dragged_slider_.get()) set_slider(*o, dragged_slider_rect_, x);
}

void CanvasPress::up(double x, double y, engine::World& world, const CanvasFrame& frame) {
    if (dragged_slider_) {
        dragged_slider_.reset();
        world.input().end_drag();
        return;
    }
    world.input().release_pointer();
    if (held_kit_button_) {
        // Held, not clicked: the finger coming up anywhere lets go.
        cancel();
        return;
    }
    const HitRegion* hit = frame.hit_at(x, y);
    // Overlay regions carry no object, so the answer is what tells two of them apart.
    const bool same = hit && hit->action == action_ && hit->object == pressed_ && hit->answer == answer_;
    pressed_.reset();
    if (!same) return;
    // A press counts where it started and ended on the same thing, as on a phone.
    if (hit->action == HitRegion::Action::Button) {
        if (engine::GameObject* o = hit->object.get())
            if (const auto* button = o->get_component<engine::Button>()) button->click();
        return;
    }
    if (hit->action == HitRegion::Action::Overlay) {
        // Recorded before the answer takes effect.
        if (engine::InputRecorder* recorder = world.input().recorder()) recorder->answer(recorded_answer(hit->answer));
        // The press stands for whatever the stand-in's answer does to the input.
        const engine::Input::Unheard unheard(world.input());
        services::press_overlay_button(world, hit->answer);
    }
}

void CanvasPress::cancel() {
    // let_go comes before the reset, which drops the Ref needed to reach the button.
    if (combat::ActionButton* hands = held_kit_button_.get()) hands->let_go();
    held_kit_button_.reset();
    pressed_.reset();
    dragged_slider_.reset();
}

}  // namespace client
