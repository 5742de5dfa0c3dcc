#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace engine {
class World;
}

// What a renderer needs of the fight, read once per drawn frame. Plain
// values: the renderer keeps nothing of the kit and decides nothing.
namespace combat {

struct PlayerView {
    bool present = false;
    engine::Vec3 eye;            // world position of the eye
    double yaw = 0, pitch = 0;   // radians; yaw 0 looks along +z, positive turns toward +x; pitch up positive
    int weapon_slot = 0;
    double recoil = 0;           // 0 at rest, 1 right after a shot
    double hurt = 0;             // 0 unhurt, 1 right after a hit (the red edge)
    double hit_points = 0;
    bool moving = false;         // walking or running this frame (footsteps)
    std::uint64_t shots_fired = 0;  // counts up with every shot (a sound per weapon slot)
    std::uint64_t dry_fires = 0;    // counts up with every pull on an empty magazine (a click)
    // Game seconds since the player's last shot that hit an enemy, and since
    // the last that killed one (the hit and kill markers).
    double since_hit = 1e9, since_kill = 1e9;
    std::uint64_t marked_hits = 0;  // counts up with each of those hits (a tick)
    // Where the last hit on the player came from, while it is known.
    bool hurt_from_known = false;
    engine::Vec3 hurt_from;
    double reload = -1;          // a reload in progress: 0 at its start to 1; -1 none
};

struct ActorView {
    enum class Pose { Idle, Walk, Aim, Fire, Hit, Dead };
    engine::Vec3 feet;           // world position of the feet
    double yaw = 0;              // facing, as PlayerView::yaw
    Pose pose = Pose::Idle;
    double pose_seconds = 0;     // game time spent in this pose (for animation)
    bool muzzle_flash = false;
    std::uint64_t shots_fired = 0;
    double since_hit = 1e9;      // game seconds since a hit landed on it (the flash)
};

struct GrenadeView {
    engine::Vec3 at;
};

struct ExplosionView {
    engine::Vec3 at;
    double radius = 0;
    double age = 0;              // seconds since it went off
};

struct CombatView {
    PlayerView player;
    std::vector<ActorView> enemies;      // every enemy active in the hierarchy
    std::vector<GrenadeView> grenades;   // in flight
    std::vector<ExplosionView> explosions;
    std::uint64_t explosions_total = 0;  // counts up with every explosion
    std::uint64_t pickups_total = 0;     // counts up with every pick-up taken
    int level_number = -1;               // 1 to 14 a mission, 0 survival, -1 no level
    int environment = 0;                 // the level's look, 1 or 2; 0 without a level
};

CombatView view_of(engine::World& world);

}  // namespace combat
