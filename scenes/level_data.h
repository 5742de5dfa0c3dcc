#pragma once

#include <span>
#include <string_view>

#include "gameplay/LevelHandler.h"

namespace commando {

// What the gameplay scene builds for one mission level. Where things stand
// is the level's map (data/levels, scenes/level_maps.h).
struct LevelData {
    int number;
    // Enemy packs of five, revealed one after another; pack 0 is up at start.
    int packs;
    // Vehicle levels only: what the objective is called (empty otherwise).
    std::string_view vehicle;

    // Every enemy of the level counted: five a pack.
    int total_enemies() const;
};

// The level flow reveals the next pack on every fifth death.
inline constexpr int kEnemiesPerPack = LevelHandler::kDeathsPerPack;

// The 14 mission levels in order (element k is level k + 1).
std::span<const LevelData> mission_levels();

// The survival arena's wave comes from this many spawn points, EnemySpawn0 first.
inline constexpr int kSurvivalWaveSpawns = LevelHandler::kEnemiesPerWave;

}  // namespace commando
