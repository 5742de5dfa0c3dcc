// What the menu grants for each claimed calendar day.
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/daily_rewards_calendar.h"
#include "platform/services/sound.h"
#include "tests/menu_offers/offers_fixture.h"

namespace offers_test {
namespace {

// Claims calendar days against the menu's preference store and checks three things: what was
// granted, what the calendar showed for the day, and what had reached durable storage. The
// table-driven test claims each day on its own and proves that nothing else in the store moved.
// The tests after it add to existing amounts, claim through the calendar's button, and relaunch
// the game to see which changes outlived the process. A claim record and its grant are expected to
// be saved together or lost together.
struct DayCase {
    int day;
    const char* key;  // nullptr: nothing is granted
    int after;        // the key's value after the claim, from 0 (a gun from not owned)
    const char* shown;  // what the calendar shows for that day
};

// A case is named by what the calendar shows, in the letters a test name may
// hold ("Day 1: 100 coins" is Day_1_100_coins, "Day -1" is Day_minus1), so
// that the name stays put and --gtest_filter can pin one.
std::string case_name(std::string_view shown) {
    std::string name;
    bool gap = false;
    for (const char c : shown) {
        if (c == '-') {
            name += "_minus";
            gap = false;
        } else if (!std::isalnum(static_cast<unsigned char>(c))) {
            gap = true;
        } else {
            if (gap && !name.empty()) name += '_';
            name += c;
            gap = false;
        }
    }
    return name;
}

// OffersTest already brings in testing::Test, so only the parameter interface is added.
// TestWithParam would add a second Test base.
class DailyGrantTest : public OffersTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DailyGrantTest, ClaimGrantsWhatTheCalendarShows) {
    const DayCase& c = GetParam();
    frames(1);
    // A copy, so it keeps the state from before the claim for the comparisons below.
    const engine::PrefMap before = world->store().values();
    const auto flushes = world->store().flush_count();

