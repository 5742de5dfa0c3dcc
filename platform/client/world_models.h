#pragma once

#include <glm/glm.hpp>

#include "platform/client/world_look.h"
#include "platform/client/world_mesh.h"
#include "platform/combat/combat_view.h"
#include "platform/combat/level_map.h"

// The low-poly models of what moves in a level, posed for one moment. Each
// appends to an opaque mesh and, for what shines (flashes, fire), to a glow
// mesh drawn additively.
namespace client {

struct PickupSpot {
    enum class Kind { Health, Grenade };
    Kind kind = Kind::Health;
    glm::vec3 at{0};
};

// The model matrix of a body standing at `feet`, turned to `yaw` (yaw 0
// faces +z, positive yaw turns toward +x).
glm::mat4 facing(glm::vec3 feet, double yaw);

// An enemy soldier: limbs as boxes, walk cycle, aim and fire pose with its
// muzzle flash, a flinch and a brief white flash when hit, a fall when dead.
void add_soldier(MeshBuilder& mesh, MeshBuilder& glow, const combat::ActorView& actor, const WorldLook& look);

// The player's weapon held in view, in the eye's frame `eye_frame` (x right,
// y up, z forward), kicked back by the recoil; one shape per weapon slot.
// `reload` (0 to 1, negative for none) dips it out of view and back.
void add_view_weapon(MeshBuilder& mesh, MeshBuilder& glow, const glm::mat4& eye_frame, int slot, double recoil,
                     double reload = -1);

// How white a soldier shows this long after a hit landed on it (0 to 1).
float hit_flash(double since_hit);

// The objective's model ("tank", "helicopter", "missile", "cache"; anything
// else reads as a cache). `seconds` turns the rotors.
void add_objective(MeshBuilder& mesh, const combat::MapObjective& objective, double seconds);

// A pick-up bobbing and turning over its spot.
void add_pickup(MeshBuilder& mesh, const PickupSpot& pickup, double seconds);

void add_grenade(MeshBuilder& mesh, glm::vec3 at);

// A soft dark disc on the ground under what stands there, `radius` metres
// wide, for a mesh drawn with a multiplying blend.
void add_blob_shadow(MeshBuilder& shadows, glm::vec3 ground, float radius);

// A fireball growing and fading with its age; nothing once it has burnt out.
void add_explosion(MeshBuilder& glow, const combat::ExplosionView& explosion);

}  // namespace client
