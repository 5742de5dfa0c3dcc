/*
 * Adds the layers that lie over a scene already described in the frame, by appending quads, labels
 * and hit regions to it. describe_overlays runs the layers in a fixed order, and each one returns
 * early when it has nothing to show. An ad or purchase screen also takes over the input: it drops
 * the scene's hit regions and puts its own buttons in their place, so the scene has to be
 * described first. The answers to those buttons come back through CanvasPress.
 */
#include "platform/client/canvas_overlays.h"

#include <cmath>
#include <optional>
#include <string>

#include "platform/client/canvas_pictures.h"
#include "platform/client/canvas_style.h"
#include "platform/engine/world.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "platform/services/screen_overlay.h"

namespace client {

namespace {

using engine::Color;
using engine::Rect;

// The whole screen: the canvas and the reach beside it.
Rect everything(const CanvasFrame& f) {
    // Canvas x 0 is the picture's left edge, so the left bar lies at negative x: a reach of 100 on
    // both sides gives x -100 and width 1480.
    return {-f.reach_left, 0, engine::kCanvasWidth + f.reach_left + f.reach_right, engine::kCanvasHeight};
}
// Banners are laid out in density-independent points; the canvas is about
// one and a half of them.
constexpr double kPointsToCanvas = 1.5;

// Rounds up, so 4.2 reads "5 s" and a countdown with time left does not read "0 s".
std::string seconds_text(double seconds) { return std::to_string(static_cast<int>(std::ceil(seconds))) + " s"; }

void banner(engine::World& world, CanvasFrame& f) {
    auto* sdk = world.service<services::AdSdk>();
    if (!sdk) return;
    const std::optional<services::BannerOnScreen> on = sdk->control().banner_on_screen();
    if (!on) return;
    const double w = on->size.width * kPointsToCanvas;
    const double h = on->size.height * kPointsToCanvas;
    // A 320x50 banner becomes 480x75 canvas units, at x 400; any position but Top puts it at the
    // bottom, here y 645.
    const double y = on->position == services::AdPosition::Top ? 0 : engine::kCanvasHeight - h;
    const Rect r{(engine::kCanvasWidth - w) / 2, y, w, h};
    f.quad(r, {0.93, 0.93, 0.90, 1});
    f.quad({r.x, r.y, 8, r.h}, {0.2, 0.5, 0.9, 1});
    f.label({r.x + 8, r.y, r.w * 0.22, r.h}, "Ad", 22, {0.2, 0.5, 0.9, 1}, true);
    f.label({r.x + r.w * 0.22, r.y, r.w * 0.76, r.h}, "Your banner here", 24, {0.15, 0.15, 0.15, 1});
}

// A full-screen ad card: what kind it is, a countdown, and the close button.
void ad_card(CanvasFrame& f, const services::ScreenOverlay& ad) {
    f.quad(everything(f), {0.02, 0.02, 0.04, 1});
    const Rect card = ad.box;
    f.quad(card, {0.20, 0.36, 0.62, 1}, Shape::RoundedRect);
    f.quad({card.x + 40, card.y + 110, 320, 320}, {0.98, 0.85, 0.30, 1}, Shape::Star);
    f.label({card.x, card.y + 24, card.w, 60}, ad.title, 40, style::kText, true);
    f.label({card.x + 380, card.y + 170, 400, 60}, "Play now!", 46, style::kText, true);
    f.label({card.x + 380, card.y + 240, 400, 40}, "An advertisement", 26, {0.85, 0.9, 1, 1});
    std::string countdown;
    // With no time given, a rewarded ad asks to be watched through and a plain one leaves the line
    // empty.
    if (ad.seconds_left) countdown = (ad.rewarded ? "reward in " : "closes in ") + seconds_text(*ad.seconds_left);
    else if (ad.rewarded) countdown = "watch to the end for the reward";
    f.label({card.x, card.y + card.h + 20, card.w, 50}, countdown, 32, style::kText, true);
    for (const services::OverlayButton& b : ad.buttons) {
        f.quad(b.box, {0, 0, 0, 0.7}, Shape::Ellipse);
        f.quad(b.box, {1, 1, 1, 0.9}, Shape::Ring);
        f.label(b.box, b.caption, 36, style::kText, true);
    }
}

// The store's system-style confirmation: plain, light, above everything.
void purchase_sheet(CanvasFrame& f, const services::ScreenOverlay& sheet) {
    f.quad(everything(f), style::kModalShade);
    const Rect box = sheet.box;
    f.quad({box.x + 4, box.y + 6, box.w, box.h}, {0, 0, 0, 0.4}, Shape::RoundedRect);
    f.quad(box, {0.96, 0.96, 0.97, 1}, Shape::RoundedRect);
    f.label({box.x, box.y + 20, box.w, 40}, "Confirm your purchase", 26, {0.1, 0.1, 0.1, 1}, true);
    // The size is fitted to 20 units less than the label's width, which leaves a margin beside a
    // long title.
    f.label({box.x + 20, box.y + 80, box.w - 40, 60}, sheet.title, style::fit(sheet.title, 28, box.w - 60),
            {0.1, 0.1, 0.1, 1});
    for (const services::OverlayButton& b : sheet.buttons) {
        // The confirming button alone gets the strong blue; any other answer gets the pale fill.
        const bool buy = b.answer == services::OverlayButton::Answer::ConfirmPurchase;
        f.quad(b.box, buy ? engine::Color{0.1, 0.45, 0.9, 1} : engine::Color{0.85, 0.85, 0.87, 1}, Shape::RoundedRect);
        f.label(b.box, b.caption, 26, buy ? style::kText : engine::Color{0.1, 0.3, 0.8, 1}, true);
    }
}

// A stand-in's screen covers the scene: only its own buttons take presses.
void stand_in_screen(engine::World& world, CanvasFrame& f) {
    const std::optional<services::ScreenOverlay> on = services::overlay_on_screen(world);
    if (!on) return;
    f.modal = true;
    // Cleared before the overlay's own buttons are added below, so a press elsewhere finds no
    // region from the scene.
    f.hits.clear();
    if (on->kind == services::ScreenOverlay::Kind::PurchaseSheet) purchase_sheet(f, *on);
    else ad_card(f, *on);
    for (const services::OverlayButton& b : on->buttons) {
        HitRegion hit{b.box, HitRegion::Action::Overlay, {}};
        // The region names no object; the answer tells CanvasPress::up what to pass on.
        hit.answer = b.answer;
        f.hits.push_back(hit);
    }
}

// Nothing for an empty error; otherwise the words are fitted to 950 of the strip's 1000 units.
void save_notice(CanvasFrame& f, const std::string& error) {
    if (error.empty()) return;
    const Rect r{140, engine::kCanvasHeight - 140, 1000, 60};
    f.quad(r, {0.55, 0.08, 0.08, 0.92}, Shape::RoundedRect);
    const std::string words = "Your progress could not be saved: " + error;
    f.label(r, words, style::fit(words, 22, r.w * 0.95), style::kText, true);
}

// The window's passing word, near the top, in the game's accent.
void window_notice(CanvasFrame& f, const std::string& notice) {
    if (notice.empty()) return;
    const Rect r{140, 84, 1000, 52};
    f.quad(r, {0.05, 0.07, 0.06, 0.88}, Shape::RoundedRect);
    f.label(r, notice, style::fit(notice, 22, r.w * 0.95), style::kText, true);
}

// The frame-rate counter, small in the top right corner.
void frame_rate(CanvasFrame& f, int frames_per_second) {
    // A negative rate means no counter; 0 is still shown.
    if (frames_per_second < 0) return;
    const Rect r{engine::kCanvasWidth - 118, 6, 112, 28};
    f.quad(r, {0, 0, 0, 0.55}, Shape::RoundedRect);
    f.label(r, std::to_string(frames_per_second) + " fps", 18, style::kText, true);
}

// The thumb stick where the left thumb landed: its rim, and the knob under
// the thumb, amber while it runs.
void thumb_stick(CanvasFrame& f, const TouchStick& s) {
    if (!s.shown) return;
    // The stick's points are centres, so each box starts one radius before them; a radius of 100
    // gives a knob 90 across.
    const double r = s.radius, k = r * 0.45;
    f.quad({s.base_x - r, s.base_y - r, 2 * r, 2 * r}, {0, 0, 0, 0.25}, Shape::Ellipse);
    f.quad({s.base_x - r, s.base_y - r, 2 * r, 2 * r}, {1, 1, 1, 0.5}, Shape::Ring);
    f.quad({s.knob_x - k, s.knob_y - k, 2 * k, 2 * k}, s.running ? style::kAccent : engine::Color{1, 1, 1, 0.7},
           Shape::Ellipse);
}

}  // namespace

void describe_overlays(engine::World& world, CanvasFrame& frame, const FrameOptions& options) {
    banner(world, frame);
    thumb_stick(frame, options.stick);
    // Comes after the banner and the stick, to cover them, and before the notices, so a failed
    // save still shows over an ad.
    stand_in_screen(world, frame);
    save_notice(frame, options.save_error);
    window_notice(frame, options.notice);
    frame_rate(frame, options.frames_per_second);
}

}  // namespace client