    // The result is false for every row, including days that grant nothing, so it does not tell
    // whether anything was granted.
    ASSERT_FALSE(calendar().claim(c.day));
    const auto* landscape = world->find("Daily Rewards Landscape")->get_component<services::DailyRewardsCalendar>();
    EXPECT_EQ(landscape->reward_text->text, c.shown);
    // A day without a grant leaves the store untouched: no claim record is written and no flush is
    // made.
    if (!c.key) {
        EXPECT_EQ(world->store().values(), before);
        EXPECT_EQ(world->store().flush_count(), flushes);
        return;
    }
    EXPECT_EQ(durable(c.key), c.after);
    EXPECT_EQ(durable("DailyRewards_LastClaimedDay"), c.day) << "saved with the grant";
    engine::PrefMap others = world->store().values();
    engine::PrefMap others_before = before;
    // The keys that may change are removed from both copies, and whatever remains must be equal.
    // Erasing a key that is absent does nothing, so a claim date written for the first time is no
    // trouble.
    for (const char* key : {c.key, "DailyRewards_LastClaimDate", "DailyRewards_LastClaimedDay"}) {
        others.erase(key);
        others_before.erase(key);
    }
    EXPECT_EQ(others, others_before) << "only the day's key and the claim record change";
}

INSTANTIATE_TEST_SUITE_P(Days, DailyGrantTest,
                         ::testing::Values(DayCase{1, "coins", 100, "Day 1: 100 coins"},
                                           DayCase{2, "grenades", 3, "Day 2: 3 grenades"},
                                           DayCase{3, "gun4", 1, "Day 3: gun 4"},
                                           DayCase{4, "health", 5, "Day 4: 5 health kits"},
                                           DayCase{5, "gun6", 1, "Day 5: gun 6"},
                                           DayCase{6, "coins", 300, "Day 6: 300 coins"},
                                           DayCase{7, "health", 8, "Day 7: 8 health kits"},
                                           DayCase{8, "grenades", 8, "Day 8: 8 grenades"},
                                           DayCase{9, "coins", 500, "Day 9: 500 coins"},
                                           DayCase{10, "grenades", 20, "Day 10: 20 grenades"},
                                           DayCase{11, nullptr, 0, "Day 11"}, DayCase{0, nullptr, 0, "Day 0"},
                                           DayCase{-1, nullptr, 0, "Day -1"}),
                         [](const auto& info) { return case_name(info.param.shown); });

TEST_F(OffersTest, DailyGrantAddsToWhatIsThere) {
    world->store().set_int("grenades", 4);
    world->store().set_int("gun4", 1);
    frames(1);
    // Counted items are added, 4 + 20 = 24, while a gun key is set to 1 and does not climb to 2.
    // Day 10 is claimed before day 3, so these direct claims need no day order.
    calendar().claim(10);
    calendar().claim(3);  // gun 4 already owned: written again, nothing else
    EXPECT_EQ(durable("grenades"), 24);
    EXPECT_EQ(durable("gun4"), 1);
}

TEST_F(OffersTest, PlayerOpensTheCalendarAndClaimsToday) {
    frames(1);
    const int sounds = world->service<services::SoundService>()->plays("Button");
    call("dailyRewards");
    EXPECT_EQ(world->service<services::SoundService>()->plays("Button"), sounds + 1);
    ASSERT_TRUE(world->find("Daily Rewards Landscape")->child(0)->active_self());
    click(world->find("Daily Rewards Landscape")->get_component<services::DailyRewardsCalendar>()->claim_button);
    EXPECT_EQ(durable("coins"), 100);

    crash();  // the calendar remembers today's claim
    frames(1);
    call("dailyRewards");
    // Looked up again because the world from before the crash is gone, and pointers into it with
    // it.
    auto* cal = world->find("Daily Rewards Landscape")->get_component<services::DailyRewardsCalendar>();
    EXPECT_FALSE(clickable(cal->claim_button));
    // Calling the handler directly goes past the disabled button and shows that the claim itself
    // refuses a second time on the same day.
    cal->Claim();
    EXPECT_EQ(durable("coins"), 100);
}

TEST_F(OffersTest, ClaimAndItsGrantAreSavedTogether) {
    const std::string not_saved =
        "Progress could not be saved (the backend refused the commit); the changes are kept and saved with the next save";
    struct Case {
        const char* what;
        bool disk_full;   // the claim's flush fails
        int coins_after;  // after the relaunch and a second claim attempt
        bool claimable;   // after the relaunch, the same day
    };
    const Case cases[] = {
        {"saved: a new process the same day cannot claim again", false, 100, false},
        {"not saved, then the game died: neither the claim nor the coins", true, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty device, so the first case's coins cannot reach the
        // second.
        device = {};
        launch();
        frames(1);
        // Set after the first frame, so the claim is what meets the refusal and not the start-up.
        device.memory_prefs->refuse_commits = c.disk_full;
        auto* cal = world->find("Daily Rewards Landscape")->get_component<services::DailyRewardsCalendar>();
        cal->Claim();
        // The coins are in memory in both cases; a refused commit only keeps them from becoming
        // durable.
        EXPECT_EQ(pref("coins"), 100);
        EXPECT_EQ(log->count(not_saved), c.disk_full ? 1 : 0);

        // Only the preferences outlive the process.
        commando::Device next;
        next.memory_prefs = device.memory_prefs;
        next.memory_prefs->refuse_commits = false;
        device = std::move(next);
        launch();
        frames(1);
        // This tells the two cases apart, since both end with 100 coins. A saved claim blocks the
        // second attempt and leaves 100; a lost one starts again from 0 and earns the 100 anew.
        EXPECT_EQ(calendar().can_claim_today(), c.claimable);
        world->find("Daily Rewards Landscape")->get_component<services::DailyRewardsCalendar>()->Claim();
        EXPECT_EQ(durable("coins"), c.coins_after);
    }
}

TEST_F(OffersTest, DailyRewardsWithoutTheCalendarOnlySounds) {
    frames(1);
    engine::GameObject* landscape = world->find("Daily Rewards Landscape");
    landscape->hide();  // finds see active objects only
    const int sounds = world->service<services::SoundService>()->plays("Button");
    call("dailyRewards");
    EXPECT_EQ(world->service<services::SoundService>()->plays("Button"), sounds + 1);
    // The child's own flag is read, because the hidden parent would make it invisible either way.
    // It shows that the calendar was not opened behind the hidden parent.
    EXPECT_FALSE(landscape->child(0)->active_self());
}

}  // namespace
}  // namespace offers_test
