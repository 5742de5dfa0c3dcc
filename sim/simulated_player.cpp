/*
 * Plays the real game as one simulated player and records each day in a DayRow. play() runs the
 * days in order; play_day() draws the sessions and gives each its own Session, which launches the
 * game on the player's lasting Device, presses its buttons and closes it again. Counts go straight
 * into the day's row, while holdings go into holdings_, from which play_day() fills the row at the
 * day's end. Failures, the last-level win and the stop flag live in SimulatedPlayer and outlast a
 * session. Decisions come from one random stream, so adding or reordering draws changes what
 * follows for the same seed.
 */
#include "sim/simulated_player.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "gameplay/UI_Custom.h"
#include "menu/Main_Menu.h"
#include "menu/gun_table.h"
#include "platform/combat/auto_player.h"
#include "platform/combat/combat_kit.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "platform/services/daily_rewards.h"
#include "platform/services/daily_rewards_calendar.h"
#include "platform/services/purchasing.h"
#include "platform/services/video_network.h"
#include "platform/services/video_network_control.h"
#include "progress/keys.h"
#include "progress/scene_names.h"
#include "scenes/launch.h"

namespace commando::sim {

namespace {

// Game time runs in frames of a thirtieth of a second, as the bench's bot runs.
constexpr double kFrame = 1.0 / 30;
// The first simulated day, midnight UTC (a Monday); sessions start in the day's hours.
constexpr std::int64_t kFirstDay = 20'822;  // days since 1970-01-01: 2027-01-04
constexpr double kFreshStartSeconds = 17.5;  // the menu's loading wait and its reveal
constexpr double kRewardedAdSeconds = 3.5;   // an ad on screen closes (and pays) by itself
constexpr double kSceneLoadLimit = 10;
constexpr int kOffersPerVisit = 3;           // cards a free-rewards visit looks at, at most

// rewarded_shown() adds up the ads of these names alone, so an ad shown under a further name would
// go uncounted and watch() would not see it.
constexpr std::string_view kRewardedOwners[] = {"AdmobRewardedVideo", "AdmobRewardedVideo_DoubleCoins",
                                                "AdmobRewardedVideo_UnlockNL", "AdsManager"};

bool shown(const engine::ObjectRef& object) { return object && object->active_self(); }

}  // namespace

// One launch of the game, from the fresh start to the orderly exit.
class SimulatedPlayer::Session {
public:
    Session(SimulatedPlayer& player, int day, int session, DayRow& row) : p_(player), row_(row) {
        LaunchOptions options;
        // The launch count goes up first, so two launches of one player get different seeds, yet
        // the same run repeats them exactly.
        options.seed = static_cast<std::uint32_t>(mix_seed(p_.seed_, static_cast<std::uint64_t>(++p_.launches_)));
        options.ads_auto = true;
        options.store_auto = true;
        world_ = launch(*p_.device_, options);
        // Set before the first frame is stepped, so that the whole session runs with the changed
        // amounts.
        world_->local<EconomyOverrides>() = p_.economy_;
        // The calendar's clock: the day's morning, a session an hour apart.
        const auto at = std::chrono::system_clock::time_point(std::chrono::hours(24 * (kFirstDay + day) + 9 + session));
        // The clock stands still at the session's starting hour: the first session of a day sees
        // 09:00 UTC, the third 11:00. The session number must stay below 15 for the hour to fall
        // on the same date.
        world_->service<services::DailyRewardsService>()->set_clock([at] { return at; });
        started_ = world_->real_time();
    }

    // Closes the game first, then reads the counters and the store; world_ is still alive here
    // because members are destroyed after this body. It runs even when play() throws, as the stack
    // unwinds.
    ~Session() {
        exit_orderly(*world_);
        count_ads();
        note_holdings();
        // Six seconds are a tenth of a minute, and the 0.5 rounds to the nearest: 548 seconds give
        // 91.3, stored as 91.
        row_[DayRow::TenthsOfMinutes] += static_cast<std::int64_t>((world_->real_time() - started_) / 6.0 + 0.5);
    }

    // The time is tested only between plays, so a mission begun just before the end is still
    // played out, and a session can last longer than drawn. The wait for the menu and the visits
    // to its cards use up the same minutes.
    void play(double minutes) {
        const double until = started_ + minutes * 60;
        run(kFreshStartSeconds);
        claim_daily_reward();
        if (p_.random_.chance(p_.model_.free_rewards_per_session)) visit_free_rewards();
        if (p_.random_.chance(p_.model_.purchase_per_session)) purchase();
        while (!p_.stopped_ && world_->real_time() < until) {
            buy_guns();
            if (p_.random_.chance(p_.model_.survival_share)) survival(until);
            else mission();
        }
        // Coins from the last play can still buy a gun. Missions and survival runs both end in the
        // menu, which buy_guns() needs.
        buy_guns();
    }

private:
    engine::World& world() { return *world_; }
    engine::PrefsStore& store() { return world_->store(); }
    int pref(std::string_view key, int fallback = 0) { return store().get_int(key, fallback); }

