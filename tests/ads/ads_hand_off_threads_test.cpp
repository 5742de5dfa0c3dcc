#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "progress/keys.h"
#include "tests/ads/ads_world.h"

namespace {

using ads_test::AdsWorld;
using services::AdLoadState;
namespace keys = commando::keys;

// An SDK event changes nothing of the game until the next frame runs it.
TEST(AdsHandOffThreads, EventWorkWaitsForTheNextFrame) {
    AdsWorld w;
    w.frame();
    w.store().set_string(keys::AdString, "Get200Coins");
    ASSERT_FALSE(w.ads().rewarded_loaded("AdmobRewardedVideo"));
    ASSERT_FALSE(w.ads().interstitial_load_failed("No fill"));
    EXPECT_EQ(w.log.lines().size(), 0u);
    EXPECT_FALSE(w.cross_ad().active_self());

    w.frame();
    ASSERT_EQ(w.log.lines().size(), 2u);
    EXPECT_EQ(w.log.lines()[0].text, "HandleRewardedAdLoaded event received") << "in the order received";
    EXPECT_EQ(w.log.lines()[1].text, "Interstitial Failed to load: No fill");
    EXPECT_TRUE(w.cross_ad().active_self());

    commando::AdmobRewardedVideo::instance->ShowAd();
    ASSERT_FALSE(w.ads().rewarded_earn("AdmobRewardedVideo", "coins", 10));
    ASSERT_FALSE(w.ads().rewarded_closed("AdmobRewardedVideo"));
    EXPECT_FALSE(w.store().has_key(keys::coins));
    EXPECT_EQ(w.ads().rewarded_state("AdmobRewardedVideo"), AdLoadState::Shown) << "no request yet";
    w.frame();
    EXPECT_EQ(w.store().get_int(keys::coins), 200);
    EXPECT_EQ(w.ads().rewarded_state("AdmobRewardedVideo"), AdLoadState::Loading);
}

// Runs frames of the automatic-mode world, giving the SDK thread room to
// deliver while the game reads the store every frame, until `done`.
bool run_until(AdsWorld& w, const std::function<bool()>& done, int max_frames = 2000) {
    for (int i = 0; i < max_frames; ++i) {
        w.world().step(0.05);
        (void)w.store().get_int(keys::coins, 0);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// In automatic mode the SDK raises its events whenever it likes, while the
// frame loop runs: the rewarded cycle and the grant still run on the main
// thread only (TSan watches the store, the log and the scene).
TEST(AdsHandOffThreads, AutomaticModeCycleRunsBesideTheFrameLoop) {
    AdsWorld w(ads_test::SceneKind::Menu, /*auto_mode=*/true);
    w.store().set_string(keys::AdString, "Get200Coins");
    ASSERT_TRUE(run_until(w, [&] { return w.ads().rewarded_state("AdmobRewardedVideo") == AdLoadState::Loaded; }));
    commando::AdmobRewardedVideo::instance->ShowAd();
    commando::AdsManager::instance->ShowAdmob_RewardedAd();
    ASSERT_TRUE(run_until(w, [&] {
        return w.info_count("HandleRewardedAdClosed event received") == 2 &&
               w.ads().rewarded_state("AdmobRewardedVideo") == AdLoadState::Loaded;
    }));
    EXPECT_EQ(w.store().get_int(keys::coins), 200);
    EXPECT_EQ(w.store().get_int(keys::points), 200);
    EXPECT_EQ(w.store().get_string(keys::AdString), "");
}

// Scenes come and go while events are in flight: a controller that goes
// takes its handlers with it, and nothing runs on a controller that is gone.
TEST(AdsHandOffThreads, SceneChangesWhileEventsArrive) {
    AdsWorld w(ads_test::SceneKind::Menu, /*auto_mode=*/true);
    for (int i = 0; i < 300; ++i) {
        w.world().step(0.1);
        if (auto* general = commando::AdmobRewardedVideo::instance.get()) general->ShowAd();
        if (auto* manager = commando::AdsManager::instance.get()) manager->showAds();
        if (i % 15 == 14) w.world().load_scene("Ads");  // after loads, before closes
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_GT(w.ads().rewarded_shown("AdmobRewardedVideo"), 0);
    EXPECT_GT(w.videos().shown("default"), 0);
}

}  // namespace
