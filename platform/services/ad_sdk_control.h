#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/ad_sdk_banner.h"
#include "platform/services/ad_sdk_full_screen_ad.h"

namespace services {

class AdSdk;

// What a banner shows: none when no banner view is left on screen, shown
// when at least one is visible.
enum class BannerState { None, Hidden, Shown };

// A full-screen ad on screen, as a window draws it.
struct AdOnScreen {
    AdKind kind = AdKind::Interstitial;
    std::string owner;
    // Until it ends by itself (automatic mode); nothing when only an answer ends it.
    std::optional<double> seconds_left;
};

// Where the visible banner sits.
struct BannerOnScreen {
    AdSize size;
    AdPosition position = AdPosition::Bottom;
};

// The ads SDK's control face, for tests, the scenario driver and a client:
// it decides what the SDK reports and shows what it has shown. Every event
// it raises is delivered on the SDK's event thread, and the call returns
// once the handlers have run, so the game acts on it in the next frame.
//
// Each operation returns nothing when it was carried out, or the reason it
// could not be (no such ad, no load pending, nothing on screen).
class AdSdkControl {
public:
    using Outcome = std::optional<std::string>;

    explicit AdSdkControl(AdSdk& sdk) : sdk_(sdk) {}

    // ---- rewarded ads, by owner label (the class of the controller that made them)
    // The pending load of that owner's current rewarded ad ends so.
    Outcome rewarded_loaded(std::string_view owner);
    Outcome rewarded_load_failed(std::string_view owner, const std::string& message);
    // Events of that owner's rewarded ad on screen (the one it showed last):
    // its reward (once per show, also after it has closed), its close, or a
    // failed show, which takes it off screen without a close.
    Outcome rewarded_earn(std::string_view owner, const std::string& type, double amount);
    Outcome rewarded_closed(std::string_view owner);
    Outcome rewarded_show_failed(std::string_view owner, const std::string& message);

    // ---- interstitials ---------------------------------------------------------------
    // The pending load of the newest interstitial ends so.
    Outcome interstitial_loaded();
    Outcome interstitial_load_failed(const std::string& message);
    // Events of the interstitial on screen (the one shown last): a click that
    // opens it again, its close, the player leaving the application through it.
    Outcome interstitial_opened();
    Outcome interstitial_closed();
    Outcome interstitial_left();

    // ---- what has been shown ---------------------------------------------------------
    int interstitials_shown() const;
    int rewarded_shown(std::string_view owner) const;
    BannerState banner_state() const;
    int banner_views() const;

    // The load state of that owner's current rewarded ad; nothing when it has none.
    std::optional<AdLoadState> rewarded_state(std::string_view owner) const;
    std::optional<AdLoadState> interstitial_state() const;

    // The ad on top of the screen (shown last and not yet closed), if any.
    std::optional<AdOnScreen> ad_on_screen() const;
    std::optional<BannerOnScreen> banner_on_screen() const;
    // The player's close button on the ad on top: its close, as the SDK's own
    // close button raises it (a rewarded ad closed early earns nothing).
    Outcome close_ad_on_screen();

private:
    Outcome finish_load(AdKind kind, std::string_view owner, const std::optional<std::string>& error);
    AdSdk& sdk_;
};

}  // namespace services