    void run(double seconds) {
        const engine::World::Use use(world());
        for (double t = 0; t < seconds; t += kFrame) frame();
    }
    void frame() {
        world_->step(kFrame);
        // Sampled after each frame because spending hides it later: a player who reaches 900 coins
        // and pays 500 closes the day with 400, but could have afforded anything up to 900.
        row_[DayRow::CoinsPeak] = std::max<std::int64_t>(row_[DayRow::CoinsPeak], pref(keys::coins));
    }
    // Runs frames until `done` holds or the limit passes; whether it held.
    template <class Done>
    bool run_until(Done done, double limit) {
        const engine::World::Use use(world());
        for (double t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            frame();
        }
        // The last frame may have brought the condition about, so it is tested once more after the
        // limit. A condition that already holds at the start costs no frame.
        return done();
    }
    // The controllers where the flow must have them: a launch or a level
    // without them is the game's fault, and ends the run with its reason.
    Main_Menu& menu() {
        if (Main_Menu* m = Main_Menu::instance.get()) return *m;
        throw std::runtime_error("no main menu in scene " + world_->active_scene());
    }
    UI_Custom& ui() {
        if (UI_Custom* u = UI_Custom::_instance.get()) return *u;
        throw std::runtime_error("no gameplay UI in scene " + world_->active_scene());
    }
    void await_scene(std::string_view name) {
        // The name alone is not enough: a scene change still pending would soon take away the
        // controllers that the caller is about to use.
        if (!run_until([&] { return !world_->scene_change_pending() && world_->active_scene() == name; },
                       kSceneLoadLimit))
            throw std::runtime_error("scene " + std::string(name) + " did not start within " +
                                     std::to_string(static_cast<int>(kSceneLoadLimit)) + " s");
    }

    // ---- the menu ---------------------------------------------------------------------
    void claim_daily_reward() {
        const engine::World::Use use(world());
        auto* calendar_service = world_->service<services::DailyRewardsService>();
        if (!calendar_service->can_claim_today()) return;
        // The calendar is looked up only after the menu has been asked to open it. If it is not
        // found the reward is skipped and the session goes on.
        menu().dailyRewards();
        engine::GameObject* object = world_->find(services::DailyRewardsCalendar::kObjectName);
        auto* calendar = object ? object->get_component<services::DailyRewardsCalendar>() : nullptr;
        if (!calendar) return;
        calendar->Claim();
        run(1);
        calendar->CloseReward();
        calendar->Close();
    }

    // The free-rewards cards: each offer seen is a rewarded ad the player may watch.
    void visit_free_rewards() {
        using Offer = void (Main_Menu::*)();
        static constexpr Offer kOffers[] = {&Main_Menu::Rewarded_200Coins,   &Main_Menu::Rewarded_500Coins,
                                            &Main_Menu::Rewarded_1HealthKit, &Main_Menu::Rewarded_3HealthKits,
                                            &Main_Menu::Rewarded_1Grenade,   &Main_Menu::Rewarded_3GrenadePack,
                                            &Main_Menu::Rewarded_1GunPack,   &Main_Menu::Rewarded_ULNextLevel};
        {
            const engine::World::Use use(world());
            menu().Store_Clicked();
        }
        run(0.6);
        for (int k = 0; k < kOffersPerVisit; ++k) {
            // Counted before the choice, so a visit adds three offers whether or not an ad is
            // watched. The card itself is drawn only for an ad to be watched, and the same card
            // can come up twice.
            ++row_[DayRow::RewardedOffered];
            if (!p_.random_.chance(p_.watch_rewarded_)) continue;
            const Offer offer = kOffers[p_.random_.below(static_cast<int>(std::size(kOffers)))];
            watch([&] { (menu().*offer)(); });
        }
        const engine::World::Use use(world());
        menu().back_StorePanal();
    }

    // Presses an offer and lets its ad play out; counts it watched when one showed.
    template <class Press>
    void watch(Press press) {
        // A press does not prove that an ad ran, so the count before is compared with the count
        // after the ad's time has passed.
        const int before = rewarded_shown();
        {
            const engine::World::Use use(world());
            press();
        }
        run(kRewardedAdSeconds);
        if (rewarded_shown() > before) ++row_[DayRow::RewardedWatched];
    }

