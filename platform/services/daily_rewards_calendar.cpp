/*
 * Draws the ten-day reward calendar, takes the player's claim for today and builds the objects it
 * is made of. The builder at the end creates the object tree and binds each button to a handler
 * name, which the reflection table ties to a method. A click on the claim button goes through
 * Claim to report_claim, which writes the record, opens the reward panel and notifies the
 * listener. What the widgets show is derived afresh from DailyRewardsService in refresh; the
 * calendar itself keeps only the date it last drew.
 */
#include "platform/services/daily_rewards_calendar.h"

#include <string>

#include "platform/engine/world.h"
#include "platform/services/daily_rewards.h"

namespace services {

namespace {

constexpr std::string_view kPanelCaption = "Daily Rewards";
constexpr std::string_view kClaimCaption = "Claim";
constexpr std::string_view kReadyStatus = "Your reward is ready";
constexpr std::string_view kComeBackStatus = "Come back tomorrow";

constexpr engine::Color kClaimedColor{0.5, 0.5, 0.5, 1};
constexpr engine::Color kNextColor{1, 0.85, 0.2, 1};

// Gives "Day 2: 3 grenades" for day 2, and just "Day 2" when the reward is null.
std::string day_caption(int day, const DailyReward* reward) {
    std::string text = "Day " + std::to_string(day);
    if (reward) text += ": " + reward->label();
    return text;
}

}  // namespace

DailyRewardsService* DailyRewardsCalendar::service() const { return world().service<DailyRewardsService>(); }

void DailyRewardsCalendar::start() { refresh(); }

// The test is for inequality, so a clock set back redraws as well. refresh stores the new date, so
// each change of date redraws once.
void DailyRewardsCalendar::update() {
    // A new date makes a new claim possible while the calendar is open.
    if (DailyRewardsService* s = service(); s && s->today() != shown_date_) refresh();
}

void DailyRewardsCalendar::Claim() {
    DailyRewardsService* s = service();
    // Asked again at the click, because the button's state dates from the last refresh. A refused
    // click still redraws, which brings the button back in line with the record.
    if (!s || !s->can_claim_today()) {
        refresh();
        return;
    }
    report_claim(s->next_day());
}

void DailyRewardsCalendar::Close() { engine::hide(panel); }

void DailyRewardsCalendar::CloseReward() { engine::hide(reward_panel); }

// Does not ask whether a claim is allowed; Claim does that beforehand. Recording comes before
// refresh, so the redraw already counts this claim, and on_claimed runs last, when record and
// widgets are up to date. Without a service the panel still opens, with the day number alone, and
// the listener is still called.
void DailyRewardsCalendar::report_claim(int day) {
    DailyRewardsService* s = service();
    if (s) s->record_claim(day);
    if (engine::Text* t = reward_text.get()) t->text = day_caption(day, s ? s->reward(day) : nullptr);
    engine::show(reward_panel);
    refresh();
    if (on_claimed) on_claimed(day);
}

void DailyRewardsCalendar::refresh() {
    DailyRewardsService* s = service();
    if (!s) return;
    shown_date_ = s->today();
    const bool can_claim = s->can_claim_today();
    const int next = s->next_day();
    const int last = s->record().last_claimed_day;
    for (std::size_t k = 0; k < day_labels.size(); ++k) {
        engine::Text* label = day_labels[k].get();
        if (!label) continue;
        const int day = static_cast<int>(k) + 1;
        // With last = 10 and next = 1, all ten days stay grey until a claim is possible again;
        // then the second condition clears the grey and day 1 stands out. In mid-round, with last
        // = 4 and next = 5, days 1 to 4 are grey and day 5 is highlighted only while it can be
        // claimed.
        label->text = day_caption(day, s->reward(day));
        // Days of this round already claimed are greyed; the next one stands out.
        const bool claimed = day <= last && !(next == 1 && can_claim);
        label->color = claimed ? kClaimedColor : (day == next && can_claim ? kNextColor : engine::kWhite);
    }
    if (engine::GameObject* b = claim_button.get())
        if (auto* button = b->get_component<engine::Button>()) button->clickable = can_claim;
    if (engine::Text* t = status_text.get()) t->text = std::string(can_claim ? kReadyStatus : kComeBackStatus);
}

const engine::ClassInfo& DailyRewardsCalendar::reflect() {
    using C = DailyRewardsCalendar;
    // Built on the first call and shared afterwards. The handler strings must match those the
    // prefab passes to its buttons.
    static const engine::ClassInfo info = engine::ClassBuilder<C>("DailyRewardsCalendar")
                                              .handler("Claim", &C::Claim)
                                              .handler("Close", &C::Close)
                                              .handler("CloseReward", &C::CloseReward)
                                              .field("panel", &C::panel)
                                              .field("claim_button", &C::claim_button)
                                              .field("reward_panel", &C::reward_panel)
                                              .field("reward_text", &C::reward_text)
                                              .field("status_text", &C::status_text)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(DailyRewardsCalendar)

// ---- the prefab ----------------------------------------------------------------------

namespace {

engine::GameObject& ui(engine::World& world, engine::GameObject* parent, std::string name, engine::Rect rect,
                       std::string caption = {}) {
    engine::GameObject& o = world.create_object(std::move(name), parent);
    o.add_component<engine::RectTransform>(rect, std::move(caption));
    return o;
}

engine::Button& button(engine::World& world, engine::GameObject& parent, std::string name, engine::Rect rect,
                       std::string caption, DailyRewardsCalendar& calendar, std::string handler) {
    auto& b = ui(world, &parent, std::move(name), rect, std::move(caption)).add_component<engine::Button>();
    b.bind(calendar, std::move(handler));
    return b;
}

}  // namespace

DailyRewardsCalendar& make_daily_rewards_calendar(engine::World& world) {
    const engine::Rect canvas{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
    engine::GameObject& root = ui(world, nullptr, std::string(DailyRewardsCalendar::kObjectName), canvas);
    auto& calendar = root.add_component<DailyRewardsCalendar>();

    engine::GameObject& panel = ui(world, &root, "CalendarPanel", {140, 80, 1000, 560}, std::string(kPanelCaption));
    // None of the calendar's own methods shows this panel again, so whoever opens the calendar has
    // to.
    panel.hide();
    calendar.panel = &panel;
    for (int day = 1; day <= DailyRewardsService::kDays; ++day) {
        const int k = day - 1;
        // Two rows of five. Day 7 has k = 6, so column 1 and row 1, which puts it at x 365, y 326.
        // The integer division k / 5 picks the row.
        const engine::Rect tile{180.0 + (k % 5) * 185, 176.0 + (k / 5) * 150, 170, 130};
        auto& label = ui(world, &panel, "Day" + std::to_string(day), tile).add_component<engine::Text>();
        // Appended in day order, since refresh takes index k as day k + 1.
        calendar.day_labels.emplace_back(&label);
    }
    calendar.status_text = &ui(world, &panel, "Status", {440, 466, 400, 40}).add_component<engine::Text>();
    engine::Button& claim = button(world, panel, "ClaimBtn", {540, 522, 200, 84}, std::string(kClaimCaption),
                                   calendar, "Claim");
    calendar.claim_button = &claim.game_object();
    button(world, panel, "CloseBtn", {1046, 86, 84, 84}, "X", calendar, "Close");

    // Created after the calendar panel, which has to stay the root's first child, and beside it
    // rather than inside it, so closing the calendar does not hide a reward.
    engine::GameObject& reward = ui(world, &root, "RewardPanel", {390, 220, 500, 280}, "Reward");
    reward.hide();
    calendar.reward_panel = &reward;
    calendar.reward_text = &ui(world, &reward, "RewardText", {440, 300, 400, 60}).add_component<engine::Text>();
    button(world, reward, "RewardOkBtn", {565, 404, 150, 84}, "OK", calendar, "CloseReward");
    return calendar;
}

}  // namespace services
