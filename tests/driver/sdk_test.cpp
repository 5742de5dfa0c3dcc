/*
 * Checks the script words that play the part of the ad, video, store and daily-rewards services.
 * The tests follow a line through its stages: a malformed one is rejected when it is read, a
 * well-formed one gives an error if the launch lacks the service, and otherwise it fails with a
 * reason when the service is not in the state the step needs. The game tests share one fixture,
 * and their order of lines matters, since each step answers a request that an earlier frame or
 * call has made. The last test follows the ad counts across relaunches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/vocab/sdk.h"
#include "tests/driver/game_fixture.h"

namespace {

using commando::driver::DriverExtensions;
using commando::driver::Outcome;
using commando::driver::Session;
using commando::driver::SessionConfig;
using probe::expect_fail;

// Builds the extension set from the sdk registration function alone, so these tests depend on no
// other added words.
constexpr auto sdk_words = probe::words_of<commando::driver::register_sdk_commands>;

// Joins all three texts because an error explains itself in message, while a failed step does so
// in expected and got.
std::string describe(const Outcome& o) { return o.message + o.expected + " / " + o.got; }

// Misuse is found when the line is read, before anything runs.
TEST(DriverSdk, MisuseIsReportedWhenTheLineIsRead) {
    // Each pair holds a line and the text its rejection must show, which may stop short of the
    // whole message: the first unknown class lists the accepted names, the second leaves them out.
    // Class names are case-sensitive, and a quoted "loaded" is not the keyword loaded. Failure
    // reasons belong to their own event, so UserCancelled is refused for init-failed.
    const probe::MisuseCase cases[] = {
        {"sdk", "sdk: missing rewarded|interstitial|video|store|daily|close-ad (usage: sdk rewarded CLASS"},
        {"sdk banner shown", "unknown command \"sdk banner\""},
        {"sdk close-ad now", "sdk: extra argument \"now\""},
        {"sdk rewarded", "sdk: missing CLASS"},
        {"sdk rewarded Main_Menu loaded",
         "sdk: unknown class \"Main_Menu\" (AdmobRewardedVideo, AdmobRewardedVideo_DoubleCoins, "
         "AdmobRewardedVideo_UnlockNL or AdsManager)"},
        {"sdk rewarded admobrewardedvideo loaded", "sdk: unknown class \"admobrewardedvideo\""},
        {"sdk rewarded AdsManager", "sdk: missing loaded|failed|earn|closed|show-failed"},
        {"sdk rewarded AdsManager opened", "sdk: unknown rewarded-ad event \"opened\""},
        {"sdk rewarded AdsManager failed", "sdk: missing MSG"},
        {"sdk rewarded AdsManager earn \"coins\"", "sdk: missing AMOUNT"},
        {"sdk rewarded AdsManager earn \"coins\" ten", "sdk: bad number \"ten\" for AMOUNT"},
        {"sdk rewarded AdsManager closed now", "sdk: extra argument \"now\""},
        {"sdk interstitial shown", "sdk: unknown interstitial event \"shown\""},
        {"sdk interstitial \"loaded\"", "sdk: unknown interstitial event \"loaded\""},
        {"sdk video", "sdk: missing ready|result"},
        {"sdk video ready rewarded on", "sdk: unknown placement \"rewarded\" (default or rewardedVideo)"},
        {"sdk video ready default yes", "sdk: unknown switch \"yes\" (on or off)"},
        {"sdk video result finished", "sdk: unknown show result \"finished\" (Finished, Skipped or Failed)"},
        {"sdk store", "sdk: missing initialized|init-failed|product|purchased|purchase-failed"},
        {"sdk store init-failed", "sdk: missing REASON"},
        {"sdk store init-failed UserCancelled", "sdk: unknown initialization failure reason \"UserCancelled\""},
        {"sdk store purchase-failed Cancelled", "sdk: unknown purchase failure reason \"Cancelled\""},
        {"sdk store product games.commando.remove_ads", "sdk: missing available|unavailable"},
        {"sdk store product games.commando.remove_ads gone", "sdk: unknown product state \"gone\""},
        {"sdk store purchased twice", "sdk: extra argument \"twice\""},
        {"sdk daily", "sdk: missing claim"},
        {"sdk daily claim", "sdk: missing DAY"},
        {"sdk daily claim first", "sdk: bad number \"first\" for DAY"},
        {"expect ad", "expect ad: missing video|rewarded-video|interstitial|rewarded (usage: expect ad"},
        {"expect ad banner 1", "expect ad: unknown ad kind \"banner\""},
        {"expect ad rewarded 1", "expect ad: unknown class \"1\""},
        {"expect ad rewarded AdsManager", "expect ad: missing N"},
        {"expect ad interstitial -1", "expect ad: N must not be negative"},
        {"expect ad video 1 2", "expect ad: extra argument \"2\""},
        {"expect banner", "expect banner: missing shown|hidden|none"},
        {"expect banner visible", "expect banner: unknown banner state \"visible\" (shown, hidden or none)"},
        {"expect store open", "unknown command \"expect store open\""},
        {"expect store pending", "expect store: missing N"},
        {"expect store pending 1 2", "expect store: extra argument \"2\""},
    };
    probe::expect_misuse(sdk_words(), cases);
}

// A launch without the stand-ins cannot run the lines at all.
TEST(DriverSdk, ALaunchWithoutTheServiceIsAnError) {
    // The config stores only a pointer to the words, so they are declared before the session and
    // outlive it.
    const DriverExtensions ext = sdk_words();
    // The probe scene launches without the ad, video, store and calendar services, which is the
    // state this test needs.
    SessionConfig config = probe::probe_config();
    config.extensions = &ext;
    Session session(config);
    const std::pair<const char*, const char*> cases[] = {
        {"sdk interstitial loaded", "this launch has no ad SDK"},
        {"expect banner none", "this launch has no ad SDK"},
        {"sdk video result Skipped", "this launch has no video network"},
        {"sdk store initialized", "this launch has no purchasing service"},
        {"expect store pending 0", "this launch has no purchasing service"},
        {"sdk daily claim 1", "this launch has no daily-rewards calendar"},
    };
    for (const auto& [line, message] : cases) {
        const Outcome o = probe::run_line(session, line);
        // It must be an error and not a failed or passed expectation. Otherwise "expect banner
        // none" or "expect store pending 0" could pass simply because there is no service to ask.
        EXPECT_EQ(o.kind, Outcome::Kind::Error) << line;
        EXPECT_EQ(o.message, message) << line;
    }
}

// The real game on a fresh store, with the stand-ins' words.
class DriverSdkGame : public probe::GameWithWords<commando::driver::register_sdk_commands> {
protected:
    // The assertion returns from this helper only, so the calling test runs on after a failure.
    // The message then shows which outcome stopped the lines.
    void run_ok(const std::vector<std::string>& lines) {
        const Outcome o = probe::run_lines(session_, lines);
        ASSERT_TRUE(o.is_ok()) << describe(o);
    }
};

// Each step the stand-in cannot take names what it needed and why not.
TEST_F(DriverSdkGame, RefusedStepsFailWithTheStandInsReason) {
    // Before the first frame nothing has asked for an ad or the store.
    expect_fail(run("sdk rewarded AdmobRewardedVideo loaded"), "a pending load of AdmobRewardedVideo's rewarded ad",
                "AdmobRewardedVideo has no rewarded ad");
    expect_fail(run("sdk store initialized"), "a pending store initialization", "no initialization is pending");
    // One frame lets the game ask for its ads and the store, and the loaded event then answers the
    // pending load.
    run_ok({"frames 1", "sdk rewarded AdmobRewardedVideo loaded"});
    // The load was answered just above, so a late failure has no request left to settle.
    expect_fail(run("sdk rewarded AdmobRewardedVideo failed \"late\""),
                "a pending load of AdmobRewardedVideo's rewarded ad",
                "no load of the rewarded ad of AdmobRewardedVideo is pending");
    // Loaded is not enough to earn: the ad has to be shown first, which happens further down
    // through ShowAd.
    expect_fail(run("sdk rewarded AdmobRewardedVideo earn \"coins\" 10"),
                "AdmobRewardedVideo's rewarded ad shown and its reward not yet paid",
                "the rewarded ad of AdmobRewardedVideo has not been shown");
    expect_fail(run("sdk rewarded AdsManager closed"), "AdsManager's rewarded ad on screen",
                "the rewarded ad of AdsManager is not on screen");
    expect_fail(run("sdk interstitial opened"), "an interstitial on screen", "no interstitial is on screen");
    expect_fail(run("sdk video result Finished"), "a video on screen", "no video is on screen");
    expect_fail(run("sdk store purchased"), "a purchase in progress", "no purchase is in progress");

    // The same initialization was refused before the first frame; now it is pending and succeeds.
    run_ok({"sdk store initialized", "frames 1"});
    // Product names are not checked when the line is read. An unregistered one parses and is
    // refused only when the step runs.
    expect_fail(run("sdk store product games.commando.coins available"), "a product the store can list",
                "no product 'games.commando.coins' is registered with the store");

    // One earn per show.
    run_ok({"call AdmobRewardedVideo.ShowAd", "sdk rewarded AdmobRewardedVideo earn \"coins\" 10"});
    // The show has already paid once, so the same line that just succeeded must now fail.
    expect_fail(run("sdk rewarded AdmobRewardedVideo earn \"coins\" 10"),
                "AdmobRewardedVideo's rewarded ad shown and its reward not yet paid",
                "the rewarded ad of AdmobRewardedVideo has already paid its reward for this show");

    // The calendar lives in the menu scene only.
    run_ok({"call Main_Menu.playLevel 1", "await scene GamePlay"});
    expect_fail(run("sdk daily claim 1"), "an active daily-rewards calendar",
                "no daily-rewards calendar is active in this scene");
    // The class name is a known one, so the line parses; the refusal comes from the state of the
    // running game, where this class has no ad.
    expect_fail(run("sdk rewarded AdmobRewardedVideo_UnlockNL loaded"),
                "a pending load of AdmobRewardedVideo_UnlockNL's rewarded ad",
                "AdmobRewardedVideo_UnlockNL has no rewarded ad");
}

TEST_F(DriverSdkGame, ExpectationsNameWhatTheyFound) {
    run_ok({"frames 1"});
    // The first frame has already brought up a banner, so expecting none must report the one
    // shown.
    expect_fail(run("expect banner none"), "no banner", "banner shown");
    // After HideBanner the state is none, not hidden, and the next check holds the two apart.
    run_ok({"call AdsManager.HideBanner", "expect banner none"});
    expect_fail(run("expect banner hidden"), "banner hidden", "no banner");
    expect_fail(run("expect store pending 1"), "1 pending", "0 pending");
    expect_fail(run("expect ad interstitial 1"), "1 shown", "0 shown");
}

// A count since the mark adds what every launch showed after it, whether the
// launch ended in an orderly exit or a crash, and nothing from before it.
TEST_F(DriverSdkGame, AdCountsSinceTheMarkAddUpAcrossLaunches) {
    // A complete show that works in any of the launches below: a frame to start the game, a ready
    // default placement, the call that shows the video and its result. It counts as video and not
    // as rewarded-video.
    const std::vector<std::string> show_video = {"frames 1", "sdk video ready default on", "call AdsManager.showAds",
                                                 "sdk video result Finished"};
    run_ok(show_video);
    // The show before the mark must drop out of the count at once.
    run_ok({"mark", "expect ad video 0"});
    run_ok(show_video);
    // Ends the launch holding the first counted show without an orderly exit; its show must still
    // be in the total.
    run_ok({"crash-app"});
    run_ok(show_video);
    run_ok({"restart-app"});
    run_ok(show_video);
    // One show before the crash, one between the crash and the restart and one after it make 3.
    // The show before the mark would make it 4, and counting the current launch alone would give
    // 1.
    run_ok({"expect ad video 3", "expect ad rewarded-video 0", "expect ad interstitial 0"});
    // A second mark starts again from zero, even though the three shows were spread over several
    // launches.
    run_ok({"mark", "expect ad video 0"});
    run_ok(show_video);
    run_ok({"expect ad video 1"});
}

}  // namespace
