/*
 * Drives a level from enemy deaths. In a mission, each death feeds a per-pack count that either
 * reveals the next pack or decides the win, which leads to a vehicle objective or to a delayed
 * reward panel. In survival, the same deaths run down the wave's count and spawn another wave when
 * it reaches zero. The mode is read from menu_choices on every death, and SurvivalStats is told of
 * kills, waves and the player's death whenever an instance of it exists.
 */
#include "gameplay/LevelHandler.h"

#include <array>
#include <string>

#include "gameplay/SurvivalStats.h"
#include "gameplay/UI_Custom.h"
#include "gameplay/spawn_point.h"
#include "progress/keys.h"
#include "progress/menu_choices.h"

namespace commando {

namespace {

// The four levels whose last pack is followed by a vehicle objective: the
// HUD text shown, and the active group whose first child is the objective.
struct VehicleLevel {
    int level;
    void (UI_Custom::*show_text)();
    std::string_view group;
};
constexpr std::array<VehicleLevel, 4> kVehicleLevels{{
    {3, &UI_Custom::TankShowText, "EnemiesTank"},
    {6, &UI_Custom::HeliShowText, "EnemiesHeli"},
    {9, &UI_Custom::MissileShowText, "EnemiesMissile"},
    {12, &UI_Custom::WeaponShowText, "EnemiesWeapon"},
}};

// The result points into the constexpr table, so it stays valid for the whole run. Null means the
// level has no vehicle objective, and callers must check for it.
const VehicleLevel* vehicle_level(int level) {
    for (const auto& v : kVehicleLevels)
        if (v.level == level) return &v;
    return nullptr;
}

}  // namespace

std::string_view LevelHandler::vehicle_group_of(int level) {
    const VehicleLevel* v = vehicle_level(level);
    return v ? v->group : std::string_view{};
}

void LevelHandler::awake() { move_to_spawn(Player, PlayerSpawnPosition); }

void LevelHandler::start() {
    _instance = this;
    if (menu_choices::survivalMode == 1) ActiveEnemies();
}

// The text is rewritten every frame from totalEnemies, so code that changes the count needs no HUD
// call of its own.
void LevelHandler::update() {
    if (auto* text = eneTxt.get()) text->text = std::to_string(totalEnemies);
}

void LevelHandler::enemy_killed() {
    ++pack_counter;
    world().log().info("PACK COUNTER: " + std::to_string(pack_counter));
    world().log().info("In enemy killed function");
    --totalEnemies;
    if (SurvivalStats* stats = SurvivalStats::instance.get()) stats->enemy_killed();

    if (menu_choices::survivalMode == 0) {
        // The test is for equality and the deciding death leaves pack_counter at 5, so a later
        // death makes it 6 and returns here. That keeps the win from being decided twice.
        if (i >= static_cast<int>(EnemiesPack.size()) || pack_counter != kDeathsPerPack) return;
        const bool last_pack = i + 1 >= static_cast<int>(EnemiesPack.size());
        // With no pack left to reveal the level has no enemies left either,
        // whatever the count says: that death decides the win too.
        if (totalEnemies <= 0 || last_pack) {
            decide_win();
            return;
        }
        // With three packs, the fifth death at i = 0 resets the count and shows EnemiesPack[1],
        // and the fifth at i = 1 shows EnemiesPack[2]. At i = 2 the fifth death took the branch
        // above instead. The index must advance before the show, since it names the pack to
        // reveal.
        pack_counter = 0;
        ++i;
        engine::show(EnemiesPack[static_cast<std::size_t>(i)]);
    } else if (menu_choices::survivalMode == 1 && totalEnemies <= 0) {
        ActiveEnemies();
        totalEnemies = kEnemiesPerWave;
    }
}

// The deciding death: a vehicle level shows its vehicle text and objective
// (the vehicle trigger wins it); any other level opens the reward panel 2 s
// later.
void LevelHandler::decide_win() {
    // An objectiveLevel of 0 or more overrides the stored selection. 0 matches no row of the
    // vehicle table, so such a mission ends with the reward panel.
    const int level = objectiveLevel >= 0 ? objectiveLevel
                                          : world().store().get_int(keys::Selected_Level, keys::kSelectedLevelCompareDefault);
    if (const VehicleLevel* vehicle = vehicle_level(level)) {
        if (UI_Custom* ui = UI_Custom::_instance.get()) (ui->*vehicle->show_text)();
        if (engine::GameObject* group = world().find(vehicle->group))
            if (engine::GameObject* objective = group->child(0)) objective->show();
        return;
    }
    start_sequence("delayLevelComplete", delayLevelComplete());
}

void LevelHandler::player_Dead() {
    world().log().info("Wafaat pa gaya Player :P");
    if (SurvivalStats* stats = SurvivalStats::instance.get()) stats->run_ended();
    start_sequence("delayLevelFailed", delayLevelFailed());
}

void LevelHandler::ActiveEnemies() {
    // These checks come before wave_started, so a call that cannot spawn does not raise the wave
    // number.
    if (!enemyTemplate || Enemies.size() < kEnemiesPerWave) return;
    const engine::GameObject* first = Enemies[0].get();
    if (!first) return;
    if (SurvivalStats* stats = SurvivalStats::instance.get()) stats->wave_started();
    // Every enemy takes its own spawn point's position but the first point's rotation, so the
    // whole wave faces the same way.
    for (std::size_t k = 0; k < kEnemiesPerWave; ++k)
        if (const engine::GameObject* spawn = Enemies[k].get())
            world().instantiate(enemyTemplate, spawn->position, first->rotation);
}

engine::Sequence LevelHandler::delayLevelComplete() {
    return UI_Custom::call_after(kLevelCompleteDelay, &UI_Custom::show_rewardPanal);
}

engine::Sequence LevelHandler::delayLevelFailed() {
    return UI_Custom::call_after(kLevelFailedDelay, &UI_Custom::show_levelFailed);
}

const engine::ClassInfo& LevelHandler::reflect() {
    using L = LevelHandler;
    static const engine::ClassInfo info = engine::ClassBuilder<L>("LevelHandler")
                                              .instance("_instance", &L::_instance)
                                              .handler("enemy_killed", &L::enemy_killed)
                                              .handler("player_Dead", &L::player_Dead)
                                              .handler("ActiveEnemies", &L::ActiveEnemies)
                                              .field("PlayerSpawnPosition", &L::PlayerSpawnPosition)
                                              .field("Player", &L::Player)
                                              .field("eneTxt", &L::eneTxt)
                                              .field("totalEnemies", &L::totalEnemies)
                                              .field("Enemies", &L::Enemies)
                                              .field("EnemiesPack", &L::EnemiesPack)
                                              .field("objectiveLevel", &L::objectiveLevel)
                                              .field("pack_counter", &L::pack_counter)
                                              .field("i", &L::i)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(LevelHandler)

}  // namespace commando