    void purchase() {
        const engine::World::Use use(world());
        const PlayerModel& m = p_.model_;
        const double total = m.remove_ads_share + m.unlock_levels_share + m.unlock_weapons_share;
        if (total <= 0) return;
        // The shares are weights and need not add up to 1. With the defaults of 0.3, 0.4 and 0.3,
        // a pick of 0.55 lies between 0.3 and 0.7 and unlocks the levels.
        const double pick = p_.random_.uniform() * total;
        if (pick < m.remove_ads_share) menu().removeAds();
        else if (pick < m.remove_ads_share + m.unlock_levels_share) menu().unlockLevels();
        else menu().unlockWeapons();
        auto* purchasing = world_->service<services::PurchasingService>();
        if (purchasing->answer_purchase()) return;  // nothing was asked of the store
        ++row_[DayRow::Purchases];
        run(0.2);
    }

    // Buys one gun after another until none can be paid for. The coins must cover the price plus
    // the reserve: at a price of 500 and a reserve of 200, buying starts at 700.
    void buy_guns() {
        const engine::World::Use use(world());
        if (p_.model_.gun_policy == PlayerModel::GunPolicy::Never) return;
        while (true) {
            int choice = 0;
            for (int g = 2; g <= guns::kGunCount; ++g) {
                if (guns::gun_owned(store(), g)) continue;
                if (pref(keys::coins) < guns::price_of(*guns::find_gun(g)) + p_.model_.gun_reserve) continue;
                // Cheapest takes the lowest-numbered gun within reach, while Best goes on and ends
                // with the highest-numbered one. Both go by the gun's number and do not compare
                // prices.
                choice = g;
                if (p_.model_.gun_policy == PlayerModel::GunPolicy::Cheapest) break;
            }
            if (choice == 0) return;
            menu().play();
            menu().GunBtn_clicked(choice);
            menu().buyGun_clicked();
            // Leaves when the purchase did not go through; otherwise the same gun would be chosen
            // again and the loop would not end.
            if (!guns::gun_owned(store(), choice)) return;
            row_[DayRow::Bought2 + choice - 2] = 1;
            menu().back_weaponSelection();
        }
    }

    int best_gun() {
        for (int g = guns::kGunCount; g > 1; --g)
            if (guns::gun_owned(store(), g)) return g;
        return 1;
    }

    // ---- a level --------------------------------------------------------------------
    void mission() {
        // The highest level unlocked; once every level is won, any of them again.
        int level = std::clamp(pref(keys::Unlock_Level, keys::kUnlockLevelDefault), 1, kMissionLevels);
        // Once won_last_ is set, the level is drawn evenly from the full range, so old levels go
        // on adding wins and losses.
        if (p_.won_last_) level = 1 + p_.random_.below(kMissionLevels);
        {
            const engine::World::Use use(world());
            menu().play();
            menu().GunBtn_clicked(best_gun());
            menu().select_weaponSelection();
            menu().MissonsBtns();
            menu().Mode1_Clicked();
            menu().playLevel(level);
        }
        enter_level();
        // Ends on the reward panel, on death, or at the time limit. The result is true for a death
        // as well, which is why the panel is checked again below; if both come in the same frame,
        // it counts as a win.
        const bool won = run_until([&] { return shown(ui().RewardPanal) || player_dead(); },
                                   p_.model_.mission_time_limit);
        if (won && shown(ui().RewardPanal)) return mission_won(level);
        ++row_[DayRow::Lost1 + level - 1];
        // Failures are kept per level across sessions and days, and a win of that level sets them
        // back to 0. Running out of time counts as a failure without a death.
        const int failures = ++p_.failures_[static_cast<std::size_t>(level - 1)];
        if (player_dead()) {
            ++row_[DayRow::Deaths1 + level - 1];
            level_failed();
        } else {
            leave_by_pause();
        }
        // Checked last, when the player is back in the menu, so the session can close in the usual
        // way. With a limit of 5, the fifth failure of one level with no win of it in between ends
        // the play for good.
        if (failures >= p_.model_.stop_after_failures) p_.stop();
    }

    void survival(double until) {
        {
            const engine::World::Use use(world());
            menu().play_survival();
            menu().GunBtn_clicked(best_gun());
            menu().select_weaponSelection();
        }
        enter_level();
        ++row_[DayRow::SurvivalPlays];
        // A wave run lasts until death, or until the player has to go.
        const double left = std::max(60.0, until - world_->real_time());
        // With 10 seconds of the session left the run still gets 60. Its death is counted apart
        // from the mission losses and does not bring the player nearer to stopping.
        if (run_until([&] { return player_dead(); }, left)) {
            ++row_[DayRow::SurvivalDeaths];
            level_failed();
        } else {
            leave_by_pause();
        }
    }

