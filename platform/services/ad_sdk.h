#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"
#include "platform/services/ad_sdk_banner.h"
#include "platform/services/ad_sdk_event_thread.h"
#include "platform/services/ad_sdk_interstitial.h"
#include "platform/services/ad_sdk_rewarded.h"

namespace services {

class AdSdkControl;

// The ads SDK stand-in: banner views, interstitials and rewarded ads. The
// game makes its ads here and uses them on the main thread; their events
// come on the SDK's own event thread, one per SDK, which ends with it.
//
// In manual mode (the default) nothing loads, closes or pays until the
// control face says so. In automatic mode an ad loads a second after its
// load starts, and a shown ad closes by itself a few seconds later (a
// rewarded one earning kAutoReward first); time is the world's real time.
//
// Lives in a shared_ptr (World::add_service) so that its ads can tell when
// it has gone.
class AdSdk : public engine::Service, public std::enable_shared_from_this<AdSdk> {
public:
    static constexpr double kAutoLoadSeconds = 1.0;
    static constexpr double kAutoShowSeconds = 3.0;

    explicit AdSdk(const engine::World& world, bool auto_mode = false);
    ~AdSdk() override;
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // ---- the face the game calls ------------------------------------------------
    // The owner labels an ad with whoever made it (a controller's class name),
    // so that the control face can find "the current ad of X".
    std::shared_ptr<BannerView> create_banner_view(std::string unit_id, AdSize size, AdPosition position,
                                                   std::string owner = {});
    std::shared_ptr<InterstitialAd> create_interstitial(std::string unit_id, std::string owner = {});
    std::shared_ptr<RewardedAd> create_rewarded_ad(std::string unit_id, std::string owner = {});

    // Drops every handler filed under the subscriber from every ad. Once it
    // returns, none of them is running or will run again. A subscriber that
    // goes away calls it first.
    void detach(const void* subscriber);

    // ---- the control face --------------------------------------------------------
    AdSdkControl& control() { return *control_; }
    bool auto_mode() const { return auto_mode_; }

    void on_frame(engine::World& world) override;

private:
    friend class AdSdkControl;
    friend class BannerView;
    friend class FullScreenAd;

    enum class Due { LoadSucceeds, LoadFails, ShowEnds };
    struct Timer {
        std::weak_ptr<FullScreenAd> ad;
        double at;
        Due what;
        std::string message;
    };

    double now() const { return world_.real_time(); }

    template <class Ad>
    std::shared_ptr<Ad> make_full_screen(std::string unit_id, std::string owner);
    // Called by the ads.
    void load_started(const std::shared_ptr<FullScreenAd>& ad);
    void fail_load_next_frame(const std::shared_ptr<FullScreenAd>& ad, std::string message);
    void shown(const std::shared_ptr<FullScreenAd>& ad);
    void forget_banner(const BannerView& banner);

    // The newest live ad of that kind and owner (any owner when empty).
    std::shared_ptr<FullScreenAd> current(AdKind kind, std::string_view owner) const;
    // The ad of that kind and owner shown last (any owner when empty).
    std::shared_ptr<FullScreenAd> last_shown(AdKind kind, std::string_view owner) const;

    const engine::World& world_;
    const bool auto_mode_;
    std::shared_ptr<AdEventThread> events_;
    std::vector<std::shared_ptr<BannerView>> banners_;  // until destroyed
    std::vector<std::weak_ptr<FullScreenAd>> ads_;       // in creation order
    // The last shown ad of each kind and owner, kept for its late events.
    std::vector<std::shared_ptr<FullScreenAd>> shown_;
    std::vector<Timer> timers_;
    int interstitials_shown_ = 0;
    std::map<std::string, int, std::less<>> rewarded_shown_;
    std::unique_ptr<AdSdkControl> control_;
};

}  // namespace services
