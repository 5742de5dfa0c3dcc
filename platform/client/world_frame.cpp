/*
 * Turns the state of the game world into a description of one frame. read_world gathers map,
 * fight, pick-ups, time and field of view from the engine; describe_world takes such values, sets
 * up the camera and refills the frame's meshes. The camera comes first because the sun's disc and
 * the player's weapon are placed from it. project maps world points to pixels with the same
 * camera.
 */
#include "platform/client/world_frame.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/combat/level_geometry.h"
#include "platform/engine/world.h"
#include "platform/services/player_settings.h"

namespace client {

namespace {

constexpr float kNear = 0.05f;
constexpr float kFar = 600.0f;
constexpr double kEyeHeight = 1.7;
// The sun's disc: this far from the eye (inside the far plane), this wide.
constexpr float kSunDistance = 450;
constexpr float kSunRadius = 12;
// The blob shadows' radii in metres.
constexpr float kSoldierShadowRadius = 0.55f;
constexpr float kPickupShadowRadius = 0.35f;
constexpr float kObjectiveShadowRadius = 3.0f;

glm::vec3 to_vec(const engine::Vec3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

void collect_pickups(const engine::GameObject& object, std::vector<PickupSpot>& out) {
    for (const engine::GameObject* child : object.children()) {
        // A child that is dead or switched off is skipped with everything below it.
        if (!child->live() || !child->active_self()) continue;
        if (child->name() == "HealthPickup") out.push_back({PickupSpot::Kind::Health, to_vec(child->position)});
        else if (child->name() == "GrenadePickup") out.push_back({PickupSpot::Kind::Grenade, to_vec(child->position)});
        collect_pickups(*child, out);
    }
}

}  // namespace

Camera camera_for(const combat::PlayerView& player, int width, int height, float field_of_view) {
    Camera camera;
    camera.field_of_view = field_of_view;
    // At least one pixel each way, so the aspect ratio below never divides by zero.
    camera.width = std::max(width, 1);
    camera.height = std::max(height, 1);
    camera.eye = to_vec(player.eye);
    const float yaw = static_cast<float>(player.yaw), pitch = static_cast<float>(player.pitch);
    const glm::vec3 ahead{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    // Built from yaw alone, so it stays level and well defined even when looking straight up or
    // down.
    const glm::vec3 right = glm::normalize(glm::vec3(std::cos(yaw), 0, -std::sin(yaw)));
    // The order matters: with yaw and pitch 0, ahead (0, 0, 1) cross right (1, 0, 0) gives (0, 1,
    // 0); swapped, the view would be upside down.
    const glm::vec3 up = glm::cross(ahead, right);
    camera.eye_frame = glm::mat4(glm::vec4(right, 0), glm::vec4(up, 0), glm::vec4(ahead, 0), glm::vec4(camera.eye, 1));
    // OpenGL's eye space looks down -z: eye space with its z axis flipped.
    const glm::mat4 flip_z = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1));
    // The inverse takes world to eye space, where a point 5 m ahead has z = 5; the flip then makes
    // it -5.
    camera.view = flip_z * glm::inverse(camera.eye_frame);
    const float aspect = static_cast<float>(camera.width) / static_cast<float>(camera.height);
    camera.projection = glm::perspective(glm::radians(field_of_view), aspect, kNear, kFar);
    return camera;
}

std::optional<glm::vec2> project(const Camera& camera, glm::vec3 point) {
    const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1);
    // clip.w is the distance ahead of the eye. Stopping here avoids dividing by zero or mirroring
    // points from behind; points off to the side still get a result, outside the viewport.
    if (clip.w <= kNear * 0.5f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // y is turned over because it points up in clip space and down in pixels. In an 800 by 600
    // viewport the centre gives (400, 300).
    return glm::vec2((ndc.x + 1) * 0.5f * static_cast<float>(camera.width),
                     (1 - ndc.y) * 0.5f * static_cast<float>(camera.height));
}

std::shared_ptr<const combat::LevelMap> active_map(engine::World& world) {
    const combat::LevelGeometry* geometry = combat::active_level_geometry(world);
    return geometry ? geometry->map : nullptr;
}

WorldState read_world(engine::World& world) {
    WorldState state;
    const combat::LevelGeometry* geometry = combat::active_level_geometry(world);
    // Without an active level the state keeps its defaults, and its empty map is the sign of that.
    if (!geometry) return state;
    state.map = geometry->map;
    state.combat = combat::view_of(world);
    collect_pickups(geometry->game_object(), state.pickups);
    state.seconds = world.game_time();
    if (const auto* settings = world.service<services::PlayerSettingsService>())
        state.field_of_view = static_cast<float>(settings->settings.field_of_view);
    return state;
}

void describe_world(const combat::LevelMap& map, const combat::CombatView& combat,
                    const std::vector<PickupSpot>& pickups, double seconds, int width, int height, WorldFrame& frame,
                    float field_of_view) {
    frame.look = look_for_environment(map.environment);
    combat::PlayerView player = combat.player;
    if (!player.present) player.eye = {map.player_spawn.x, map.player_spawn.y + kEyeHeight, map.player_spawn.z};
    frame.camera = camera_for(player, width, height, field_of_view);
    frame.hurt = static_cast<float>(std::clamp(player.hurt, 0.0, 1.0));

    // Last frame's geometry has to go before anything is added; clearing all five keeps it from
    // piling up.
    frame.dynamic.clear();
    frame.glow.clear();
    frame.weapon.clear();
    frame.sun.clear();
    frame.shadows.clear();
    MeshBuilder dynamic(frame.dynamic), glow(frame.glow), weapon(frame.weapon), sun(frame.sun), shadows(frame.shadows);
    // A sun at or below the horizon gets no disc. Placing it relative to the eye keeps it from
    // coming closer as the player moves.
    if (frame.look.to_sun.y > 0)
        sun.sphere(glm::mat4(1), frame.camera.eye + frame.look.to_sun * kSunDistance, kSunRadius,
                   frame.look.sun_colour * 1.2f, Surface::Glow);
    if (map.objective) {
        add_objective(dynamic, *map.objective, seconds);
        add_blob_shadow(shadows, to_vec(map.objective->at), kObjectiveShadowRadius);
    }
    for (const PickupSpot& pickup : pickups) {
        add_pickup(dynamic, pickup, seconds);
        add_blob_shadow(shadows, pickup.at, kPickupShadowRadius);
    }
    for (const combat::ActorView& enemy : combat.enemies) {
        add_soldier(dynamic, glow, enemy, frame.look);
        add_blob_shadow(shadows, to_vec(enemy.feet), kSoldierShadowRadius);
    }
    for (const combat::GrenadeView& grenade : combat.grenades) add_grenade(dynamic, to_vec(grenade.at));
    for (const combat::ExplosionView& explosion : combat.explosions) add_explosion(glow, explosion);
    // No weapon is shown for a player who is absent or has less than one hit point.
    if (combat.player.present && combat.player.hit_points >= 1)
        add_view_weapon(weapon, weapon, frame.camera.eye_frame, combat.player.weapon_slot, combat.player.recoil,
                        combat.player.reload);
}

}  // namespace client
