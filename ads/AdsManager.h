#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ads/rewarded_ad_cycle.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world_static.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/video_network.h"

namespace commando {

// The single entry point for banner, interstitial and full-screen video ads
// of a scene: the AdMob banner, interstitial and own rewarded ad, the video
// network's default and "rewardedVideo" placements, and the cross-promotion
// panel whenever a full-screen ad is asked for and none is ready.
class AdsManager : public engine::Behaviour, public RewardedAdCycle<AdsManager> {
public:
    static inline const engine::WorldRef<AdsManager> instance;

    // ---- scene settings ------------------------------------------------------------
    std::string BannerAndroidId;
    std::string InterstitialAndroidId;
    std::string AdmobRewadedID;
    std::string VideoAd_AndroidId;
    std::string BannerIOSId;        // read by nothing
    std::string InterstitialIOSId;  // read by nothing
    std::string VideoAd_IOSId;      // read by nothing
    std::optional<std::string> rateUsLink;
    std::optional<std::string> moreAppsLink;

private:
    std::shared_ptr<services::BannerView> bannerView;
    std::shared_ptr<services::InterstitialAd> interstitial;  // the newest; replaced by every request
    std::shared_ptr<services::RewardedAd> rewardedAd;
    bool isHandleEvents = false;
    bool isHandlleChartboostEvent = false;  // read by nothing

public:
    bool RewardedVideoActive = false;
    engine::ObjectRef InternetFailureBox;
    engine::ObjectRef CrossAd;

    // How long the internet-failure notice stays up after a failed video.
    static constexpr double kReconnectNoticeSeconds = 4.0;

    ~AdsManager() override;
    void awake() override;
    void start() override;
    void update() override;

    void InitAllAds();
    void ShowBanner();
    void HideBanner();
    void showAds();
    void ShowInterstitial();
    void showAds_AdmobInter();
    void ShowVideoAd();
    void showAds_video();
    void ShowAdmob_RewardedAd();

    // Rewarded-video offers on the video network's "rewardedVideo" placement.
    void Get100_coins();
    void Double_coins();
    void Unlock_NLDayMode();
    void Unlock_NLNightMode();
    void Unlock_Next_Level_OnLevelFail_RewardedAd();
    void Unlock_Next_Level_OnLevelFail_RewardedAd_IceLand();

    void ShowChartBoost();
    void RateUs();
    void MoreApps();

    // Interstitial events, attached to the first interstitial only. Called
    // by the SDK on its thread.
    void HandleOnAdLoaded(const services::InterstitialAd& sender, const services::AdEventArgs& args);
    void HandleOnAdFailedToLoad(const services::InterstitialAd& sender, const services::AdErrorEventArgs& args);
    void HandleOnAdOpened(const services::InterstitialAd& sender, const services::AdEventArgs& args);
    void HandleOnAdClosed(const services::InterstitialAd& sender, const services::AdEventArgs& args);
    void HandleOnAdLeavingApplication(const services::InterstitialAd& sender, const services::AdEventArgs& args);

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

    // What a rewarded-video offer writes when its video finishes.
    struct VideoOffer;

private:
    using ResultHandler = void (AdsManager::*)(services::ShowResult);

    friend class RewardedAdCycle<AdsManager>;
    std::string rewarded_ad_unit_id() const { return AdmobRewadedID; }
    static void grant_earned_reward(engine::World& world);

    void InitVideoAd();
    void RequestBanner();
    void RequestInterstitial();

    void HandleShowResult_Get500(services::ShowResult result);
    void HandleShowResult_double(services::ShowResult result);
    void HandleShowResult(services::ShowResult result);
    void HandleShowResult_IceLand(services::ShowResult result);
    void HandleShowResult_failedLevel(services::ShowResult result);
    void HandleShowResult_failedLevel_IceLand(services::ShowResult result);

    engine::Sequence Reconnect();

    void offer_rewarded_video(ResultHandler on_result, const VideoOffer& offer);
    void handle_video_result(const VideoOffer& offer, services::ShowResult result);
    // Shows the default placement's video if it is ready.
    bool show_ready_video();
    // Shows the interstitial if one has loaded, then requests the next.
    bool show_loaded_interstitial();
    // Destroys the banner view, if there is one.
    void drop_banner();
    bool ads_removed() const;
    services::AdSdk* ads_sdk() const;
    services::VideoNetwork* video_network() const;
};

}  // namespace commando
