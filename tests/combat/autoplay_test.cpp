#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/LevelHandler.h"
#include "gameplay/UI_Custom.h"
#include "menu/Main_Menu.h"
#include "platform/combat/combat_kit.h"
#include "platform/combat/geometry.h"
#include "platform/combat/thrown_grenade.h"
#include "progress/keys.h"
#include "scenes/launch.h"

namespace {

using commando::LevelHandler;
using commando::UI_Custom;

// A launch at a seed with the gameplay scene loaded and the built-in
// player in charge. Runs headless at a coarse fixed step: the fight is the
// same game, only sampled less often.
class BotRun {
public:
    ~BotRun() { log_.reset(); }

    // `briefed`: the briefing is closed and the bot handed the level;
    // otherwise the bot takes over with the briefing still up.
    BotRun(std::uint32_t seed, int level, int grenades = 0, double step = 1.0 / 30, bool briefed = true, int gun = 1)
        : step_(step) {
        commando::LaunchOptions options;
        options.seed = seed;
        world_ = commando::launch(device_, options);
        log_ = std::make_unique<engine::MemoryLogSink>(world_->log());
        commando::Main_Menu::survivalMode = level == 0 ? 1 : 0;
        commando::Main_Menu::gun_no = gun;
        world_->store().set_int(commando::keys::Selected_Level, level);
        world_->store().set_int(commando::keys::gun1, 1);  // as the menu writes at every start
        world_->store().set_int(commando::keys::gun_key(gun), 1);
        world_->store().set_int(commando::keys::grenades, grenades);
        world_->load_scene_now("GamePlay");
        world_->step(step_);
        if (UI_Custom* ui = UI_Custom::_instance.get(); ui && briefed) ui->hide_objectivedailoug();
        kit().set_autoplay(*world_, true);
    }

    combat::CombatKit& kit() { return *world_->service<combat::CombatKit>(); }
    combat::FirstPersonPlayer* player() { return kit().player(*world_); }
    engine::World& world() { return *world_; }

    // Runs until the reward panel shows, the player dies or time is up.
    bool won_within(double seconds) {
        for (double t = 0; t < seconds; t += step_) {
            world_->step(step_);
            if (player() && player()->dead()) return false;
            UI_Custom* ui = UI_Custom::_instance.get();
            if (ui && ui->RewardPanal && ui->RewardPanal->active_self()) return true;
        }
        return false;
    }

    // Runs while the player lives; the survival kills counted.
    int kills_surviving(double seconds) {
        for (double t = 0; t < seconds && player() && !player()->dead(); t += step_) world_->step(step_);
        return log_->count("In enemy killed function");
    }

