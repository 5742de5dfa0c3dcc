/*
 * Requests a scene's ads when the manager starts, shows them on demand and turns finished videos
 * into saved counters. start() runs InitAllAds, which fills bannerView, interstitial and
 * rewardedAd; the show methods then use whatever is ready, and the full-screen ones fall back to
 * the CrossAd panel. The six offers share one path: offer_rewarded_video shows the video, its
 * callback reaches a HandleShowResult method, and handle_video_result pays through a VideoOffer
 * from kOffers. Interstitial events arrive on the SDK's thread and are handed to the main thread
 * before they touch the world.
 */
#include "ads/AdsManager.h"

#include <array>
#include <span>

#include "ads/prefs_grant.h"
#include "progress/keys.h"

namespace commando {

namespace {

// Labels the banner and interstitial for the SDK and also names the reflected class, so the two
// stay equal.
constexpr std::string_view kOwner = "AdsManager";

constexpr std::string_view kVideoFailedLine = "The ad failed to be shown.";
constexpr std::string_view kVideoSkippedLine = "The ad was skipped before reaching the end.";
constexpr std::string_view kVideoShownLine = "The ad was successfully shown.";

// A missing key reads as 0, so the first grant stores 200; a stored 250 becomes 450. Both the
// points offers and the AdMob rewarded ad pay this same entry.
constexpr PrefGrant kPoints200{keys::points, 0, 200};
constexpr std::array kPointsGrant{kPoints200};
// The default of 1 counts the first level as already open: with no stored value the grant writes
// 2, and a stored 4 becomes 5.
constexpr std::array kDayModeGrant{PrefGrant{keys::Levels_Unlockd, 1, 1}};
constexpr std::array kNightModeGrant{PrefGrant{keys::Levels_Unlockd2, 1, 1}};
// Two counters move together, so the selected level advances along with the unlocked one. Each has
// its own read default, which applies only while its key has not been stored.
constexpr std::array kFailedLevelGrant{PrefGrant{keys::Unlock_Level, keys::kUnlockLevelDefault, 1},
                                       PrefGrant{keys::Selected_Level, keys::kSelectedLevelLoadDefault, 1}};
constexpr std::array kFailedLevelIceGrant{PrefGrant{keys::Unlock_Level_IceMode, 1, 1},
                                          PrefGrant{keys::Selected_Level_IceMode, 1, 1}};

services::AdRequest empty_request() { return services::AdRequest::Builder().build(); }

}  // namespace

// Holds views, not copies: the text and the grant array must outlive the offer. The entries of
// kOffers meet this by pointing at string literals and namespace-scope constants.
struct AdsManager::VideoOffer {
    std::string_view finished_line;
    std::span<const PrefGrant> grants;

