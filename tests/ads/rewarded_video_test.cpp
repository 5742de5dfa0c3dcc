/*
 * Takes rewarded-video controllers through load, show, earn and close by feeding events to the ad
 * SDK's control side, then checks the prefs store, the log and the SDK's state. A test that checks
 * a grant puts a code under keys::AdString first and runs a frame after the event before reading
 * results. The general controller pays by that code, while the other two pay a fixed reward and
 * leave it alone. Control calls return an empty optional when the event is accepted, so
 * ASSERT_FALSE on them means success.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "menu/Main_Menu.h"
#include "progress/keys.h"
#include "tests/ads/ads_world.h"

namespace {

using ads_test::AdsWorld;
using services::AdLoadState;
namespace keys = commando::keys;

// Each string serves twice: as the class name looked up in the engine's registry and as the owner
// under which the SDK control keeps that controller's ad.
constexpr const char* kGeneral = "AdmobRewardedVideo";
constexpr const char* kDoubleCoins = "AdmobRewardedVideo_DoubleCoins";
constexpr const char* kUnlock = "AdmobRewardedVideo_UnlockNL";

// A started menu world with helpers to run one owner's ad through a show.
struct Rewarded : AdsWorld {
    Rewarded() { frame(); }
    // The owner must be a registered class name, because the lookup result is dereferenced
    // directly.
    const engine::ClassInfo& info(std::string_view owner) {
        return *engine::ClassRegistry::global().find(owner);
    }
    // Loads the owner's current ad, shows it and earns its reward.
    void earn(std::string_view owner, double amount = 10, const std::string& type = "coins") {
        // The order matters: ShowAd on an ad that is not loaded is dropped, so the load has to
        // come first, and the reward belongs to an ad that was shown.
        rewarded_loaded(owner);
        call(info(owner), "ShowAd");
        // A refused event throws so that the whole test ends; an ASSERT here would only leave this
        // helper and let the test go on with no reward paid.
        if (auto problem = ads().rewarded_earn(owner, type, amount)) throw std::runtime_error(*problem);
        frame();
    }
    // Closing makes the controller request a replacement at once, so afterwards the owner is
    // loading again and earn() can run a second time.
    void close(std::string_view owner) {
        if (auto problem = ads().rewarded_closed(owner)) throw std::runtime_error(*problem);
        frame();
    }
};

using IntPrefs = std::map<std::string_view, int>;

// Runs each code in a fresh world and compares the whole store, so a grant that also touched some
// other key would be caught.
TEST(AdmobRewardedVideo, GrantByRewardCode) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* code;
        IntPrefs before;
        IntPrefs after;     // the keys expected to change, with their new values
        bool recognised;    // the code is cleared and the store flushed
    };
    // An absent Unlock_Level counts as level 1, so one unlock stores 2, while absent coins and
    // kits count as 0. Coins stop at the 32-bit maximum: kMax - 100 plus 200 gives kMax and does
    // not wrap. Codes match exactly, so a change of case or a trailing space is enough to make one
    // unknown.
    const Case cases[] = {
        {"Get200Coins", {}, {{keys::coins, 200}}, true},
        {"Get500Coins", {{keys::coins, 1000}}, {{keys::coins, 1500}}, true},
        {"Get1HealthKit", {}, {{keys::health, 1}}, true},
        {"Get3HealthKit", {{keys::health, 2}}, {{keys::health, 5}}, true},
        {"Get1Grenade", {}, {{keys::grenades, 1}}, true},
        {"Get3Grenade", {{keys::grenades, 4}}, {{keys::grenades, 7}}, true},
        {"ULNextLevel", {}, {{keys::Unlock_Level, 2}}, true},
        {"ULNextLevel", {{keys::Unlock_Level, 14}}, {{keys::Unlock_Level, 15}}, true},
        {"DoubleCoins", {{keys::coins, 50}}, {{keys::coins, 250}}, true},  // flat 200
        {"Get200Coins", {{keys::coins, kMax - 100}}, {{keys::coins, kMax}}, true},
        // The gun pack gives the lowest-numbered store gun that is not owned.
        {"Get1Gun", {}, {{keys::gun2, 1}}, true},
        {"Get1Gun", {{keys::gun2, 1}, {keys::gun3, 1}}, {{keys::gun4, 1}}, true},
        {"Get1Gun", {{keys::gun2, 1}, {keys::gun3, 2}}, {{keys::gun3, 1}}, true},  // 2 is not owned
        {"Get1Gun", {{keys::gun1, 1}, {keys::gun2, 1}, {keys::gun3, 1}, {keys::gun4, 1}, {keys::gun5, 1}}, {{keys::gun6, 1}}, true},
        // Not recognised: nothing changes and the code stays.
        {"get200coins", {{keys::coins, 5}}, {}, false},
        {"Get200Coins ", {}, {}, false},
        {"Get100Coins", {}, {}, false},
        {"", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.code << "\" from " << c.before.size() << " keys");
        Rewarded w;
        for (const auto& [key, value] : c.before) w.store().set_int(key, value);
        w.store().set_string(keys::AdString, c.code);
        // Flushing the setup makes the code durable, which the crash check below relies on, and
        // keeps this flush out of the count taken next.
        ASSERT_TRUE(w.store().flush());
        const auto flushes = w.store().flush_count();

        w.earn(kGeneral);

        // Lays the changes over the starting values, so keys the grant should leave alone are
        // checked too. From gun2 = 1, gun3 = 2 with the change gun3 = 1, the expected store is
        // gun2 = 1, gun3 = 1.
        IntPrefs expected = c.before;
        for (const auto& [key, value] : c.after) expected[key] = value;
        // The fallback of -1 makes a missing key fail instead of passing for a stored zero.
        for (const auto& [key, value] : expected) EXPECT_EQ(w.store().get_int(key, -1), value) << key;
        // The extra one is AdString itself, which stays in the store as an empty string when it is
        // cleared. Two expected gun keys therefore mean three values.
        EXPECT_EQ(w.store().values().size(), expected.size() + 1) << "no other key written";
        EXPECT_EQ(w.store().get_string(keys::AdString), c.recognised ? "" : c.code);
        EXPECT_EQ(w.store().flush_count(), flushes + (c.recognised ? 1 : 0));
        if (c.recognised) {
            // Cleared after the flush: what survives a crash still holds the code.
            EXPECT_EQ(std::get<std::string>(*w.store().find_durable(keys::AdString)), c.code);
        }
        // The line is written for unknown codes as well, so it proves that the reward event
        // arrived even when nothing was granted.
        EXPECT_EQ(w.last_line(), "HandleRewardedAdRewarded event received for 10 coins");
    }
}

// With no gun left to give, the code is used up without a flush: it is cleared in memory and no
// other value changes.
TEST(AdmobRewardedVideo, GunPackWithEveryGunOwnedOnlyClearsTheCode) {
    Rewarded w;
    for (int gun = 1; gun <= 6; ++gun) w.store().set_int(keys::gun_key(gun), 1);
    w.store().set_string(keys::AdString, "Get1Gun");
    ASSERT_TRUE(w.store().flush());
    // This snapshot is compared with the later one after AdString is removed from both, since that
    // is the one key allowed to differ.
    const auto before = w.store().values();
    const auto flushes = w.store().flush_count();
    w.earn(kGeneral);
    EXPECT_EQ(w.store().flush_count(), flushes);
    EXPECT_EQ(w.store().get_string(keys::AdString), "");
    auto after = w.store().values();
    after.erase(std::string(keys::AdString));
    auto expected = before;
    expected.erase(std::string(keys::AdString));
    EXPECT_EQ(after, expected);
}

// The first reward clears the code, so the second finds an empty one and coins stay at 500. The
// two shows and two log lines prove that the second event did reach the controller and was not
// merely lost.
TEST(AdmobRewardedVideo, SecondRewardForOneCodeGrantsNothing) {
    Rewarded w;
    w.store().set_string(keys::AdString, "Get500Coins");
    w.earn(kGeneral);
    w.close(kGeneral);  // a new ad is requested
    w.earn(kGeneral);
    EXPECT_EQ(w.store().get_int(keys::coins), 500);
    EXPECT_EQ(w.ads().rewarded_shown(kGeneral), 2);
    EXPECT_EQ(w.info_count("HandleRewardedAdRewarded event received for 10 coins"), 2);
}

// The code is swapped between the show and the reward. Three grenades and no coins show that the
// handler reads the store when the event comes and keeps nothing from the time of ShowAd.
TEST(AdmobRewardedVideo, CodeIsReadWhenTheRewardArrives) {
    Rewarded w;
    w.store().set_string(keys::AdString, "Get200Coins");
    w.rewarded_loaded(kGeneral);
    w.call(w.info(kGeneral), "ShowAd");
    w.store().set_string(keys::AdString, "Get3Grenade");
    ASSERT_FALSE(w.ads().rewarded_earn(kGeneral, "coins", 10));
    w.frame();
    EXPECT_EQ(w.store().get_int(keys::grenades), 3);
    EXPECT_EQ(w.store().get_int(keys::coins), 0);
}

// The close comes before the reward here, so a replacement is already loading when the reward for
// the ad just shown arrives. The controller must still pay for it.
TEST(AdmobRewardedVideo, LateRewardAfterCloseStillPays) {
    Rewarded w;
    w.store().set_string(keys::AdString, "Get1HealthKit");
    w.rewarded_loaded(kGeneral);
    w.call(w.info(kGeneral), "ShowAd");
    w.close(kGeneral);
    EXPECT_EQ(w.ads().rewarded_state(kGeneral), AdLoadState::Loading) << "replaced at once";
    ASSERT_FALSE(w.ads().rewarded_earn(kGeneral, "coins", 10));
    w.frame();
    EXPECT_EQ(w.store().get_int(keys::health), 1);
}

// A call made too early is forgotten, not queued: a full second of frames after the load still
// shows nothing, the ad stays ready for a later call and the code is not spent.
TEST(AdmobRewardedVideo, ShowAdBeforeTheLoadShowsNothingLater) {
    Rewarded w;
    w.store().set_string(keys::AdString, "Get200Coins");
    w.call(w.info(kGeneral), "ShowAd");
    w.rewarded_loaded(kGeneral);
    w.run_for(1.0);
    EXPECT_EQ(w.ads().rewarded_shown(kGeneral), 0);
    EXPECT_EQ(w.ads().rewarded_state(kGeneral), AdLoadState::Loaded);
    EXPECT_EQ(w.store().get_string(keys::AdString), "Get200Coins");
}

TEST(AdmobRewardedVideo, CycleLinesAndRequests) {
    Rewarded w;
    w.rewarded_loaded(kGeneral);
    EXPECT_EQ(w.last_line(), "HandleRewardedAdLoaded event received");
    w.call(w.info(kGeneral), "ShowAd");
    w.frame();
    EXPECT_EQ(w.last_line(), "HandleRewardedAdOpening event received");

    // A failed show leaves the ad in the Shown state, and no replacement is requested, unlike
    // after a close. The next ShowAd therefore has nothing to show and the count stays at 1.
    ASSERT_FALSE(w.ads().rewarded_show_failed(kGeneral, "Internal error"));
    w.frame();
    EXPECT_EQ(w.last_line(), "HandleRewardedAdFailedToShow event received with message: Internal error");
    EXPECT_EQ(w.ads().rewarded_state(kGeneral), AdLoadState::Shown) << "no new request after a failed show";
    w.call(w.info(kGeneral), "ShowAd");
    EXPECT_EQ(w.ads().rewarded_shown(kGeneral), 1);

    // The other controllers' cycles are the same code; a failed load is final.
    ASSERT_FALSE(w.ads().rewarded_load_failed(kDoubleCoins, "No fill"));
    w.frame();
    EXPECT_EQ(w.last_line(), "HandleRewardedAdFailedToLoad event received with message: No fill");
    // Two seconds of frames give a delayed retry time to appear; it would move the state away from
    // Failed.
    w.run_for(2.0);
    EXPECT_EQ(w.ads().rewarded_state(kDoubleCoins), AdLoadState::Failed) << "no retry";
    w.call(w.info(kDoubleCoins), "ShowAd");
    EXPECT_EQ(w.ads().rewarded_shown(kDoubleCoins), 0);
}

TEST(AdmobRewardedVideo, ClosedRequestsANewAdThenWritesItsLine) {
    Rewarded w;
    w.rewarded_loaded(kUnlock);
    w.call(w.info(kUnlock), "ShowAd");
    w.frame();
    w.close(kUnlock);
    EXPECT_EQ(w.last_line(), "HandleRewardedAdClosed event received");
    EXPECT_EQ(w.ads().rewarded_state(kUnlock), AdLoadState::Loading);
    // Loading and showing once more proves that the replacement is usable, not just requested.
    w.rewarded_loaded(kUnlock);
    w.call(w.info(kUnlock), "ShowAd");
    EXPECT_EQ(w.ads().rewarded_shown(kUnlock), 2);
}

// The amount is printed in plain form without padding zeros or an exponent, so 1e6 reads 1000000,
// and an empty type leaves the line ending in a space. Neither value affects the payout: an SDK
// amount of 0 and one of 1000000 both give the 200 coins of the code.
TEST(AdmobRewardedVideo, EarnedLineShowsTheSdkAmountAndType) {
    struct Case {
        double amount;
        const char* type;
        const char* line;
    };
    const Case cases[] = {
        {10, "coins", "HandleRewardedAdRewarded event received for 10 coins"},
        {2.5, "gems", "HandleRewardedAdRewarded event received for 2.5 gems"},
        {0, "", "HandleRewardedAdRewarded event received for 0 "},
        {1e6, "Reward", "HandleRewardedAdRewarded event received for 1000000 Reward"},
        {0.1, "coins", "HandleRewardedAdRewarded event received for 0.1 coins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Rewarded w;
        w.store().set_string(keys::AdString, "Get200Coins");
        w.earn(kGeneral, c.amount, c.type);
        EXPECT_EQ(w.last_line(), c.line);
        EXPECT_EQ(w.store().get_int(keys::coins), 200) << "the table's amount all the same";
    }
}

// The fixed 200 coins are flushed once with the code untouched. The general controller then pays
// that code's 500 on top, which makes 700.
TEST(AdmobRewardedVideo_DoubleCoins, PaysCoinsAndLeavesTheCode) {
    Rewarded w;
    w.store().set_string(keys::AdString, "Get500Coins");
    const auto flushes = w.store().flush_count();
    w.earn(kDoubleCoins);
    EXPECT_EQ(w.store().get_int(keys::coins), 200);
    EXPECT_EQ(w.store().flush_count(), flushes + 1);
    EXPECT_EQ(w.store().get_string(keys::AdString), "Get500Coins");
    w.earn(kGeneral);
    EXPECT_EQ(w.store().get_int(keys::coins), 700) << "the code waited for the general controller";
}

// A world without a menu: the refresh is skipped, the unlock still made.
TEST(AdmobRewardedVideo_UnlockNL, UnlocksWithoutAMenu) {
    Rewarded w;
    // This has to hold for the test to mean anything: with a menu present, the unlock would take
    // the refresh path instead.
    ASSERT_FALSE(commando::Main_Menu::instance);
    w.store().set_string(keys::AdString, "Get200Coins");
    const auto flushes = w.store().flush_count();
    w.earn(kUnlock);
    EXPECT_EQ(w.store().get_int(keys::Unlock_Level), 2);
    EXPECT_EQ(w.store().flush_count(), flushes + 1);
    EXPECT_EQ(w.store().get_string(keys::AdString), "Get200Coins");
    EXPECT_EQ(w.last_line(), "HandleRewardedAdRewarded event received for 10 coins");
}

// The static instance follows the newest controller of its class. The Ref kept here turns false
// once the scene load destroys its object, so the true instances checked afterwards cannot be the
// old general controller.
TEST(AdmobRewardedVideo, EachClassPublishesItsNewestController) {
    Rewarded w;
    const engine::Ref<commando::AdmobRewardedVideo> first = commando::AdmobRewardedVideo::instance;
    ASSERT_TRUE(first);
    EXPECT_EQ(w.info(kGeneral).live_instance(w.world()), first.get());
    w.world().load_scene("Ads");
    w.frame();
    EXPECT_FALSE(first);
    EXPECT_TRUE(commando::AdmobRewardedVideo::instance);
    EXPECT_TRUE(commando::AdmobRewardedVideo_DoubleCoins::instance);
    EXPECT_TRUE(commando::AdmobRewardedVideo_UnlockNL::instance);
}

}  // namespace
