#pragma once

#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

// What a player can find around them in a level: the living enemies of the
// active pack, the objective while it is shown, and the pick-ups still
// lying there, each with where it is. The radar on the screen and the text
// screen's look both read it.
namespace combat {

struct Contact {
    enum class Kind { Enemy, Objective, HealthPickup, GrenadePickup };
    Kind kind = Kind::Enemy;
    const engine::GameObject* object = nullptr;
    engine::Vec3 at;
};

struct Surroundings {
    bool present = false;  // a player in a level
    engine::Vec3 player;   // the player's feet
    double yaw = 0;        // the player's facing (0 along +z, positive toward +x)
    std::vector<Contact> contacts;  // enemies, then the objective, then the pick-ups
};

// The enemies of the active pack show on the radar once any of them knows
// of the player or stands this close.
inline constexpr double kEnemiesSensedWithin = 25;

enum class EnemiesListed { Always, OnceSensed };

Surroundings surroundings_of(engine::World& world, EnemiesListed enemies);

// The angle from the player's facing to a point, in radians in [-pi, pi]:
// positive to the right.
double bearing_to(const Surroundings& s, const engine::Vec3& at);
// "ahead", "ahead-right", "right", "behind-right", "behind", ... by 45° sectors.
std::string direction_word(double bearing);

}  // namespace combat
