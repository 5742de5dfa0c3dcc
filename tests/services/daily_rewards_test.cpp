/*
 * Plays the daily rewards calendar against a clock the tests own. A test moves `now`, steps a
 * frame so the calendar can catch up, then presses the claim button and reads the texts and the
 * days reported. The record and the list of claimed days belong to the fixture and not to the
 * world, so both carry over when launch() builds a new world.
 */
#include "platform/services/daily_rewards.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/services/daily_rewards_calendar.h"

namespace {

using namespace std::chrono_literals;
using services::DailyRewardsCalendar;
using services::DailyRewardsService;

class DailyRewardsTest : public ::testing::Test {
protected:
    std::shared_ptr<services::DailyRewardsRecord> record = std::make_shared<services::DailyRewardsRecord>();
    // Mid-afternoon of some day, UTC.
    std::chrono::system_clock::time_point now = std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} + 15h;
    std::unique_ptr<engine::World> world;
    DailyRewardsService* service = nullptr;
    DailyRewardsCalendar* calendar = nullptr;
    std::vector<int> claimed;

    void SetUp() override { launch(); }

    // Assigning the new world destroys the old one with its service and scene, so the calendar
    // pointer is cleared first and is set again by the scene builder.
    void launch() {
        calendar = nullptr;
        world = std::make_unique<engine::World>();
        // The clock is a lambda reading the fixture's `now` at each call, so changing that field
        // is enough to move time for a running service.
        service = &world->add_service(std::make_shared<DailyRewardsService>(*world, record, [this] { return now; }));
        world->register_scene("Menu", [this](engine::World& w) {
            calendar = &services::make_daily_rewards_calendar(w);
            calendar->on_claimed = [this](int day) {
                // The reward panel is up before the game hears of the claim.
                EXPECT_TRUE(calendar->reward_panel->active_self());
                claimed.push_back(day);
            };
        });
        world->load_scene_now("Menu");
        frame();
    }
    void frame() { world->step(1.0 / 60); }
    // The player opens the calendar and presses its claim button.
    void press_claim() {
        calendar->panel->show();
        // Invoked whether or not the button is clickable, so a second press on the same day really
        // tests the refusal.
        calendar->claim_button->get_component<engine::Button>()->invoke();
    }
    bool claim_clickable() const { return calendar->claim_button->get_component<engine::Button>()->clickable; }
};

TEST_F(DailyRewardsTest, OneClaimPerDayCountingOneToTenThenANewRound) {
    std::vector<int> expected;
    for (int i = 0; i < 12; ++i) {
        press_claim();
        press_claim();  // the same day again: nothing
        // i = 0 gives day 1, i = 9 gives day 10, and i = 10 starts the next round at day 1.
        expected.push_back(i % 10 + 1);
        EXPECT_FALSE(claim_clickable());
        EXPECT_EQ(calendar->status_text->text, "Come back tomorrow");
        now += 24h;
        frame();
        EXPECT_TRUE(claim_clickable());
    }
    EXPECT_EQ(claimed, expected);
}

TEST_F(DailyRewardsTest, RewardPanelShowsTheDayClaimed) {
    press_claim();
    EXPECT_EQ(calendar->reward_text->text, "Day 1: 100 coins");
    now += 24h * 2;  // a missed day does not reset the counter
    frame();
    press_claim();
    EXPECT_EQ(calendar->reward_text->text, "Day 2: 3 grenades");
    // Labels count from zero: index 2 holds day 3.
    EXPECT_EQ(calendar->day_labels[2]->text, "Day 3: gun 4");
}

TEST_F(DailyRewardsTest, ClaimsAreRememberedOutsideTheGame) {
    press_claim();
    launch();  // a new launch on the same device, the same day
    press_claim();
    EXPECT_EQ(claimed, std::vector<int>{1});
    now += 24h;
    launch();
    press_claim();
    EXPECT_EQ(claimed, (std::vector<int>{1, 2}));
}

TEST_F(DailyRewardsTest, ClockSetBackAllowsNoClaim) {
    press_claim();
    // Three days back is a different date from the last claim, yet it must not count as a new day.
    now -= 24h * 3;
    frame();
    press_claim();
    EXPECT_EQ(claimed, std::vector<int>{1});
    EXPECT_FALSE(claim_clickable());
}

TEST_F(DailyRewardsTest, ControlFaceReportsAnyDayAtOnce) {
    // An empty result means the claim was accepted. Here it is for days out of turn, even for 11,
    // which is past the ten of a round.
    EXPECT_FALSE(service->claim(7));
    EXPECT_FALSE(service->claim(11));
    EXPECT_EQ(claimed, (std::vector<int>{7, 11}));
    EXPECT_EQ(calendar->reward_text->text, "Day 11");
    EXPECT_EQ(service->next_day(), 1) << "no day past the list";

    calendar->game_object().hide();
    // With the calendar hidden the claim returns an error, and the list stays at the two days
    // reported before.
    EXPECT_TRUE(service->claim(1)) << "no active calendar";
    EXPECT_EQ(claimed.size(), 2u);
}

}  // namespace
