#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/client/world_look.h"
#include "platform/client/world_mesh.h"
#include "platform/client/world_models.h"
#include "platform/combat/combat_view.h"
#include "platform/combat/level_map.h"

namespace engine {
class World;
}

// The plain description of one frame of the 3D view: what to draw and
// where the eye is. It is built from the level's map and the kit's view of
// the fight; the renderer turns it into GL calls and adds nothing.
namespace client {

// The eye: a perspective from the player's eye with their yaw and pitch.
// World axes are x east, y up, z north; yaw 0 looks along +z and positive
// yaw turns toward +x, so +x shows on the right when looking along +z.
struct Camera {
    int width = 1, height = 1;         // the viewport in pixels
    glm::vec3 eye{0};
    glm::mat4 eye_frame{1};            // eye space (x right, y up, z ahead) to world
    glm::mat4 view{1}, projection{1};  // world to OpenGL clip space
    float field_of_view = 70;          // vertical, in degrees
};

inline constexpr float kFieldOfViewDegrees = 70;  // vertical, unless the player's settings say

Camera camera_for(const combat::PlayerView& player, int width, int height, float field_of_view = kFieldOfViewDegrees);

// Where a world point shows in the viewport, in pixels from its top left;
// nothing when it is behind the eye.
std::optional<glm::vec2> project(const Camera& camera, glm::vec3 point);

// What the world holds for one frame, read from the engine.
struct WorldState {
    std::shared_ptr<const combat::LevelMap> map;  // empty when no level is active
    combat::CombatView combat;
    std::vector<PickupSpot> pickups;              // those still lying in the level
    double seconds = 0;                           // game time, for what bobs and turns
    float field_of_view = kFieldOfViewDegrees;    // the player's setting
};

// The map of the level root active in the hierarchy, or nullptr.
std::shared_ptr<const combat::LevelMap> active_map(engine::World& world);
WorldState read_world(engine::World& world);

struct WorldFrame {
    WorldLook look;
    Camera camera;
    float hurt = 0;        // 0 to 1: how strongly the screen edge shows red
    WorldMesh dynamic;     // enemies, objective, pick-ups, grenades (lit, fogged)
    WorldMesh glow;        // muzzle flashes and fireballs (added to what is behind)
    WorldMesh sun;         // the sun's disc, far off toward the light (added, as glow)
    WorldMesh weapon;      // the player's weapon, drawn over the world
    WorldMesh shadows;     // blob shadows on the ground (multiplied into what is there)
};

// Fills `frame` (its meshes keep their capacity from frame to frame). The
// static map (map_mesh) is not part of it: it changes only with the map.
void describe_world(const combat::LevelMap& map, const combat::CombatView& combat,
                    const std::vector<PickupSpot>& pickups, double seconds, int width, int height, WorldFrame& frame,
                    float field_of_view = kFieldOfViewDegrees);

}  // namespace client
