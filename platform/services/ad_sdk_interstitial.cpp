/*
 * Connects the load, show and close steps of FullScreenAd to the interstitial's own typed events.
 * Each raise method names its event by member pointer, and the base's raise template runs that
 * event's handlers on the event thread before it returns.
 */
#include "platform/services/ad_sdk_interstitial.h"

namespace services {

// The base gets a copy of events, not a move, because the five events initialised after it share
// the same thread.
InterstitialAd::InterstitialAd(std::weak_ptr<AdSdk> sdk, std::shared_ptr<AdEventThread> events, std::string unit_id,
                               std::string owner)
    : FullScreenAd(std::move(sdk), events, std::move(unit_id), std::move(owner)),
      on_ad_loaded(events),
      on_ad_failed_to_load(events),
      on_ad_opening(events),
      on_ad_closed(events),
      on_ad_leaving_application(events) {}

void InterstitialAd::raise_loaded() { raise(&InterstitialAd::on_ad_loaded, AdEventArgs{}); }

void InterstitialAd::raise_failed_to_load(const std::string& message) {
    raise(&InterstitialAd::on_ad_failed_to_load, AdErrorEventArgs{message});
}

void InterstitialAd::raise_opening() { raise(&InterstitialAd::on_ad_opening, AdEventArgs{}); }

void InterstitialAd::raise_closed() { raise(&InterstitialAd::on_ad_closed, AdEventArgs{}); }

void InterstitialAd::raise_leaving_application() {
    raise(&InterstitialAd::on_ad_leaving_application, AdEventArgs{});
}

// A new event must be added here too, or its handlers would outlive their subscriber.
void InterstitialAd::detach_handlers(const void* subscriber) {
    on_ad_loaded.detach(subscriber);
    on_ad_failed_to_load.detach(subscriber);
    on_ad_opening.detach(subscriber);
    on_ad_closed.detach(subscriber);
    on_ad_leaving_application.detach(subscriber);
}

}  // namespace services
