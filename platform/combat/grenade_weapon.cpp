#include <cmath>
#include <numbers>
#include <optional>

#include "platform/combat/combat_kit.h"
#include "platform/combat/hitscan.h"
#include "platform/combat/thrown_grenade.h"

namespace combat {

int GrenadeWeapon::ammo() const { return ammo_; }

void GrenadeWeapon::set_ammo(int rounds) { ammo_ = rounds; }

namespace {

// A lob: aimed at a point, the grenade leaves the hand at this angle above
// the horizon, as fast as it must to land there.
constexpr double kLobAngle = std::numbers::pi / 4;

// The launch velocity of a lob from `from` that comes down on `to`.
std::optional<engine::Vec3> lob_to(const engine::Vec3& from, const engine::Vec3& to) {
    const double dx = to.x - from.x, dz = to.z - from.z, rise = to.y - from.y;
    const double x = std::hypot(dx, dz);
    const double c = std::cos(kLobAngle), tan = std::tan(kLobAngle);
    const double drop = x * tan - rise;  // how far the straight launch line passes above the target
    if (x < 1e-6 || drop <= 0) return std::nullopt;
    const double speed = std::sqrt(ThrownGrenade::kGravity * x * x / (2 * c * c * drop));
    if (speed > GrenadeWeapon::kThrowSpeed) return std::nullopt;
    const double flat = speed * c / x;
    return engine::Vec3{dx * flat, speed * std::sin(kLobAngle), dz * flat};
}

}  // namespace

std::optional<engine::Vec3> GrenadeWeapon::landing_point(const Battlefield* field, const engine::Vec3& eye,
                                                         const engine::Vec3& aim) {
    if (aim.y >= 0) return std::nullopt;
    double t = eye.y / -aim.y;
    if (t > kLongestThrow) return std::nullopt;
    const auto at = [&](double along) { return engine::Vec3{eye.x + aim.x * along, eye.y + aim.y * along, eye.z + aim.z * along}; };
    // The lob clears the cover right in front of the thrower; a box farther
    // along the aim is where it comes down.
    if (field && t > kThrowsOver)
        if (const auto hit = field->first_box_hit(at(kThrowsOver), at(t))) t = kThrowsOver + (t - kThrowsOver) * *hit;
    return at(t);
}

engine::Vec3 GrenadeWeapon::throw_velocity(const Battlefield* field, const engine::Vec3& eye, double yaw, double pitch) {
    if (const auto target = landing_point(field, eye, direction_of(yaw, pitch)))
        if (const auto lob = lob_to(eye, *target)) return *lob;
    const engine::Vec3 d = direction_of(yaw, std::min(pitch + kThrowLift, FirstPersonPlayer::kMaxPitch));
    return {d.x * kThrowSpeed, d.y * kThrowSpeed, d.z * kThrowSpeed};
}

bool GrenadeWeapon::flies_clear(const Battlefield& field, const engine::Vec3& from, const engine::Vec3& velocity,
                                const engine::Vec3& to) {
    const double flat_speed = std::hypot(velocity.x, velocity.z);
    if (flat_speed < 1e-6) return false;
    const double flight = std::hypot(to.x - from.x, to.z - from.z) / flat_speed;
    constexpr int kSteps = 32;
    const auto at = [&](int k) {
        const double t = flight * k / kSteps;
        return engine::Vec3{from.x + velocity.x * t, from.y + velocity.y * t - ThrownGrenade::kGravity * t * t / 2,
                            from.z + velocity.z * t};
    };
    for (int k = 0; k < kSteps; ++k)
        if (field.first_box_hit(at(k), at(k + 1))) return false;
    return true;
}

bool GrenadeWeapon::throw_grenade() {
    if (ammo_ <= 0 || !is_active_and_enabled()) return false;
    --ammo_;
    // The thrower is the player object that holds this weapon; it throws
    // from its eye toward where it aims: a lob onto the ground or box it
    // aims at, else as far as a hand throws, a little above the aim.
    engine::GameObject& thrower = game_object().parent() ? *game_object().parent() : game_object();
    engine::Vec3 from = thrower.position;
    double yaw = 0, pitch = 0;
    if (const auto* player = thrower.get_component<FirstPersonPlayer>()) {
        from = player->eye();
        yaw = player->yaw();
        pitch = player->pitch();
    }
    CombatKit* kit = world().service<CombatKit>();
    const engine::Vec3 velocity = throw_velocity(kit ? &kit->battlefield(world()) : nullptr, from, yaw, pitch);
    engine::GameObject& grenade = world().instantiate(build_thrown_grenade, from, thrower.rotation);
    if (auto* flight = grenade.get_component<ThrownGrenade>()) flight->velocity = velocity;
    return true;
}

}  // namespace combat