    std::string describe() {
        std::string out = "hp " + std::to_string(player() ? player()->hit_points() : -1);
        if (LevelHandler* h = LevelHandler::_instance.get()) out += ", enemies left " + std::to_string(h->totalEnemies);
        return out;
    }

private:
    double step_;
    commando::Device device_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::MemoryLogSink> log_;
};

TEST(AutoPlay, TheBotWinsEveryMissionLevel) {
    for (std::uint32_t seed : {1u, 2u, 3u})
        for (int level = 1; level <= 14; ++level) {
            SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
            BotRun run(seed, level);
            EXPECT_TRUE(run.won_within(300)) << run.describe();
        }
}

// Every gun wins a five-pack level: the shotgun fights close and leaves the
// far ones to the sidearm. (bench/autoplay/autoplay_table.cpp plays every
// gun on every level and seed.)
TEST(AutoPlay, TheBotWinsWithEveryGun) {
    for (int gun = 1; gun <= 6; ++gun) {
        SCOPED_TRACE("gun " + std::to_string(gun));
        BotRun run(1, 10, 0, 1.0 / 30, true, gun);
        EXPECT_TRUE(run.won_within(300)) << run.describe();
    }
}

// The same fight at any frame rate: the bot's turns and the guns' rates are
// rates in game time, so the win takes about as long at each (a rate per
// frame would take twice as long or half at 30 or 144 as at 60).
TEST(AutoPlay, TheBotWinsAtEveryFrameRate) {
    std::vector<std::pair<int, double>> took;
    for (const int fps : {20, 30, 60, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        BotRun run(1, 3, 0, 1.0 / fps);
        EXPECT_TRUE(run.won_within(300)) << run.describe();
        took.emplace_back(fps, run.world().game_time());
    }
    const double at_60 = took[2].second;
    for (const auto& [fps, seconds] : took) EXPECT_NEAR(seconds / at_60, 1, 0.25) << fps << " fps: " << seconds << " s";
}

// With the briefing up the level is not in play: the bot's hands wait.
TEST(AutoPlay, TheBotWaitsWhileTheBriefingIsUp) {
    BotRun run(1, 1, 0, 1.0 / 30, false);
    const engine::Vec3 start = run.player()->feet();
    const double yaw = run.player()->yaw();
    run.won_within(5);
    EXPECT_EQ(run.player()->shots_fired(), 0u);
    EXPECT_EQ(run.player()->feet(), start);
    EXPECT_EQ(run.player()->yaw(), yaw);
    UI_Custom::_instance->hide_objectivedailoug();
    run.won_within(3);
    EXPECT_GT(run.player()->shots_fired(), 0u) << "it fights once the level is played";
}

// Nobody hurts a player who cannot act: held by the briefing on every
// mission, the bot loses no hit point, and no enemy fires or leaves its
// post, however near the level put the first pack.
TEST(AutoPlay, APlayerHeldByTheBriefingIsNeitherShotNorClosedIn) {
    for (int level = 1; level <= 14; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        BotRun run(1, level, 0, 1.0 / 30, false);
        run.won_within(12);
        EXPECT_EQ(run.player()->hit_points(), combat::FirstPersonPlayer::kStartHitPoints);
        for (const combat::Enemy* e : run.kit().active_enemies()) {
            EXPECT_EQ(e->shots_fired(), 0u);
            EXPECT_LT(combat::flat_distance(e->feet(), e->post()), 0.01);
        }
    }
}

// Each grenade it throws goes off where the blast reaches the group it was
// thrown at: living or already shot down by the time the fuse ends.
TEST(AutoPlay, TheBotThrowsItsGrenadesAtGroups) {
    BotRun run(1, 14, 3);
    bool won = false;
    int blasts = 0;
    for (int frame = 0; frame < 300 * 30 && !won; ++frame) {
        const std::uint64_t before = run.kit().explosions_total();
        won = run.won_within(1.0 / 30);
        if (run.kit().explosions_total() == before) continue;
        ++blasts;
        const combat::Explosion& blast = run.kit().explosions(run.world().game_time()).back();
        const combat::Battlefield& field = run.kit().battlefield(run.world());
        int reached = 0;
        for (const combat::Enemy* e : run.kit().active_enemies())
            reached += combat::flat_distance(e->feet(), blast.at) < blast.radius &&
                       combat::ThrownGrenade::blast_sees(field, blast.at, e->feet());
        EXPECT_GE(reached, 2) << "a blast at " << blast.at.x << ", " << blast.at.z;
    }
    EXPECT_TRUE(won) << run.describe();
    EXPECT_GT(blasts, 0);
    EXPECT_LT(run.kit().grenade_weapon(run.world())->ammo(), 3);
    EXPECT_LT(run.world().store().get_int(commando::keys::grenades), 3);
}

// The same seed plays the same fight, frame for frame, on a real map.
TEST(AutoPlay, TwoRunsWithOneSeedPlayTheSameFight) {
    const auto trace = [](std::uint32_t seed) {
        BotRun run(seed, 4);
        std::string out;
        for (int second = 0; second < 60; ++second) {
            run.won_within(1);
            const engine::Vec3 at = run.player()->feet();
            out += std::to_string(run.player()->hit_points()) + " " + std::to_string(at.x) + " " +
                   std::to_string(at.z) + " " + std::to_string(run.player()->shots_fired()) + "\n";
        }
        return out;
    };
    const std::string first = trace(5);
    EXPECT_EQ(first, trace(5));
    EXPECT_NE(first, trace(6));
}

TEST(AutoPlay, TheBotSurvivesSurvivalsFirstWaves) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        BotRun run(seed, 0);
        const int kills = run.kills_surviving(120);
        EXPECT_GE(kills, 9) << run.describe();
    }
}

}  // namespace
