/*
 * Checks what the manager's rewarded video offers pay, and what the player sees when a video
 * fails. An offer puts the "rewardedVideo" placement on screen, the test ends that video with a
 * chosen result, and the next frame hands the result to the game. Grants are read back from the
 * store and messages from the log, and the failure notice is timed by stepping frames.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "progress/keys.h"
#include "tests/ads/ads_world.h"

namespace {

using ads_test::AdsWorld;
using services::ShowResult;
namespace keys = commando::keys;

// A started world whose "rewardedVideo" placement is ready.
struct VideoReady : AdsWorld {
    // The frame lets the manager start before the placement is marked ready. Readiness itself
    // needs no further frame, since offers called right after construction already find the video.
    VideoReady() {
        frame();
        if (videos().set_ready("rewardedVideo", true)) throw std::runtime_error("placement");
    }
    // Runs the offer and ends its video so, then lets the result arrive.
    void play(const char* offer, ShowResult result) {
        // If the offer showed no video, ending it is refused and the helper throws, so a test
        // cannot pass on a result that never arrived.
        call_manager(offer);
        if (videos().result(result)) throw std::runtime_error("no video on screen");
        frame();
    }
};

// Both coin offers pay 200 into points, whatever their names say. A level key missing from the
// store counts as 1, so one step up writes 2.
TEST(AdsManagerVideo, FinishedOffersWriteTheirGrants) {
    struct Case {
        const char* offer;
        const char* line;
        std::map<std::string_view, int> grants;  // every key written, read from an empty store
    };
    const Case cases[] = {
        {"Get100_coins", "points added", {{keys::points, 200}}},
        {"Double_coins", "coins added", {{keys::points, 200}}},
        {"Unlock_NLDayMode", "The ad was successfully shown.", {{keys::Levels_Unlockd, 2}}},
        {"Unlock_NLNightMode", "The ad was successfully shown.", {{keys::Levels_Unlockd2, 2}}},
        {"Unlock_Next_Level_OnLevelFail_RewardedAd",
         "The ad was successfully shown.",
         {{keys::Unlock_Level, 2}, {keys::Selected_Level, 2}}},
        {"Unlock_Next_Level_OnLevelFail_RewardedAd_IceLand",
         "The ad was successfully shown.",
         {{keys::Unlock_Level_IceMode, 2}, {keys::Selected_Level_IceMode, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        VideoReady w;
        w.store().set_string(keys::AdString, "Get200Coins");
        // Taken after AdString is set, so the size check below counts only keys that the grant
        // adds: one for most offers, two for the level-fail offers.
        const auto before = w.store().values();
        const auto flushes = w.store().flush_count();
        w.play(c.offer, ShowResult::Finished);

        EXPECT_EQ(w.videos().shown("rewardedVideo"), 1);
        EXPECT_EQ(w.last_line(), c.line);
        EXPECT_EQ(w.store().flush_count(), flushes + 1);
        EXPECT_EQ(w.store().values().size(), before.size() + c.grants.size()) << "no other key";
        // The fallback of -1 equals no grant, so a key that was never written cannot pass.
        for (const auto& [key, value] : c.grants) EXPECT_EQ(w.store().get_int(key, -1), value) << key;
        EXPECT_EQ(w.store().get_string(keys::AdString), "Get200Coins");
    }
}

// Each key goes up by one from its own stored value, 20 to 21 and 14 to 15; neither is derived
// from the other.
TEST(AdsManagerVideo, GrantsAddToStoredValues) {
    VideoReady w;
    w.store().set_int(keys::Unlock_Level, 20);
    w.store().set_int(keys::Selected_Level, 14);
    w.play("Unlock_Next_Level_OnLevelFail_RewardedAd", ShowResult::Finished);
    EXPECT_EQ(w.store().get_int(keys::Unlock_Level), 21) << "no upper bound";
    EXPECT_EQ(w.store().get_int(keys::Selected_Level), 15);
}

// The values 3 and -1 lie outside the named results and must pass without a grant, a log line or a
// notice.
TEST(AdsManagerVideo, OtherResultsGrantNothing) {
    struct Case {
        ShowResult result;
        const char* info_line;   // or nullptr
        const char* error_line;  // or nullptr
        bool notice;
    };
    const Case cases[] = {
        {ShowResult::Skipped, "The ad was skipped before reaching the end.", nullptr, false},
        {ShowResult::Failed, nullptr, "The ad failed to be shown.", true},
        {static_cast<ShowResult>(3), nullptr, nullptr, false},
        {static_cast<ShowResult>(-1), nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        VideoReady w;
        const auto lines = w.log.lines().size();
        const auto flushes = w.store().flush_count();
        w.play("Get100_coins", c.result);
        EXPECT_FALSE(w.store().has_key(keys::points));
        EXPECT_EQ(w.store().flush_count(), flushes);
        EXPECT_EQ(w.log.lines().size(), lines + (c.info_line || c.error_line ? 1 : 0));
        if (c.info_line) {
            EXPECT_EQ(w.info_count(c.info_line), 1);
        }
        if (c.error_line) {
            EXPECT_EQ(w.error_count(c.error_line), 1);
        }
        EXPECT_EQ(w.notice().active_self(), c.notice);
    }
}

TEST(AdsManagerVideo, OfferWithoutAReadyVideoDoesNothing) {
    VideoReady w;
    ASSERT_FALSE(w.videos().set_ready("rewardedVideo", false));
    // The other placement is ready on purpose: an offer must not fall back to it, nor to the panel
    // or the failure notice.
    ASSERT_FALSE(w.videos().set_ready("default", true));
    const auto lines = w.log.lines().size();
    w.call_manager("Unlock_Next_Level_OnLevelFail_RewardedAd");
    w.frame();
    EXPECT_EQ(w.videos().videos_on_screen(), 0);
    EXPECT_EQ(w.videos().shown("default") + w.videos().shown("rewardedVideo"), 0);
    EXPECT_EQ(w.log.lines().size(), lines);
    EXPECT_FALSE(w.cross_ad().active_self());
    EXPECT_FALSE(w.notice().active_self());
}

// Each failure starts its own wait of four seconds and does not extend one already running. The
// second, begun at 3, runs on to 7 although the first hides the shared notice at 4.
TEST(AdsManagerVideo, TwoFailuresThreeSecondsApart) {
    VideoReady w;
    w.play("Get100_coins", ShowResult::Failed);  // t = 0
    EXPECT_TRUE(w.notice().active_self());
    w.run_for(3.0);
    w.play("Double_coins", ShowResult::Failed);  // t = 3
    EXPECT_TRUE(w.notice().active_self());
    w.run_for(0.9);
    EXPECT_TRUE(w.notice().active_self());
    w.run_for(0.2);  // t = 4.1: the first notice ends and hides it
    EXPECT_FALSE(w.notice().active_self());
    EXPECT_EQ(w.manager().running_sequences("Reconnect"), 1);
    w.run_for(3.0);  // t = 7.1: the second ends too, hiding what is hidden
    EXPECT_FALSE(w.notice().active_self());
    EXPECT_EQ(w.manager().running_sequences("Reconnect"), 0);
    EXPECT_EQ(w.error_count("The ad failed to be shown."), 2);
}

TEST(AdsManagerVideo, NoticeRunsInGameTime) {
    VideoReady w;
    w.world().set_time_scale(0.5);
    w.play("Get100_coins", ShowResult::Failed);
    w.run_for(7.0);
    EXPECT_TRUE(w.notice().active_self()) << "3.5 game seconds";
    w.run_for(1.2);
    EXPECT_FALSE(w.notice().active_self());
}

// The result is raised only after the scene change, so the grant must not depend on the manager
// that made the offer. Both keys start out missing and end at 2.
TEST(AdsManagerVideo, FinishedVideoPaysAfterItsSceneEnded) {
    VideoReady w;
    w.call_manager("Unlock_Next_Level_OnLevelFail_RewardedAd");
    w.world().load_scene("Ads");
    w.frame();  // the manager that showed the video is gone
    ASSERT_FALSE(w.videos().result(ShowResult::Finished));
    w.frame();
    EXPECT_EQ(w.store().get_int(keys::Unlock_Level), 2);
    EXPECT_EQ(w.store().get_int(keys::Selected_Level), 2);
}

}  // namespace
