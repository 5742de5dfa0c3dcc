#include "platform/client/canvas_overlays.h"

#include <cmath>
#include <optional>
#include <string>

#include "platform/client/canvas_pictures.h"
#include "platform/client/canvas_style.h"
#include "platform/engine/world.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "platform/services/purchasing.h"
#include "platform/services/video_network.h"
#include "platform/services/video_network_control.h"

namespace client {

namespace {

using engine::Color;
using engine::Rect;

constexpr Rect kAll{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
// Banners are laid out in density-independent points; the canvas is about
// one and a half of them.
constexpr double kPointsToCanvas = 1.5;

std::string seconds_text(double seconds) { return std::to_string(static_cast<int>(std::ceil(seconds))) + " s"; }

void banner(engine::World& world, CanvasFrame& f) {
    auto* sdk = world.service<services::AdSdk>();
    if (!sdk) return;
    const std::optional<services::BannerOnScreen> on = sdk->control().banner_on_screen();
    if (!on) return;
    const double w = on->size.width * kPointsToCanvas;
    const double h = on->size.height * kPointsToCanvas;
    const double y = on->position == services::AdPosition::Top ? 0 : engine::kCanvasHeight - h;
    const Rect r{(engine::kCanvasWidth - w) / 2, y, w, h};
    f.quad(r, {0.93, 0.93, 0.90, 1});
    f.quad({r.x, r.y, 8, r.h}, {0.2, 0.5, 0.9, 1});
    f.label({r.x + 8, r.y, r.w * 0.22, r.h}, "Ad", 22, {0.2, 0.5, 0.9, 1}, true);
    f.label({r.x + r.w * 0.22, r.y, r.w * 0.76, r.h}, "Your banner here", 24, {0.15, 0.15, 0.15, 1});
}

// A full-screen ad card: what kind it is, a countdown, and the close button.
void ad_card(CanvasFrame& f, const std::string& title, const std::optional<double>& seconds_left, bool rewarded,
             HitRegion::Action close) {
    f.modal = true;
    f.hits.clear();
    f.quad(kAll, {0.02, 0.02, 0.04, 1});
    const Rect card{240, 110, 800, 500};
    f.quad(card, {0.20, 0.36, 0.62, 1}, Shape::RoundedRect);
    f.quad({card.x + 40, card.y + 110, 320, 320}, {0.98, 0.85, 0.30, 1}, Shape::Star);
    f.label({card.x, card.y + 24, card.w, 60}, title, 40, style::kText, true);
    f.label({card.x + 380, card.y + 170, 400, 60}, "Play now!", 46, style::kText, true);
    f.label({card.x + 380, card.y + 240, 400, 40}, "An advertisement", 26, {0.85, 0.9, 1, 1});
    std::string countdown;
    if (seconds_left) countdown = (rewarded ? "reward in " : "closes in ") + seconds_text(*seconds_left);
    else if (rewarded) countdown = "watch to the end for the reward";
    f.label({card.x, card.y + card.h + 20, card.w, 50}, countdown, 32, style::kText, true);
    const Rect x{engine::kCanvasWidth - 90, 20, 70, 70};
    f.quad(x, {0, 0, 0, 0.7}, Shape::Ellipse);
    f.quad(x, {1, 1, 1, 0.9}, Shape::Ring);
    f.label(x, "X", 36, style::kText, true);
    f.hits.push_back({x, close, {}});
}

bool full_screen_ad(engine::World& world, CanvasFrame& f) {
    if (auto* sdk = world.service<services::AdSdk>()) {
        if (const auto on = sdk->control().ad_on_screen()) {
            const bool rewarded = on->kind == services::AdKind::Rewarded;
            ad_card(f, rewarded ? "Rewarded ad" : "Advertisement", on->seconds_left, rewarded, HitRegion::Action::CloseAd);
            return true;
        }
    }
    if (auto* network = world.service<services::VideoNetwork>()) {
        if (const auto on = network->control().video_on_screen()) {
            const bool rewarded = on->placement == services::VideoNetwork::kRewardedPlacement;
            ad_card(f, rewarded ? "Rewarded video" : "Video ad", on->seconds_left, rewarded, HitRegion::Action::CloseVideo);
            return true;
        }
    }
    return false;
}

// The store's system-style confirmation: plain, light, above everything.
void purchase_dialog(engine::World& world, CanvasFrame& f) {
    const auto* store = world.service<services::PurchasingService>();
    if (!store) return;
    const auto asked = store->confirmation();
    if (!asked) return;
    f.modal = true;
    f.hits.clear();
    f.quad(kAll, style::kModalShade);
    const Rect box{370, 230, 540, 260};
    f.quad({box.x + 4, box.y + 6, box.w, box.h}, {0, 0, 0, 0.4}, Shape::RoundedRect);
    f.quad(box, {0.96, 0.96, 0.97, 1}, Shape::RoundedRect);
    f.label({box.x, box.y + 20, box.w, 40}, "Confirm your purchase", 26, {0.1, 0.1, 0.1, 1}, true);
    const std::string question = "Buy " + asked->title + " for " + asked->price + "?";
    f.label({box.x + 20, box.y + 80, box.w - 40, 60}, question, style::fit(question, 28, box.w - 60),
            {0.1, 0.1, 0.1, 1});
    const Rect cancel{box.x + 40, box.y + 170, 210, 60};
    const Rect buy{box.x + 290, box.y + 170, 210, 60};
    f.quad(cancel, {0.85, 0.85, 0.87, 1}, Shape::RoundedRect);
    f.label(cancel, "Cancel", 26, {0.1, 0.3, 0.8, 1}, true);
    f.quad(buy, {0.1, 0.45, 0.9, 1}, Shape::RoundedRect);
    f.label(buy, "Buy", 26, style::kText, true);
    f.hits.push_back({cancel, HitRegion::Action::CancelPurchase, {}});
    f.hits.push_back({buy, HitRegion::Action::ConfirmPurchase, {}});
}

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
    if (frames_per_second < 0) return;
    const Rect r{engine::kCanvasWidth - 118, 6, 112, 28};
    f.quad(r, {0, 0, 0, 0.55}, Shape::RoundedRect);
    f.label(r, std::to_string(frames_per_second) + " fps", 18, style::kText, true);
}

// The thumb stick where the left thumb landed: its rim, and the knob under
// the thumb, amber while it runs.
void thumb_stick(CanvasFrame& f, const TouchStick& s) {
    if (!s.shown) return;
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
    if (!full_screen_ad(world, frame)) purchase_dialog(world, frame);
    save_notice(frame, options.save_error);
    window_notice(frame, options.notice);
    frame_rate(frame, options.frames_per_second);
}

}  // namespace client
