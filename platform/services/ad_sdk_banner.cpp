/*
 * Keeps a banner's state as plain flags and records, with no timers or events; once destroyed, a
 * view ignores further loads and shows.
 */
#include "platform/services/ad_sdk_banner.h"

#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_unit_id.h"

namespace services {

BannerView::BannerView(std::weak_ptr<AdSdk> sdk, std::string unit_id, AdSize size, AdPosition position,
                       std::string owner)
    : sdk_(std::move(sdk)), unit_id_(std::move(unit_id)), size_(size), position_(position), owner_(std::move(owner)) {}

void BannerView::load_ad(const AdRequest& request) {
    if (destroyed_) return;
    ++loads_;
    last_request_ = request;
    load_error_ = ad_unit_id_problem(unit_id_);
}

void BannerView::show() {
    if (!destroyed_) visible_ = true;
}

void BannerView::hide() { visible_ = false; }

void BannerView::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    visible_ = false;
    // The SDK may hold the last reference, so this call can free the view; touch no member after
    // it.
    if (auto sdk = sdk_.lock()) sdk->forget_banner(*this);
}

}  // namespace services
