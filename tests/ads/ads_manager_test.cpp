/*
 * Checks how the ads manager requests, shows and replaces its ads, with the test playing the part
 * of the ad services. Each test builds its own world and in most a first frame lets the manager
 * start and make its requests. SDK events are then raised through the control objects and reach
 * the game on the following frame, while handlers are called by name and act at once. A control
 * call returns a problem text when it is refused, so ASSERT_FALSE around one means that the event
 * was accepted.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "progress/keys.h"
#include "scenes/scene_settings.h"
#include "tests/ads/ads_world.h"

namespace {

using ads_test::AdsWorld;
using services::AdLoadState;
using services::BannerState;

TEST(AdsManager, StartRequestsEveryAdUnlessAdsAreRemoved) {
    struct Case {
        std::optional<int> remove_ads;
        bool rewarded_video_active;
        bool requests;
        // Counts every start of the video network up to and including ShowVideoAd. With ads
        // allowed that is one at the manager's start plus one from the call, so 2; with ads
        // removed and RewardedVideoActive set only the call counts, so 1.
        int inits_after_show_video_ad;
    };
    const Case cases[] = {
        {std::nullopt, false, true, 2},
        {0, true, true, 2},
        {2, false, true, 2},  // only 1 means removed
        {1, false, false, 0},
        {1, true, false, 1},  // the video network starts only when ShowVideoAd runs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "remove_ads " << c.remove_ads.value_or(-1) << ", RewardedVideoActive "
                                        << c.rewarded_video_active);
        AdsWorld w;
        // The scene is loaded by now but the manager has not started, so the key and the flag must
        // both be set before the first frame. An empty optional leaves the key out of the store,
        // which has to behave like 0.
        if (c.remove_ads) w.store().set_int(commando::keys::remove_ads, *c.remove_ads);
        w.manager().RewardedVideoActive = c.rewarded_video_active;
        w.frame();

        // A requested banner stays hidden until ShowBanner. None means that no banner was
        // requested, and an empty ad state below means the same for the other ads.
        EXPECT_EQ(w.ads().banner_state(), c.requests ? BannerState::Hidden : BannerState::None);
        EXPECT_EQ(w.ads().interstitial_state().has_value(), c.requests);
        EXPECT_EQ(w.ads().rewarded_state("AdsManager").has_value(), c.requests);
        EXPECT_EQ(w.videos().initializations(), c.requests ? 1 : 0);
        // The rewarded-video controllers never ask.
        EXPECT_EQ(w.ads().rewarded_state("AdmobRewardedVideo"), AdLoadState::Loading);
        EXPECT_EQ(w.ads().rewarded_state("AdmobRewardedVideo_DoubleCoins"), AdLoadState::Loading);
        EXPECT_EQ(w.ads().rewarded_state("AdmobRewardedVideo_UnlockNL"), AdLoadState::Loading);

        w.call_manager("ShowBanner");
        EXPECT_EQ(w.ads().banner_state(), c.requests ? BannerState::Shown : BannerState::None);
        w.call_manager("showAds");
        // No load has been completed and no video is ready, so the panel is the last resort in
        // every case, with ads removed or not.
        EXPECT_TRUE(w.cross_ad().active_self()) << "nothing is ready";
        w.call_manager("ShowVideoAd");
        EXPECT_EQ(w.videos().initializations(), c.inits_after_show_video_ad);
        if (c.inits_after_show_video_ad > 0) {
            EXPECT_EQ(w.videos().game_id(), commando::settings::kVideoGameId);
        }
    }
}

// Once "remove_ads" is 1, also when it comes while the manager lives (bought
// in this session): the banner goes at once, and no interstitial or video
// the player did not ask for shows, whichever way it is asked for; the
// rewarded ones the player asks for still play.
TEST(AdsManager, RemovedAdsShowOnlyTheRewardedAdsThePlayerAsksFor) {
    // A fresh world for each operation keeps the shown counts at zero and the panel hidden until
    // that operation runs.
    for (const char* op : {"showAds", "ShowInterstitial", "showAds_AdmobInter", "ShowVideoAd", "showAds_video"}) {
        SCOPED_TRACE(op);
        AdsWorld w;
        w.frame();
        w.call_manager("ShowBanner");
        // Everything is made ready first, so that remove_ads alone can explain why nothing but the
        // panel comes up.
        ASSERT_FALSE(w.ads().interstitial_loaded());
        ASSERT_FALSE(w.ads().rewarded_loaded("AdsManager"));
        ASSERT_FALSE(w.videos().set_ready("default", true));
        ASSERT_FALSE(w.videos().set_ready("rewardedVideo", true));
        w.frame();
        ASSERT_EQ(w.ads().banner_state(), BannerState::Shown);

        w.store().set_int(commando::keys::remove_ads, 1);
        // One frame is enough for the running manager to notice the key and drop the banner that
        // is on screen.
        w.frame();
        EXPECT_EQ(w.ads().banner_state(), BannerState::None);
        w.call_manager("ShowBanner");
        EXPECT_EQ(w.ads().banner_state(), BannerState::None);
        w.call_manager(op);
        EXPECT_EQ(w.ads().interstitials_shown(), 0);
        EXPECT_EQ(w.videos().shown("default"), 0);
        EXPECT_TRUE(w.cross_ad().active_self());

        // The player's own offers use the "rewardedVideo" placement, which is counted apart from
        // the "default" one that the operations above would use.
        w.call_manager("Get100_coins");
        EXPECT_EQ(w.videos().shown("rewardedVideo"), 1);
        w.call_manager("ShowAdmob_RewardedAd");
        EXPECT_EQ(w.ads().rewarded_shown("AdsManager"), 1);
    }
}

// The SDK keeps a banner view until it is destroyed: each scene's banner
// goes with its manager, so scene visits never stack them.
TEST(AdsManager, BannerGoesWithItsManager) {
    // A scene load takes effect in a later frame, so each visit steps the world before counting.
    // If banners outlived their managers, the fifth visit would count 5 views instead of 1.
    AdsWorld w;
    for (int visit = 1; visit <= 5; ++visit) {
        SCOPED_TRACE(visit);
        w.frame();
        w.frame();
        EXPECT_EQ(w.ads().banner_views(), 1);
        w.world().load_scene("Ads");
    }
}

// Which full-screen ad each operation puts up, for every combination of a
// ready video and a loaded interstitial.
TEST(AdsManager, FallbackChain) {
    enum Shows { Video, Interstitial, Cross };
    struct Case {
        const char* op;
        bool video_ready;
        bool interstitial_loaded;
        Shows shows;
        // Starts of the video network caused by the operation itself, on top of the one at the
        // manager's start. ShowVideoAd starts it again on every call, ready or not; showAds_video
        // does not.
        int extra_inits;
    };
    // showAds tries the video, then the interstitial, then the panel. The two interstitial
    // operations pass over a ready video, and the two video operations pass over a loaded
    // interstitial; both go straight to the panel when their own ad is missing.
    const Case cases[] = {
        {"showAds", true, true, Video, 0},
        {"showAds", true, false, Video, 0},
        {"showAds", false, true, Interstitial, 0},
        {"showAds", false, false, Cross, 0},
        {"ShowInterstitial", true, true, Interstitial, 0},
        {"ShowInterstitial", true, false, Cross, 0},
        {"ShowInterstitial", false, true, Interstitial, 0},
        {"ShowInterstitial", false, false, Cross, 0},
        {"showAds_AdmobInter", true, true, Interstitial, 0},
        {"showAds_AdmobInter", true, false, Cross, 0},
        {"showAds_AdmobInter", false, true, Interstitial, 0},
        {"showAds_AdmobInter", false, false, Cross, 0},
        {"ShowVideoAd", true, true, Video, 1},
        {"ShowVideoAd", true, false, Video, 1},
        {"ShowVideoAd", false, true, Cross, 1},
        {"ShowVideoAd", false, false, Cross, 1},
        {"showAds_video", true, true, Video, 0},
        {"showAds_video", true, false, Video, 0},
        {"showAds_video", false, true, Cross, 0},
        {"showAds_video", false, false, Cross, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << " video " << c.video_ready << " interstitial "
                                        << c.interstitial_loaded);
        AdsWorld w;
        w.frame();
        ASSERT_FALSE(w.videos().set_ready("default", c.video_ready));
        // Without this event the interstitial requested at the start is still loading, which
        // counts as not available.
        if (c.interstitial_loaded) {
            ASSERT_FALSE(w.ads().interstitial_loaded());
        }
        w.frame();

        w.call_manager(c.op);
        EXPECT_EQ(w.videos().shown("default"), c.shows == Video ? 1 : 0);
        EXPECT_EQ(w.ads().interstitials_shown(), c.shows == Interstitial ? 1 : 0);
        EXPECT_EQ(w.cross_ad().active_self(), c.shows == Cross);
        EXPECT_EQ(w.videos().initializations(), 1 + c.extra_inits);
        // Showing an interstitial uses it up and requests the next at once. An operation that
        // shows something else must leave the loaded one untouched.
        if (c.shows == Interstitial) {
            EXPECT_EQ(w.ads().interstitial_state(), AdLoadState::Loading) << "the replacement";
        } else if (c.interstitial_loaded) {
            EXPECT_EQ(w.ads().interstitial_state(), AdLoadState::Loaded) << "kept for a later call";
        }
    }
}

// The first call uses the only loaded interstitial. Its replacement is still loading when the
// second call comes, and no video is ready, so the second falls through to the panel instead of
// showing the same ad twice.
TEST(AdsManager, TwoQuickShowAdsWithOneInterstitial) {
    AdsWorld w;
    w.frame();
    ASSERT_FALSE(w.ads().interstitial_loaded());
    w.frame();
    w.call_manager("showAds");
    w.call_manager("showAds");
    EXPECT_EQ(w.ads().interstitials_shown(), 1);
    EXPECT_TRUE(w.cross_ad().active_self());
}

// The failure event alone sets off the fallback, with no operation called: a ready video plays,
// otherwise the panel appears.
TEST(AdsManager, FirstInterstitialFailingToLoadShowsAnAdAtOnce) {
    for (const bool video_ready : {true, false}) {
        SCOPED_TRACE(video_ready ? "video ready" : "nothing ready");
        AdsWorld w;
        w.frame();
        ASSERT_FALSE(w.videos().set_ready("default", video_ready));
        ASSERT_FALSE(w.ads().interstitial_load_failed("No fill"));
        EXPECT_EQ(w.info_count("Interstitial Failed to load: No fill"), 0) << "handed to the next frame";
        w.frame();
        EXPECT_EQ(w.info_count("Interstitial Failed to load: No fill"), 1);
        EXPECT_EQ(w.videos().shown("default"), video_ready ? 1 : 0);
        EXPECT_EQ(w.cross_ad().active_self(), !video_ready);
        // No retry: the failed interstitial stays for the manager's life.
        EXPECT_EQ(w.ads().interstitial_state(), AdLoadState::Failed);
    }
}

TEST(AdsManager, LaterInterstitialFailsSilently) {
    AdsWorld w;
    w.frame();
    ASSERT_FALSE(w.ads().interstitial_loaded());
    w.frame();
    w.call_manager("ShowInterstitial");
    // This frame delivers the opening event of the first interstitial. Its log line has to be in
    // before the lines are counted, or it would look like output of the failure below.
    w.frame();
    const auto lines = w.log.lines().size();
    ASSERT_FALSE(w.ads().interstitial_load_failed("No fill"));  // the replacement
    w.frame();
    EXPECT_EQ(w.log.lines().size(), lines);
    EXPECT_FALSE(w.cross_ad().active_self());
    EXPECT_EQ(w.videos().shown("default"), 0);
}

TEST(AdsManager, InterstitialLinesComeFromTheFirstInterstitialOnly) {
    AdsWorld w;
    w.frame();
    ASSERT_FALSE(w.ads().interstitial_loaded());
    w.frame();
    EXPECT_EQ(w.last_line(), "Interstitialload success: EventArgs");
    w.call_manager("showAds");  // the first one opens; the replacement loads
    w.frame();
    EXPECT_EQ(w.last_line(), "Interstitial opens/Clicked: EventArgs");
    // Showing the ad already raised one opening event, and this raises another by hand, hence the
    // count of 2 below.
    ASSERT_FALSE(w.ads().interstitial_opened());
    ASSERT_FALSE(w.ads().interstitial_left());
    ASSERT_FALSE(w.ads().interstitial_closed());
    w.frame();
    EXPECT_EQ(w.info_count("Interstitial opens/Clicked: EventArgs"), 2);
    EXPECT_EQ(w.info_count("ad click caused the user to leave the applicationEventArgs"), 1);
    EXPECT_EQ(w.last_line(), "Interstitial closed: EventArgs");

    // The replacement carries no handlers.
    ASSERT_FALSE(w.ads().interstitial_loaded());
    // This shows the replacement, as the final count of 2 confirms. The log counts staying at 1
    // therefore mean that its events went unheard, not that it never ran.
    w.call_manager("showAds");
    ASSERT_FALSE(w.ads().interstitial_closed());
    w.frame();
    EXPECT_EQ(w.info_count("Interstitialload success: EventArgs"), 1);
    EXPECT_EQ(w.info_count("Interstitial closed: EventArgs"), 1);
    EXPECT_EQ(w.ads().interstitials_shown(), 2);
}

// HideBanner destroys the banner rather than hiding it, so the state is None and a later
// ShowBanner has nothing to bring back. A second HideBanner with no banner left changes nothing.
TEST(AdsManager, HiddenBannerIsGoneForThisManager) {
    AdsWorld w;
    w.frame();
    w.call_manager("ShowBanner");
    EXPECT_EQ(w.ads().banner_state(), BannerState::Shown);
    w.call_manager("HideBanner");
    EXPECT_EQ(w.ads().banner_state(), BannerState::None);
    w.call_manager("ShowBanner");
    w.call_manager("HideBanner");
    EXPECT_EQ(w.ads().banner_state(), BannerState::None);
}

TEST(AdsManager, OwnRewardedAdPaysPoints) {
    AdsWorld w;
    w.frame();
    // The ad is still loading here. The request is dropped, not remembered, so the load that
    // follows must not put the ad up by itself.
    w.call_manager("ShowAdmob_RewardedAd");
    w.rewarded_loaded("AdsManager");
    EXPECT_EQ(w.ads().rewarded_shown("AdsManager"), 0) << "not shown when it loads later";
    w.store().set_string(commando::keys::AdString, "Get500Coins");
    const auto flushes = w.store().flush_count();

    w.call_manager("ShowAdmob_RewardedAd");
    // The SDK's amount of 10 only reaches the log line; the grant is a fixed 200 points, written
    // with a single flush.
    ASSERT_FALSE(w.ads().rewarded_earn("AdsManager", "coins", 10));
    w.frame();
    EXPECT_EQ(w.store().get_int(commando::keys::points, 0), 200);
    EXPECT_EQ(w.store().flush_count(), flushes + 1);
    EXPECT_EQ(w.store().get_string(commando::keys::AdString), "Get500Coins") << "the code is not its business";
    EXPECT_EQ(w.store().get_int(commando::keys::coins, 0), 0);
    EXPECT_EQ(w.last_line(), "HandleRewardedAdRewarded event received for 10 coins");
}

// The link handlers work before any frame has run. They take their addresses from the manager's
// fields, which the scene fills, so clearing the field is enough to turn a link off.
TEST(AdsManager, LinksAndSettingsComeFromTheScene) {
    AdsWorld w;
    w.call_manager("RateUs");
    w.call_manager("MoreApps");
    ASSERT_EQ(w.world().opened_urls().size(), 2u);
    EXPECT_EQ(w.world().opened_urls()[0], commando::settings::kStorePageLink);
    EXPECT_EQ(w.world().opened_urls()[1], commando::settings::kDeveloperPageLink);
    w.manager().rateUsLink.reset();
    w.call_manager("RateUs");
    EXPECT_EQ(w.world().opened_urls().size(), 2u) << "an unset link opens nothing";
}

TEST(AdsManager, NewestManagerIsTheInstance) {
    AdsWorld w;
    const engine::Ref<commando::AdsManager> first = commando::AdsManager::instance;
    ASSERT_TRUE(first);
    w.world().load_scene("Ads");
    // The scene load is only carried out in this frame. It destroys the old manager, which empties
    // the reference held here, while the static instance refers to the new one.
    w.frame();
    EXPECT_FALSE(first) << "the old scene's manager is gone";
    EXPECT_TRUE(commando::AdsManager::instance);
}

// The unlock controller is missing from this scene, so its instance is empty and, unlike the other
// rewarded ads, no request was ever made in its name.
TEST(AdsManager, GameplaySceneHasNoUnlockController) {
    AdsWorld w(ads_test::SceneKind::Gameplay);
    w.frame();
    EXPECT_NE(commando::AdsManager::instance.get(), nullptr);
    EXPECT_NE(commando::AdmobRewardedVideo::instance.get(), nullptr);
    EXPECT_NE(commando::AdmobRewardedVideo_DoubleCoins::instance.get(), nullptr);
    EXPECT_EQ(commando::AdmobRewardedVideo_UnlockNL::instance.get(), nullptr);
    EXPECT_EQ(w.ads().rewarded_state("AdmobRewardedVideo_UnlockNL"), std::nullopt);
}

}  // namespace