    // Into the gameplay scene, past the objective dialog, and the fight handed to the built-in player.
    void enter_level() {
        await_scene(scene_names::GamePlay);
        run(1.1);
        const engine::World::Use use(world());
        ui().hide_objectivedailoug();
        auto* kit = world_->service<combat::CombatKit>();
        // A level without a player cannot be fought, so the run ends here rather than waiting out
        // the time limit and counting a false loss.
        if (!kit->set_autoplay(world(), true))
            throw std::runtime_error("the level has no player to hand to the built-in player");
        // Set again in each level, from the two factors drawn when the player was made, so its
        // skill stays the same from day to day.
        kit->player(world())->game_object().get_component<combat::AutoPlayer>()->skill = {p_.aim_error_, p_.reaction_};
    }

    bool player_dead() {
        const combat::FirstPersonPlayer* body = world_->service<combat::CombatKit>()->player(world());
        // While the level has no player body this is false, so a missing body does not count as a
        // death.
        return body && body->dead();
    }

    void mission_won(int level) {
        ++row_[DayRow::Won1 + level - 1];
        if (level == kMissionLevels) p_.won_last_ = true;
        p_.failures_[static_cast<std::size_t>(level - 1)] = 0;
        {
            const engine::World::Use use(world());
            // The list counts from 0 but the button handler from 1. The first reward on show is
            // collected and the rest are left.
            for (std::size_t k = 0; k < ui().RewardList.size(); ++k)
                if (shown(ui().RewardList[k])) {
                    ui().RewardCollect_clicked(static_cast<int>(k + 1));
                    break;
                }
        }
        run(0.2);
        {
            const engine::World::Use use(world());
            if (shown(ui().rateDailoug)) ui().notnow_button();
        }
        // The result is ignored: if the button does not appear within 6 seconds, the player goes
        // on regardless, and a failure to leave shows up in back_to_menu().
        run_until([&] { return shown(ui().LWnextBtn); }, 6);
        if (shown(ui().LWad)) offer([&] { ui().Rewarded_DoubleCoins(); });
        const engine::World::Use use(world());
        // The next level's button leads to the level list; past the last level, home.
        if (level < kMissionLevels) ui().next();
        else ui().home();
        back_to_menu();
    }

    // The level-failed screen, its offers, then home.
    void level_failed() {
        run_until([&] { return shown(ui().LevelFailed); }, 6);
        run_until([&] { return shown(ui().LFhomeBtn); }, 6);
        using Offer = void (UI_Custom::*)();
        // Only offers on the screen can be chosen, one of them at even odds. With none on show, no
        // random number is used.
        std::vector<Offer> offers;
        if (shown(ui().LFAd)) offers.push_back(&UI_Custom::Rewarded_200Coins);
        if (shown(ui().LFgrenadePack)) offers.push_back(&UI_Custom::Rewarded_3GrenadePack);
        if (shown(ui().LFhealthPack)) offers.push_back(&UI_Custom::Rewarded_3HealthKits);
        if (!offers.empty()) {
            const Offer chosen = offers[static_cast<std::size_t>(p_.random_.below(static_cast<int>(offers.size())))];
            offer([&] { (ui().*chosen)(); });
        }
        const engine::World::Use use(world());
        ui().home();
        back_to_menu();
    }

    void leave_by_pause() {
        {
            const engine::World::Use use(world());
            ui().pauseGameplay();
            ui().home();
        }
        back_to_menu();
    }

    // A rewarded offer the player sees: watched at the player's rate.
    template <class Press>
    void offer(Press press) {
        // An offer counts as seen even when it is declined; watch() counts the ads that really
        // ran.
        ++row_[DayRow::RewardedOffered];
        if (p_.random_.chance(p_.watch_rewarded_)) watch(press);
    }

    void back_to_menu() {
        await_scene(scene_names::Main_Menu);
        // Gives the menu two seconds of frames before the next button is pressed.
        run(2);
    }

    // ---- what was shown ---------------------------------------------------------------
    int rewarded_shown() {
        const services::AdSdkControl& ads = world_->service<services::AdSdk>()->control();
        int n = 0;
        for (std::string_view owner : kRewardedOwners) n += ads.rewarded_shown(owner);
        return n;
    }

