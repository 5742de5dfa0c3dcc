#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace engine {
class World;
}

namespace services {

// A button of a stand-in's own screen, and the answer a press on it gives
// through the stand-in's control face.
struct OverlayButton {
    enum class Answer : std::uint8_t { CloseAd, CloseVideo, ConfirmPurchase, CancelPurchase };
    std::string name;     // the name a script addresses it by ("StoreBuy")
    std::string caption;  // what it reads ("Buy")
    engine::Rect box;     // on the 1280x720 canvas
    Answer answer = Answer::CloseAd;
};

// The stand-ins' own screens over the game's: a full-screen ad or video
// (the ad SDK's first), else the store's confirmation sheet. Each covers the
// whole screen and takes every press outside its buttons, as the real
// ones do; one layout serves the picture, the hands and the scripting face.
struct ScreenOverlay {
    enum class Kind : std::uint8_t { Ad, Video, PurchaseSheet };
    Kind kind = Kind::Ad;
    bool rewarded = false;
    std::string name;   // "FullScreenAd", "VideoAd", "StoreDialog"
    std::string title;  // "Rewarded video", "Buy Remove ads for 1.99?"
    engine::Rect box;   // the card or sheet
    std::optional<double> seconds_left;  // an ad's countdown, when it has one
    std::vector<OverlayButton> buttons;

    const OverlayButton* button(std::string_view button_name) const;
};

std::optional<ScreenOverlay> overlay_on_screen(engine::World& world);

// Gives the button's answer, as the player's press on it does.
void press_overlay_button(engine::World& world, OverlayButton::Answer answer);

}  // namespace services
