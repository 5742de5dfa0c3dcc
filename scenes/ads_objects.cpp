/*
 * Adds the advertising objects to a scene: a hidden failure notice, one AdsManager filled from the
 * shared settings, and one object for each rewarded-video controller. Both public functions build
 * the manager first, then the controllers, and hand the manager back so that the caller can still
 * change it. The menu and the gameplay scene differ only in which controllers they get.
 */
#include "ads/AdmobRewardedVideo.h"
#include "ads/AdmobRewardedVideo_DoubleCoins.h"
#include "ads/AdmobRewardedVideo_UnlockNL.h"
#include "ads/AdsManager.h"
#include "platform/engine/widgets.h"
#include "scenes/money_objects.h"
#include "scenes/scene_settings.h"

namespace commando {

namespace {

// 390 plus half of 500 is 640, and 260 plus half of 200 is 360, the middle of a 1280 by 720
// canvas. A new size needs a new corner.
constexpr engine::Rect kNoticeRect{390, 260, 500, 200};  // centred on the canvas
constexpr std::string_view kNoticeCaption = "No internet connection. Please check your connection and try again.";

// The scene's ads manager with its settings, its cross-promotion panel and
// its internet-failure notice (hidden until a video fails).
AdsManager& add_ads_manager(engine::World& world, const engine::ObjectRef& cross_ad) {
    engine::GameObject& notice = world.create_object("InternetFailureBox");
    notice.add_component<engine::RectTransform>(kNoticeRect, std::string(kNoticeCaption));
    notice.hide();

    auto& manager = world.create_object("AdsManager").add_component<AdsManager>();
    manager.BannerAndroidId = std::string(settings::kBannerAdUnitId);
    manager.InterstitialAndroidId = std::string(settings::kInterstitialAdUnitId);
    manager.AdmobRewadedID = std::string(settings::kManagerRewardedAdUnitId);
    manager.VideoAd_AndroidId = std::string(settings::kVideoGameId);
    manager.BannerIOSId = std::string(settings::kBannerIOSAdUnitId);
    manager.InterstitialIOSId = std::string(settings::kInterstitialIOSAdUnitId);
    manager.VideoAd_IOSId = std::string(settings::kVideoGameIdIOS);
    manager.rateUsLink = std::string(settings::kStorePageLink);
    manager.moreAppsLink = std::string(settings::kDeveloperPageLink);
    manager.RewardedVideoActive = settings::kRewardedVideoActive;
    manager.InternetFailureBox = &notice;
    // May be empty: the gameplay scene builds its panel later and sets CrossAd on the returned
    // manager.
    manager.CrossAd = cross_ad;
    return manager;
}

template <class Controller>
void add_controller(engine::World& world) {
    // The object takes the controller's reflected class name. The template keyword is required
    // because the argument depends on Controller, so the compiler cannot tell the result's type
    // while parsing.
    world.create_object(Controller::reflect().name()).template add_component<Controller>();
}

}  // namespace

AdsManager& add_menu_ads(engine::World& world, const engine::ObjectRef& cross_ad) {
    AdsManager& manager = add_ads_manager(world, cross_ad);
    add_controller<AdmobRewardedVideo>(world);
    add_controller<AdmobRewardedVideo_DoubleCoins>(world);
    // The gameplay scene gets no controller of this type.
    add_controller<AdmobRewardedVideo_UnlockNL>(world);
    return manager;
}

AdsManager& add_gameplay_ads(engine::World& world, const engine::ObjectRef& cross_ad) {
    AdsManager& manager = add_ads_manager(world, cross_ad);
    add_controller<AdmobRewardedVideo>(world);
    add_controller<AdmobRewardedVideo_DoubleCoins>(world);
    return manager;
}

}  // namespace commando
