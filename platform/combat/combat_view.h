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
};

struct ActorView {
    enum class Pose { Idle, Walk, Aim, Fire, Hit, Dead };
    engine::Vec3 feet;           // world position of the feet
    double yaw = 0;              // facing, as PlayerView::yaw
    Pose pose = Pose::Idle;
    double pose_seconds = 0;     // game time spent in this pose (for animation)
    bool muzzle_flash = false;
    std::uint64_t shots_fired = 0;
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
};

CombatView view_of(engine::World& world);

}  // namespace combat