    // Adds this launch's totals to the day's row, so it must run once per session, after the last
    // ad.
    void count_ads() {
        const services::AdSdkControl& ads = world_->service<services::AdSdk>()->control();
        const services::VideoNetworkControl& videos = world_->service<services::VideoNetwork>()->control();
        row_[DayRow::Interstitials] += ads.interstitials_shown();
        row_[DayRow::RewardedAds] += rewarded_shown();
        row_[DayRow::Videos] += videos.shown(services::VideoNetwork::kDefaultPlacement);
        row_[DayRow::RewardedVideos] += videos.shown("rewardedVideo");
    }

    void note_holdings() {
        // Kept with the player rather than in the row, so that a day without sessions can repeat
        // what the player last held.
        DayRow& h = p_.holdings_;
        h[DayRow::Coins] = pref(keys::coins);
        h[DayRow::Health] = pref(keys::health);
        h[DayRow::Grenades] = pref(keys::grenades);
        // The clamp keeps the level within the range that the report uses as an index.
        h[DayRow::UnlockLevel] = std::clamp(pref(keys::Unlock_Level, keys::kUnlockLevelDefault), 1, kMissionLevels);
        h[DayRow::GunsOwned] = 0;
        for (int g = 1; g <= guns::kGunCount; ++g) {
            h[DayRow::Gun1 + g - 1] = guns::gun_owned(store(), g) ? 1 : 0;
            h[DayRow::GunsOwned] += h[DayRow::Gun1 + g - 1];
        }
    }

    SimulatedPlayer& p_;
    DayRow& row_;
    std::unique_ptr<engine::World> world_;
    double started_ = 0;
};

// The seed depends on the run's seed and the player's index alone, so player 7 behaves the same
// however many players are run. The three habits are the first draws from its stream.
SimulatedPlayer::SimulatedPlayer(const PlayerModel& model, std::uint64_t run_seed, int index,
                                 EconomyOverrides economy)
    : model_(model),
      economy_(std::move(economy)),
      index_(index),
      seed_(mix_seed(run_seed, static_cast<std::uint64_t>(index))),
      random_(seed_),
      device_(std::make_unique<Device>()) {
    aim_error_ = model_.aim_error.draw(random_);
    reaction_ = model_.reaction.draw(random_);
    watch_rewarded_ = model_.watch_rewarded.draw(random_);
}

SimulatedPlayer::~SimulatedPlayer() = default;

// Gives a row for each day asked for, even after the player has stopped, so that the report can
// count everyone on each day. The number of days must not be negative.
std::vector<DayRow> SimulatedPlayer::play(int days) {
    std::vector<DayRow> rows(static_cast<std::size_t>(days));
    for (int d = 0; d < days; ++d) play_day(d, rows[static_cast<std::size_t>(d)]);
    return rows;
}

// Nothing here clears the flag again. The loops in Session::play() and play_day() both test it, so
// neither a further play nor a further session begins.
void SimulatedPlayer::stop() { stopped_ = true; }

void SimulatedPlayer::play_day(int day, DayRow& row) {
    row[DayRow::Player] = index_;
    row[DayRow::Day] = day + 1;
    if (!stopped_) {
        // The cast drops the fraction, so a draw of 2.7 means two sessions.
        int sessions = static_cast<int>(model_.sessions_per_day.draw(random_));
        // A player is counted from the day it installed and opened the game.
        if (day == 0) sessions = std::max(sessions, 1);
        for (int s = 0; s < sessions && !stopped_; ++s) {
            const double minutes = model_.session_minutes.draw(random_);
            ++row[DayRow::Sessions];
            // The Session is a temporary, destroyed at the end of this statement. Its destructor
            // has then closed the game and noted the counts and holdings before the next launch
            // uses the same device.
            Session(*this, day, s, row).play(minutes);
        }
        // Drawn on days without sessions too, but not once the player has stopped, so stopping
        // over failures uses up no extra number.
        if (!stopped_ && random_.chance(model_.stop_per_day)) stopped_ = true;
    }
    // What the player holds at the day's end: as its last session left it.
    for (int f : {DayRow::Coins, DayRow::Health, DayRow::Grenades, DayRow::UnlockLevel, DayRow::GunsOwned})
        row[f] = holdings_[f];
    for (int g = 0; g < kGuns; ++g) row[DayRow::Gun1 + g] = holdings_[DayRow::Gun1 + g];
    // A day without sessions steps no frame and would show a peak of 0; the coins still held are
    // its true lower bound.
    row[DayRow::CoinsPeak] = std::max(row[DayRow::CoinsPeak], row[DayRow::Coins]);
    // The first row with 0 is the day of stopping, which findings_of() finds by comparing it with
    // the row before.
    row[DayRow::StillPlaying] = stopped_ ? 0 : 1;
}

}  // namespace commando::sim
