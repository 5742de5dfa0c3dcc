#pragma once

#include "platform/services/ad_sdk_events.h"
#include "platform/services/ad_sdk_full_screen_ad.h"

namespace services {

// A full-screen interstitial. Made by AdSdk::create_interstitial.
class InterstitialAd : public FullScreenAd {
public:
    InterstitialAd(std::weak_ptr<AdSdk> sdk, std::shared_ptr<AdEventThread> events, std::string unit_id,
                   std::string owner);

    AdKind kind() const override { return AdKind::Interstitial; }

    AdEvent<InterstitialAd, AdEventArgs> on_ad_loaded;
    AdEvent<InterstitialAd, AdErrorEventArgs> on_ad_failed_to_load;
    // Raised when the ad opens on screen, and again at each click on it.
    AdEvent<InterstitialAd, AdEventArgs> on_ad_opening;
    AdEvent<InterstitialAd, AdEventArgs> on_ad_closed;
    AdEvent<InterstitialAd, AdEventArgs> on_ad_leaving_application;

private:
    friend class AdSdkControl;
    void raise_loaded() override;
    void raise_failed_to_load(const std::string& message) override;
    void raise_opening() override;
    void raise_closed() override;
    void raise_leaving_application();
    void detach_handlers(const void* subscriber) override;
};

}  // namespace services
