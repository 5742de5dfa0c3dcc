#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"

namespace services {

class DailyRewardsService;

// The calendar as it sits in a scene, on the object "Daily Rewards
// Landscape". Its first child is the calendar panel (the ten days and the
// claim button); the reward panel comes up on every claim. On a claim the
// calendar records it, shows its reward panel, and then raises on_claimed
// with the day number.
class DailyRewardsCalendar : public engine::Behaviour {
public:
    static constexpr std::string_view kObjectName = "Daily Rewards Landscape";

    engine::ObjectRef panel;
    engine::ObjectRef claim_button;
    engine::ObjectRef reward_panel;
    engine::Ref<engine::Text> reward_text;
    engine::Ref<engine::Text> status_text;
    std::vector<engine::Ref<engine::Text>> day_labels;  // day k + 1 at index k

    // The claim notification, with the day claimed.
    std::function<void(int)> on_claimed;

    // ---- buttons -------------------------------------------------------------------
    // Today's claim, when there is one to make.
    void Claim();
    void Close();
    void CloseReward();

    // A claim of that day, now: record, reward panel, notification.
    void report_claim(int day);

    void start() override;
    void update() override;

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    DailyRewardsService* service() const;
    // Day labels, the claim button and the status line, as of today.
    void refresh();
    std::int64_t shown_date_ = -1;
};

// The calendar's own prefab: "Daily Rewards Landscape" (active) with the
// hidden calendar panel as its first child and the hidden reward panel
// after it. Spawned with the scene when called from a scene builder.
DailyRewardsCalendar& make_daily_rewards_calendar(engine::World& world);

}  // namespace services