    // The finished video's line, then every grant in order, then one flush.
    void finish(engine::World& world) const {
        world.log().info(finished_line);
        // With two entries, as in kFailedLevelGrant, both counters are changed before the single
        // save below, so they are flushed together.
        for (const PrefGrant& g : grants) apply_grant(world.store(), g);
        world.store().save();
    }
};

namespace {
// The offers' result handlers name these; the video network's result carries no amount.
const std::array kOffers{
    AdsManager::VideoOffer{"points added", kPointsGrant},                // Get100_coins
    AdsManager::VideoOffer{"coins added", kPointsGrant},                 // Double_coins
    AdsManager::VideoOffer{kVideoShownLine, kDayModeGrant},              // Unlock_NLDayMode
    AdsManager::VideoOffer{kVideoShownLine, kNightModeGrant},            // Unlock_NLNightMode
    AdsManager::VideoOffer{kVideoShownLine, kFailedLevelGrant},          // ..._OnLevelFail_RewardedAd
    AdsManager::VideoOffer{kVideoShownLine, kFailedLevelIceGrant},       // ..._OnLevelFail_RewardedAd_IceLand
};
}  // namespace

// ---- lifecycle ----------------------------------------------------------------------

AdsManager::~AdsManager() { detach_from_ads_sdk(*this); }

// A manager that awakes later takes over the reference.
void AdsManager::awake() { instance = this; }

void AdsManager::start() { InitAllAds(); }

// Looked up again on each use and null when the world has no such service; the request methods
// then return and leave their ad pointers as they were.
services::AdSdk* AdsManager::ads_sdk() const { return world().service<services::AdSdk>(); }

services::VideoNetwork* AdsManager::video_network() const { return world().service<services::VideoNetwork>(); }

// Only a stored 1 counts as removed; a missing key reads as 0 and keeps ads on.
bool AdsManager::ads_removed() const { return world().store().get_int(keys::remove_ads, 0) == 1; }

// ---- requests -----------------------------------------------------------------------

void AdsManager::InitAllAds() {
    // With ads removed a new manager requests nothing, so its ShowBanner does nothing and its
    // ShowInterstitial goes straight to CrossAd.
    if (ads_removed()) return;
    RequestBanner();
    RequestInterstitial();
    RequestAdmobRewardedAd();
    InitVideoAd();
}

void AdsManager::RequestBanner() {
    auto* sdk = ads_sdk();
    if (!sdk) return;
    bannerView = sdk->create_banner_view(BannerAndroidId, services::kBannerSize, services::AdPosition::Bottom,
                                         std::string(kOwner));
    bannerView->load_ad(empty_request());
}

void AdsManager::RequestInterstitial() {
    auto* sdk = ads_sdk();
    if (!sdk) return;
    interstitial = sdk->create_interstitial(InterstitialAndroidId, std::string(kOwner));
    interstitial->load_ad(empty_request());
    // Later requests stop here, so a replacement interstitial logs no events, and its failed load
    // does not set off showAds as the first one's does.
    if (isHandleEvents) return;
    // Only the first interstitial of a manager carries the handlers.
    const engine::Behaviour* key = this;
    // The handlers are filed under this manager, the same object the destructor passes to
    // detach_from_ads_sdk. They capture a raw this, so that detaching must come before the members
    // are destroyed.
    interstitial->on_ad_loaded.attach(key, [this](const auto& s, const auto& a) { HandleOnAdLoaded(s, a); });
    interstitial->on_ad_failed_to_load.attach(key, [this](const auto& s, const auto& a) { HandleOnAdFailedToLoad(s, a); });
    interstitial->on_ad_opening.attach(key, [this](const auto& s, const auto& a) { HandleOnAdOpened(s, a); });
    interstitial->on_ad_closed.attach(key, [this](const auto& s, const auto& a) { HandleOnAdClosed(s, a); });
    interstitial->on_ad_leaving_application.attach(
        key, [this](const auto& s, const auto& a) { HandleOnAdLeavingApplication(s, a); });
    isHandleEvents = true;
}

void AdsManager::InitVideoAd() {
    auto* video = video_network();
    if (!video) return;
    // The test matters for calls from ShowVideoAd, since InitAllAds has already returned when ads
    // are removed. A player with ads removed still gets the video network if RewardedVideoActive
    // is set.
    if (RewardedVideoActive || !ads_removed()) video->initialize(VideoAd_AndroidId, false);
}

// ---- banner -------------------------------------------------------------------------

void AdsManager::ShowBanner() {
    // Does nothing before the first RequestBanner and after HideBanner.
    if (bannerView) bannerView->show();
}

void AdsManager::HideBanner() {
    // Hiding is final for this view: it is destroyed and the pointer cleared, so ShowBanner has no
    // effect until InitAllAds requests a new banner.
    if (!bannerView) return;
    bannerView->destroy();
    bannerView.reset();
}

// ---- full-screen ads: the fallback chain ------------------------------------------

bool AdsManager::show_loaded_interstitial() {
    // False means nothing was shown, which tells the caller to use its own fallback. An
    // interstitial that is still loading counts as not available and is kept for a later call.
    if (!interstitial || !interstitial->is_loaded()) return false;
    interstitial->show();
    // The replacement starts loading while this one is still on screen.
    RequestInterstitial();
    return true;
}

void AdsManager::showAds() {
    // The order of preference is the network's default video, then a loaded interstitial, then
    // CrossAd. Exactly one of them is chosen per call, hence the early returns.
    if (auto* video = video_network(); video && video->is_ready()) {
        video->show();
        return;
    }
    if (show_loaded_interstitial()) return;
    engine::show(CrossAd);
}

void AdsManager::ShowInterstitial() {
    // Skips the video network, unlike showAds, even when a video is ready.
    if (!show_loaded_interstitial()) engine::show(CrossAd);
}

void AdsManager::showAds_AdmobInter() { ShowInterstitial(); }

void AdsManager::ShowVideoAd() {
    // Picks between video and CrossAd just as showAds_video does, but also runs InitVideoAd on
    // both paths: after a video has been shown, and before CrossAd when none was ready.
    auto* video = video_network();
    if (video && video->is_ready()) {
        video->show();
        InitVideoAd();
        return;
    }
    InitVideoAd();
    engine::show(CrossAd);
}

void AdsManager::showAds_video() {
    if (auto* video = video_network(); video && video->is_ready()) {
        video->show();
        return;
    }
    engine::show(CrossAd);
}

// ---- the manager's own rewarded ad ------------------------------------------------------

void AdsManager::ShowAdmob_RewardedAd() { show_rewarded_ad(); }

// Static because the cycle calls it with only the world, possibly after this manager is gone. It
// must therefore use nothing but the store.
void AdsManager::grant_earned_reward(engine::World& world) {
    apply_grant(world.store(), kPoints200);
    world.store().save();
}

// ---- rewarded-video offers ------------------------------------------------------------

void AdsManager::offer_rewarded_video(ResultHandler on_result, const VideoOffer& offer) {
    auto* video = video_network();
    // An offer that is not ready ends silently: no CrossAd, no notice and no grant, unlike the
    // full-screen show methods.
    if (!video || !video->is_ready(services::VideoNetwork::kRewardedPlacement)) return;
    services::ShowOptions options;
    // A finished video pays even if this manager's scene has ended meanwhile.
    options.result_callback = [self = engine::Ref<AdsManager>(this), world = &world(), on_result,
                               &offer](services::ShowResult result) {
        // A live manager handles every result, including the failure notice. Once it is gone only
        // Finished matters, and the offer pays directly through the world. The captured offer
        // reference stays valid because callers pass elements of the static kOffers.
        if (AdsManager* manager = self.get()) (manager->*on_result)(result);
        else if (result == services::ShowResult::Finished) offer.finish(*world);
    };
    // The placement must be the one tested above, as readiness is asked for per placement.
    video->show(services::VideoNetwork::kRewardedPlacement, std::move(options));
}

void AdsManager::handle_video_result(const VideoOffer& offer, services::ShowResult result) {
    switch (result) {
        case services::ShowResult::Failed:
            world().log().error(kVideoFailedLine);
            // The box goes up at once; the Reconnect sequence started next is what takes it down
            // again.
            engine::show(InternetFailureBox);
            start_sequence("Reconnect", Reconnect());
            break;
        case services::ShowResult::Skipped: world().log().info(kVideoSkippedLine); break;
        // The only result that pays; a skipped or failed video leaves the counters untouched.
        case services::ShowResult::Finished: offer.finish(world()); break;
        default: break;  // any other value does nothing
    }
}

// Each offer names its kOffers index twice, here and in its handler, and the two must agree.
// Get100_coins passes entry 0 and HandleShowResult_Get500 uses entry 0; if they differed, the
// payout would depend on whether the manager outlived the video.
void AdsManager::Get100_coins() { offer_rewarded_video(&AdsManager::HandleShowResult_Get500, kOffers[0]); }
void AdsManager::Double_coins() { offer_rewarded_video(&AdsManager::HandleShowResult_double, kOffers[1]); }
void AdsManager::Unlock_NLDayMode() { offer_rewarded_video(&AdsManager::HandleShowResult, kOffers[2]); }
void AdsManager::Unlock_NLNightMode() { offer_rewarded_video(&AdsManager::HandleShowResult_IceLand, kOffers[3]); }
void AdsManager::Unlock_Next_Level_OnLevelFail_RewardedAd() {
    offer_rewarded_video(&AdsManager::HandleShowResult_failedLevel, kOffers[4]);
}
void AdsManager::Unlock_Next_Level_OnLevelFail_RewardedAd_IceLand() {
    offer_rewarded_video(&AdsManager::HandleShowResult_failedLevel_IceLand, kOffers[5]);
}

// These handlers exist to bind an offer to a member function taking only the result, the shape
// ResultHandler requires.
void AdsManager::HandleShowResult_Get500(services::ShowResult result) { handle_video_result(kOffers[0], result); }
void AdsManager::HandleShowResult_double(services::ShowResult result) { handle_video_result(kOffers[1], result); }
void AdsManager::HandleShowResult(services::ShowResult result) { handle_video_result(kOffers[2], result); }
void AdsManager::HandleShowResult_IceLand(services::ShowResult result) { handle_video_result(kOffers[3], result); }
void AdsManager::HandleShowResult_failedLevel(services::ShowResult result) {
    handle_video_result(kOffers[4], result);
}
void AdsManager::HandleShowResult_failedLevel_IceLand(services::ShowResult result) {
    handle_video_result(kOffers[5], result);
}

// A four-second notice: it retries nothing. Each failed video starts one of
// its own, and they do not stop one another.
engine::Sequence AdsManager::Reconnect() {
    engine::show(InternetFailureBox);
    // Suspends this sequence without blocking the frame; the hide below runs when the four seconds
    // are over.
    co_await engine::wait_seconds(kReconnectNoticeSeconds);
    engine::hide(InternetFailureBox);
}

// ---- other operations -------------------------------------------------------------

void AdsManager::ShowChartBoost() {
    if (!ads_removed() && !isHandlleChartboostEvent) isHandlleChartboostEvent = true;
}

void AdsManager::RateUs() {
    // An unset link opens nothing. A link that is set but empty is still passed to open_url.
    if (rateUsLink) world().open_url(*rateUsLink);
}

void AdsManager::MoreApps() {
    if (moreAppsLink) world().open_url(*moreAppsLink);
}

// ---- interstitial events ------------------------------------------------------------

void AdsManager::HandleOnAdLoaded(const services::InterstitialAd&, const services::AdEventArgs& args) {
    // The text is copied into the closure because it runs later on the main thread, when the
    // event's arguments may no longer exist.
    hand_off_to_main_thread(*this, [this, text = args.text] { world().log().info("Interstitialload success: " + text); });
}

void AdsManager::HandleOnAdFailedToLoad(const services::InterstitialAd&, const services::AdErrorEventArgs& args) {
    // A failed first load leads into showAds without anyone asking for an ad: a ready video plays,
    // otherwise the chain goes on to CrossAd. The call sits inside the hand-off because it shows
    // scene objects.
    hand_off_to_main_thread(*this, [this, message = args.message] {
        world().log().info("Interstitial Failed to load: " + message);
        showAds();
    });
}

void AdsManager::HandleOnAdOpened(const services::InterstitialAd&, const services::AdEventArgs& args) {
    hand_off_to_main_thread(*this, [this, text = args.text] { world().log().info("Interstitial opens/Clicked: " + text); });
}

void AdsManager::HandleOnAdClosed(const services::InterstitialAd&, const services::AdEventArgs& args) {
    // Only logs: show_loaded_interstitial has already requested the replacement, so closing needs
    // no new request.
    hand_off_to_main_thread(*this, [this, text = args.text] { world().log().info("Interstitial closed: " + text); });
}

void AdsManager::HandleOnAdLeavingApplication(const services::InterstitialAd&, const services::AdEventArgs& args) {
    hand_off_to_main_thread(*this, [this, text = args.text] {
        world().log().info("ad click caused the user to leave the application" + text);
    });
}

// ---- reflection -------------------------------------------------------------------------

const engine::ClassInfo& AdsManager::reflect() {
    // Built once, on the first call, and shared by all managers. The strings are separate from the
    // C++ names, so renaming a member does not change the name it is exposed under.
    static const engine::ClassInfo info =
        engine::ClassBuilder<AdsManager>(std::string(kOwner))
            .instance("instance", &AdsManager::instance)
            .field("BannerAndroidId", &AdsManager::BannerAndroidId)
            .field("InterstitialAndroidId", &AdsManager::InterstitialAndroidId)
            .field("AdmobRewadedID", &AdsManager::AdmobRewadedID)
            .field("VideoAd_AndroidId", &AdsManager::VideoAd_AndroidId)
            .field("BannerIOSId", &AdsManager::BannerIOSId)
            .field("InterstitialIOSId", &AdsManager::InterstitialIOSId)
            .field("VideoAd_IOSId", &AdsManager::VideoAd_IOSId)
            .field("rateUsLink", &AdsManager::rateUsLink)
            .field("moreAppsLink", &AdsManager::moreAppsLink)
            .field("isHandleEvents", &AdsManager::isHandleEvents)
            .field("isHandlleChartboostEvent", &AdsManager::isHandlleChartboostEvent)
            .field("RewardedVideoActive", &AdsManager::RewardedVideoActive)
            .field("InternetFailureBox", &AdsManager::InternetFailureBox)
            .field("CrossAd", &AdsManager::CrossAd)
            .handler("InitAllAds", &AdsManager::InitAllAds)
            .handler("ShowBanner", &AdsManager::ShowBanner)
            .handler("HideBanner", &AdsManager::HideBanner)
            .handler("showAds", &AdsManager::showAds)
            .handler("ShowInterstitial", &AdsManager::ShowInterstitial)
            .handler("showAds_AdmobInter", &AdsManager::showAds_AdmobInter)
            .handler("ShowVideoAd", &AdsManager::ShowVideoAd)
            .handler("showAds_video", &AdsManager::showAds_video)
            .handler("ShowAdmob_RewardedAd", &AdsManager::ShowAdmob_RewardedAd)
            .handler("Get100_coins", &AdsManager::Get100_coins)
            .handler("Double_coins", &AdsManager::Double_coins)
            .handler("Unlock_NLDayMode", &AdsManager::Unlock_NLDayMode)
            .handler("Unlock_NLNightMode", &AdsManager::Unlock_NLNightMode)
            .handler("Unlock_Next_Level_OnLevelFail_RewardedAd", &AdsManager::Unlock_Next_Level_OnLevelFail_RewardedAd)
            .handler("Unlock_Next_Level_OnLevelFail_RewardedAd_IceLand",
                     &AdsManager::Unlock_Next_Level_OnLevelFail_RewardedAd_IceLand)
            .handler("ShowChartBoost", &AdsManager::ShowChartBoost)
            .handler("RateUs", &AdsManager::RateUs)
            .handler("MoreApps", &AdsManager::MoreApps)
            .build();
    return info;
}

ENGINE_REGISTER_CLASS(AdsManager)

}  // namespace commando
