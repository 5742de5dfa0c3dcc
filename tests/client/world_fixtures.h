#pragma once

#include <memory>
#include <string>

#include "platform/combat/combat_view.h"
#include "platform/combat/level_map.h"

namespace client_test {

// A 12 x 16 m yard of 2 m cells: walkable inside, rock on the outer ring,
// one obstacle of each kind, a tank at the far end.
inline combat::LevelMap yard_map(int environment = 1) {
    combat::LevelMap map;
    map.source = "yard.tmj";
    map.title = "Yard";
    map.environment = environment;
    map.cell_size = 2;
    map.columns = 6;
    map.rows = 8;
    map.origin_x = -6;
    map.origin_z = -4;
    map.walkable.assign(static_cast<std::size_t>(map.columns * map.rows), 1);
    for (int row = 0; row < map.rows; ++row)
        for (int column = 0; column < map.columns; ++column)
            if (row == 0 || column == 0 || row == map.rows - 1 || column == map.columns - 1)
                map.walkable[static_cast<std::size_t>(row * map.columns + column)] = 0;
    map.obstacles = {
        {"Wall1", combat::Obstacle::Kind::Wall, -4, 6, -3, 9, 3},
        {"House", combat::Obstacle::Kind::Building, 2, 6, 4, 9, 5},
        {"Crate1", combat::Obstacle::Kind::Crate, -3, -1, -2, 0, 1},
        {"Bags", combat::Obstacle::Kind::Cover, 2, -1, 4, -0.5, 1.1},
    };
    map.player_spawn = {0, 0, -2};
    map.objective = combat::MapObjective{"Tank", "tank", {0, 0, 9}, 3};
    return map;
}

// The player at the origin looking along +z, an enemy standing `ahead`
// metres in front of the eye.
inline combat::CombatView enemy_ahead(double ahead = 6) {
    combat::CombatView view;
    view.player.present = true;
    view.player.eye = {0, 1.7, 0};
    view.player.hit_points = 100;
    view.player.weapon_slot = 2;
    combat::ActorView enemy;
    enemy.feet = {0, 0, ahead};
    enemy.yaw = 3.14159;  // facing the player
    enemy.pose = combat::ActorView::Pose::Aim;
    view.enemies.push_back(enemy);
    return view;
}

}  // namespace client_test
