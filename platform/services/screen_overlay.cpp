#include "platform/services/screen_overlay.h"

#include "platform/engine/world.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "platform/services/purchasing.h"
#include "platform/services/video_network.h"
#include "platform/services/video_network_control.h"

namespace services {

namespace {

constexpr engine::Rect kAdCard{240, 110, 800, 500};
// Sized for a thumb: 84 canvas units are 45 CSS px on an 844x390 phone.
constexpr engine::Rect kAdClose{engine::kCanvasWidth - 104, 16, 88, 88};
// Centred on the 1280-wide canvas: 370 + 540 / 2 = 640. The buttons are placed relative to it:
// Cancel spans x 410 to 620 and Buy 660 to 870, leaving 40 at either edge and between them.
constexpr engine::Rect kSheet{370, 210, 540, 300};
constexpr engine::Rect kSheetCancel{kSheet.x + 40, kSheet.y + 196, 210, 84};
constexpr engine::Rect kSheetBuy{kSheet.x + 290, kSheet.y + 196, 210, 84};

ScreenOverlay ad_card(ScreenOverlay::Kind kind, bool rewarded, std::optional<double> seconds_left) {
    const bool video = kind == ScreenOverlay::Kind::Video;
    ScreenOverlay o;
    o.kind = kind;
    o.rewarded = rewarded;
    o.name = video ? "VideoAd" : "FullScreenAd";
    o.title = video ? (rewarded ? "Rewarded video" : "Video ad") : (rewarded ? "Rewarded ad" : "Advertisement");
    o.box = kAdCard;
    o.seconds_left = seconds_left;
    // Built from o.name, which must be set by now: "VideoAdClose" or "FullScreenAdClose".
    o.buttons.push_back({o.name + "Close", "X", kAdClose,
                         video ? OverlayButton::Answer::CloseVideo : OverlayButton::Answer::CloseAd});
    return o;
}

}  // namespace

// The pointer leads into buttons, so it is good only while this overlay lives and its list is
// unchanged; nullptr for an unknown name.
const OverlayButton* ScreenOverlay::button(std::string_view button_name) const {
    for (const OverlayButton& b : buttons)
        if (b.name == button_name) return &b;
    return nullptr;
}

std::optional<ScreenOverlay> overlay_on_screen(engine::World& world) {
    if (auto* sdk = world.service<AdSdk>())
        if (const auto on = sdk->control().ad_on_screen())
            return ad_card(ScreenOverlay::Kind::Ad, on->kind == AdKind::Rewarded, on->seconds_left);
    if (auto* network = world.service<VideoNetwork>())
        if (const auto on = network->control().video_on_screen())
            return ad_card(ScreenOverlay::Kind::Video, on->placement == VideoNetwork::kRewardedPlacement,
                           on->seconds_left);
    if (const auto* store = world.service<PurchasingService>())
        if (const auto asked = store->confirmation()) {
            ScreenOverlay o;
            o.kind = ScreenOverlay::Kind::PurchaseSheet;
            o.name = "StoreDialog";
            o.title = "Buy " + asked->title + " for " + asked->price + "?";
            o.box = kSheet;
            o.buttons.push_back({"StoreCancel", "Cancel", kSheetCancel, OverlayButton::Answer::CancelPurchase});
            o.buttons.push_back({"StoreBuy", "Buy", kSheetBuy, OverlayButton::Answer::ConfirmPurchase});
            return o;
        }
    return std::nullopt;
}

// Does nothing when the world lacks the service the answer is meant for.
void press_overlay_button(engine::World& world, OverlayButton::Answer answer) {
    switch (answer) {
        case OverlayButton::Answer::CloseAd:
            if (auto* sdk = world.service<AdSdk>()) sdk->control().close_ad_on_screen();
            break;
        case OverlayButton::Answer::CloseVideo:
            // Closing reports Skipped whatever the placement or the time left.
            if (auto* network = world.service<VideoNetwork>()) network->control().result(ShowResult::Skipped);
            break;
        case OverlayButton::Answer::ConfirmPurchase:
            if (auto* store = world.service<PurchasingService>()) store->answer_purchase();
            break;
        case OverlayButton::Answer::CancelPurchase:
            if (auto* store = world.service<PurchasingService>()) store->fail_purchase(PurchaseFailureReason::UserCancelled);
            break;
    }
}

}  // namespace services
