/*
 * Chooses the one muzzle flash that lights the scene in a frame. MuzzleFlashes::light remembers
 * the shot count and the time of the last new shot between calls; a fresh player shot wins,
 * otherwise the nearest living enemy with a flash showing is used.
 */
#include "platform/client/world_flash.h"

#include <cmath>
#include <limits>

namespace client {

namespace {

const glm::vec3 kFlashColour{1.6f, 1.15f, 0.6f};
// Where a muzzle is, from the eye (ahead, down) and from an enemy's feet (up, ahead).
constexpr float kPlayerMuzzleAhead = 0.9f, kPlayerMuzzleDown = 0.15f;
constexpr float kEnemyMuzzleUp = 1.42f, kEnemyMuzzleAhead = 0.9f;
constexpr float kEnemyFlashShare = 0.8f;

glm::vec3 to_vec(const engine::Vec3& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

}  // namespace

FlashLight MuzzleFlashes::light(const combat::CombatView& combat, const Camera& camera, double seconds) {
    const combat::PlayerView& player = combat.player;
    // The first call only records the count, so shots fired before it cause no flash.
    if (seen_ && player.shots_fired != player_shots_) player_shot_at_ = seconds;
    // A time that went back (another level, another world) forgets the shot.
    if (seconds < player_shot_at_) player_shot_at_ = -1;
    seen_ = true;
    player_shots_ = player.shots_fired;
    FlashLight out;
    out.radius = kRadius;
    const double age = seconds - player_shot_at_;
    if (player.present && player_shot_at_ >= 0 && age < kPlayerFlashSeconds) {
        // Fades in a straight line: 0.02 s after the shot, three quarters of the light is left.
        const auto strength = static_cast<float>(1 - age / kPlayerFlashSeconds);
        out.at = camera.eye + glm::vec3(camera.eye_frame[2]) * kPlayerMuzzleAhead -
                 glm::vec3(camera.eye_frame[1]) * kPlayerMuzzleDown;
        out.colour = kFlashColour * strength;
        return out;
    }
    float nearest = std::numeric_limits<float>::max();
    for (const combat::ActorView& enemy : combat.enemies) {
        if (!enemy.muzzle_flash || enemy.pose == combat::ActorView::Pose::Dead) continue;
        const float yaw = static_cast<float>(enemy.yaw);
        // Yaw 0 faces +z, hence the sine on x and the cosine on z.
        const glm::vec3 muzzle =
            to_vec(enemy.feet) + glm::vec3(std::sin(yaw) * kEnemyMuzzleAhead, kEnemyMuzzleUp, std::cos(yaw) * kEnemyMuzzleAhead);
        const float distance = glm::length(muzzle - camera.eye);
        if (distance >= nearest) continue;
        nearest = distance;
        out.at = muzzle;
        out.colour = kFlashColour * kEnemyFlashShare;
    }
    // With no flash found, the colour is still the black that means none.
    return out;
}

}  // namespace client
