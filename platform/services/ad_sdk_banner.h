#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/ad_sdk_request.h"

namespace services {

class AdSdk;

struct AdSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const AdSize&, const AdSize&) = default;
};
// The standard banner.
inline constexpr AdSize kBannerSize{320, 50};

// Where a banner sits: at that edge of the screen, centred horizontally.
enum class AdPosition { Top, Bottom };

// A banner view. It stays on the SDK's screen, shown or hidden, until it is
// destroyed, whether or not whoever created it still holds it.
class BannerView {
public:
    BannerView(std::weak_ptr<AdSdk> sdk, std::string unit_id, AdSize size, AdPosition position, std::string owner);

    const std::string& unit_id() const { return unit_id_; }
    const std::string& owner() const { return owner_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    // A malformed unit id fails the load; the view stays, empty.
    void load_ad(const AdRequest& request);
    void show();
    void hide();
    // Takes the view off the screen for good.
    void destroy();

    bool visible() const { return visible_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }
    int loads() const { return loads_; }
    const std::optional<AdRequest>& last_request() const { return last_request_; }
    const std::optional<std::string>& load_error() const { return load_error_; }

private:
    std::weak_ptr<AdSdk> sdk_;
    std::string unit_id_;
    AdSize size_;
    AdPosition position_;
    std::string owner_;
    bool visible_ = false;
    bool destroyed_ = false;
    int loads_ = 0;
    std::optional<AdRequest> last_request_;
    std::optional<std::string> load_error_;
};

}  // namespace services
