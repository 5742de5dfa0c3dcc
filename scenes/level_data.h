#pragma once

#include <array>
#include <span>
#include <string_view>

#include "gameplay/LevelHandler.h"
#include "platform/engine/math.h"

namespace commando {

// What the gameplay scene builds for one mission level.
struct LevelData {
    int number;
    // Enemy packs of five, revealed one after another; pack 0 is up at start.
    int packs;
    // Where the player starts and where the packs stand.
    engine::Vec3 spawn;
    engine::Vec3 enemies_at;
    // Vehicle levels only: what the objective is called (empty otherwise).
    std::string_view vehicle;

    // Every enemy of the level counted: five a pack.
    int total_enemies() const;
};

// The level flow reveals the next pack on every fifth death.
inline constexpr int kEnemiesPerPack = LevelHandler::kDeathsPerPack;

// The 14 mission levels in order (element k is level k + 1).
std::span<const LevelData> mission_levels();

// The survival arena: the player's start and the three spawn points of a wave.
struct SurvivalData {
    engine::Vec3 spawn;
    std::array<engine::Vec3, 3> wave_spawns;
};
const SurvivalData& survival_level();

}  // namespace commando
