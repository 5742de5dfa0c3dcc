// How long one pack takes to kill a player who stands still: five enemies
// on open ground at 10, 25 and 40 m, at each difficulty, over N seeds.
// Prints a Markdown table of the median and the range, in game seconds.
//
//   build/bench/commando_pack_fight [SEEDS=10] [LEVEL=10]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/combat/combat_kit.h"
#include "platform/engine/world.h"
#include "tests/combat/test_map.h"

namespace {

constexpr double kStep = 1.0 / 30;
constexpr double kLimit = 300;
constexpr int kPack = 5;

// Game seconds until the player dies (kLimit when it lives).
double time_to_kill(std::uint32_t seed, int level, combat::Difficulty difficulty, double distance) {
    engine::WorldConfig config;
    config.seed = seed;
    engine::World world(std::move(config));
    auto& kit = world.add_service(std::make_shared<combat::CombatKit>(combat::CombatStart::AtOnce));
    kit.difficulty = difficulty;
    world.register_scene("Field", [level, distance](engine::World& w) {
        combat::build_player(w);
        engine::GameObject& root = combat_test::level_root(w, combat_test::open_square(60), "Level" + std::to_string(level));
        for (int i = 0; i < kPack; ++i) {
            engine::GameObject& e = combat::build_enemy(w, "Enemy" + std::to_string(i), &root);
            e.position = {2.0 * (i - kPack / 2), 0, distance};
            e.rotation = engine::Quat{0, 1, 0, 0};  // facing the player (south)
        }
    });
    world.load_scene_now("Field");
    const auto* player = world.find("Player")->get_component<combat::FirstPersonPlayer>();
    for (double t = 0; t < kLimit; t += kStep) {
        world.step(kStep);
        if (player->dead()) return t;
    }
    return kLimit;
}

}  // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int level = argc > 2 ? std::atoi(argv[2]) : 10;
    std::printf("Level %d, a pack of %d, %d seeds: seconds to kill a standing player, median (fastest to slowest)\n\n",
                level, kPack, seeds);
    std::printf("| difficulty | 10 m | 25 m | 40 m |\n|---|---|---|---|\n");
    for (const combat::Difficulty d : combat::kDifficulties) {
        std::printf("| %s |", std::string(combat::difficulty_name(d)).c_str());
        for (const double distance : {10.0, 25.0, 40.0}) {
            std::vector<double> took;
            for (int seed = 1; seed <= seeds; ++seed)
                took.push_back(time_to_kill(static_cast<std::uint32_t>(seed), level, d, distance));
            std::sort(took.begin(), took.end());
            std::printf(" %.1f (%.1f to %.1f) |", took[took.size() / 2], took.front(), took.back());
        }
        std::printf("\n");
    }
    return 0;
}
