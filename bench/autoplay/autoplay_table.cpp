// The built-in player's wins per gun and mission level: for each of guns 1
// to 6 and levels 1 to 14, the number of seeds (1 to N) on which the bot
// wins the level within the time limit. Prints a Markdown table, and the
// levels and guns that fall below the bar; exits 1 when any does.
//
//   build/bench/commando_autoplay_table [SEEDS=3] [SECONDS=300] [BAR=2] [GUN] [DIFFICULTY=normal]
//
// With GUN (0 for all), only that gun's column is played; DIFFICULTY is
// easy, normal or hard, as the Settings panel sets it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/UI_Custom.h"
#include "menu/Main_Menu.h"
#include "platform/combat/combat_kit.h"
#include "platform/services/player_settings.h"
#include "progress/keys.h"
#include "scenes/launch.h"

namespace {

constexpr double kStep = 1.0 / 30;
constexpr int kGuns = 6, kLevels = 14;

struct Outcome {
    bool won = false;
    double seconds = 0;  // game time to the win, or to the end
    double hit_points = 0;  // left at the end
};

// One level played by the bot with one gun, as the autoplay tests set it up.
Outcome play(std::uint32_t seed, int level, int gun, double limit, combat::Difficulty difficulty) {
    commando::Device device;
    commando::LaunchOptions options;
    options.seed = seed;
    auto world = commando::launch(device, options);
    commando::Main_Menu::survivalMode = 0;
    commando::Main_Menu::gun_no = gun;
    world->store().set_int(commando::keys::Selected_Level, level);
    world->store().set_int(commando::keys::gun_key(gun), 1);
    world->service<services::PlayerSettingsService>()->settings.difficulty = difficulty;
    world->load_scene_now("GamePlay");
    world->step(kStep);
    if (commando::UI_Custom* ui = commando::UI_Custom::_instance.get()) ui->hide_objectivedailoug();
    auto& kit = *world->service<combat::CombatKit>();
    kit.set_autoplay(*world, true);
    for (double t = 0; t < limit; t += kStep) {
        world->step(kStep);
        const combat::FirstPersonPlayer* p = kit.player(*world);
        if (p && p->dead()) return {false, t, p->hit_points()};
        const commando::UI_Custom* ui = commando::UI_Custom::_instance.get();
        if (ui && ui->RewardPanal && ui->RewardPanal->active_self()) return {true, t, p ? p->hit_points() : 0};
    }
    const combat::FirstPersonPlayer* p = kit.player(*world);
    return {false, limit, p ? p->hit_points() : 0};
}

}  // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 3;
    const double limit = argc > 2 ? std::atof(argv[2]) : 300;
    const int bar = argc > 3 ? std::atoi(argv[3]) : 2;
    const int only_gun = argc > 4 ? std::atoi(argv[4]) : 0;
    const std::optional<combat::Difficulty> difficulty =
        argc > 5 ? combat::difficulty_named(argv[5]) : std::optional(combat::Difficulty::Normal);
    if (!difficulty) {
        std::fprintf(stderr, "commando_autoplay_table: %s is not easy, normal or hard\n", argv[5]);
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    std::vector<std::string> short_of;
    std::printf("| level |");
    for (int gun = 1; gun <= kGuns; ++gun) std::printf(" gun %d |", gun);
    std::printf("\n|---|");
    for (int gun = 1; gun <= kGuns; ++gun) std::printf("---|");
    std::printf("\n");
    for (int level = 1; level <= kLevels; ++level) {
        std::printf("| %d |", level);
        for (int gun = 1; gun <= kGuns; ++gun) {
            if (only_gun != 0 && gun != only_gun) {
                std::printf(" |");
                continue;
            }
            int wins = 0;
            double slowest = 0, least_left = 1e9;
            for (int seed = 1; seed <= seeds; ++seed) {
                const Outcome o = play(static_cast<std::uint32_t>(seed), level, gun, limit, *difficulty);
                wins += o.won;
                if (o.won && o.seconds > slowest) slowest = o.seconds;
                if (o.won && o.hit_points < least_left) least_left = o.hit_points;
            }
            if (wins > 0) std::printf(" %d/%d (%.0f s, %.0f hp) |", wins, seeds, slowest, least_left);
            else std::printf(" 0/%d |", seeds);
            std::fflush(stdout);
            if (wins < bar) short_of.push_back("level " + std::to_string(level) + " gun " + std::to_string(gun));
        }
        std::printf("\n");
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("\n(%s: wins of %d seeds, the slowest win's game time and the fewest hit points left at a win; %.0f s limit; run took %.1f s)\n",
                std::string(combat::difficulty_name(*difficulty)).c_str(), seeds, limit, took);
    for (const std::string& s : short_of) std::printf("below %d wins: %s\n", bar, s.c_str());
    return short_of.empty() ? 0 : 1;
}
