#include "platform/combat/thrown_grenade.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/combat/collision.h"
#include "platform/combat/combat_kit.h"
#include "platform/combat/enemy_senses.h"
#include "platform/combat/geometry.h"
#include "platform/combat/hooks_call.h"
#include "platform/engine/widgets.h"

namespace combat {

namespace {

// The points of a body the blast may reach: above its feet, its middle, its head.
constexpr double kBodyPoints[] = {0.3, 0.9, 1.6};
// The blast starts a little above where the grenade lies.
constexpr double kBlastLift = 0.3;

bool inside_box(const Obstacle& box, const engine::Vec3& p) {
    return p.x > box.min_x && p.x < box.max_x && p.z > box.min_z && p.z < box.max_z && p.y < box.height;
}

}  // namespace

double ThrownGrenade::blast_damage(double distance) {
    if (distance >= kBlastRadius) return 0;
    return kBlastDamage * (1 - distance / kBlastRadius);
}

bool ThrownGrenade::blast_sees(const Battlefield& field, const engine::Vec3& at, const engine::Vec3& feet) {
    // Any part of the body will do: its feet, its middle or its head (a low
    // crate shields the legs only).
    const engine::Vec3 centre = raised(at, kBlastLift);
    return std::any_of(std::begin(kBodyPoints), std::end(kBodyPoints),
                       [&](double h) { return field.clear_line(centre, raised(feet, h)); });
}

void ThrownGrenade::on_enable() {
    if (CombatKit* kit = world().service<CombatKit>()) kit->add(*this);
}

void ThrownGrenade::on_disable() {
    if (CombatKit* kit = world().service<CombatKit>()) kit->remove(*this);
}

void ThrownGrenade::start() {
    call_hook(world(), &GameHooks::grenade_thrown);
    start_sequence("Fuse", Fuse());
}

engine::Sequence ThrownGrenade::Fuse() {
    co_await engine::wait_seconds(kFuseSeconds);
    explode();
}

// One physics step of flight: each axis moves on its own, and the axis
// that carries the grenade into a box or the ground bounces back.
void ThrownGrenade::fixed_update() {
    const double dt = world().fixed_delta_time();
    CombatKit* kit = world().service<CombatKit>();
    if (!kit) return;
    const Battlefield& field = kit->battlefield(world());
    engine::Vec3& p = game_object().position;
    velocity.y -= kGravity * dt;
    const auto blocked = [&](const engine::Vec3& at) {
        for (const Obstacle& box : field.boxes())
            if (inside_box(box, at)) return true;
        return false;
    };
    engine::Vec3 next{p.x + velocity.x * dt, p.y, p.z};
    if (blocked(next)) velocity.x = -velocity.x * kBounce;
    else p.x = next.x;
    next = {p.x, p.y, p.z + velocity.z * dt};
    if (blocked(next)) velocity.z = -velocity.z * kBounce;
    else p.z = next.z;
    next = {p.x, p.y + velocity.y * dt, p.z};
    if (next.y <= 0 || blocked(next)) {
        // Landed on the ground or a box top: bounce, and rub off speed.
        if (next.y <= 0) p.y = 0;
        velocity.y = std::abs(velocity.y) < 1 ? 0 : -velocity.y * kBounce;
        velocity.x *= kGroundFriction;
        velocity.z *= kGroundFriction;
    } else {
        p.y = next.y;
    }
}

void ThrownGrenade::explode() {
    if (auto* sound = game_object().get_component<engine::AudioSource>()) sound->play_from_start();
    CombatKit* kit = world().service<CombatKit>();
    const engine::Vec3 at = game_object().position;
    if (kit) {
        const Battlefield& field = kit->battlefield(world());
        const auto damage_at = [&](const engine::Vec3& feet) {
            return blast_sees(field, at, feet) ? blast_damage(std::sqrt(distance_squared(feet, at))) : 0.0;
        };
        // Collected first: a death reported to the game may reveal or spawn others.
        std::vector<std::pair<engine::Ref<Enemy>, double>> caught;
        for (Enemy* enemy : kit->active_enemies())
            if (!enemy->dead())
                if (const double d = damage_at(enemy->feet()); d > 0) caught.emplace_back(enemy, d);
        FirstPersonPlayer* player = kit->player(world());
        const double to_player = player && !player->dead() ? damage_at(player->feet()) : 0;
        kit->add_explosion({at, kBlastRadius, world().game_time()});
        kit->count_explosion();
        kit->make_noise(at, senses::kBlastHeard);
        // Only the player throws: its blast marks hits and kills as a shot does.
        for (auto& [enemy, amount] : caught)
            if (Enemy* e = enemy.get()) {
                if (player) player->strike(*e, amount);
                else e->damage(amount);
            }
        if (to_player > 0 && player) player->damage(to_player);
    }
    world().destroy(game_object());
}

engine::GameObject& build_thrown_grenade(engine::World& world) {
    engine::GameObject& grenade = world.create_object("Grenade");
    grenade.add_component<engine::AudioSource>("GrenadeBlast");
    grenade.add_component<ThrownGrenade>();
    return grenade;
}

}  // namespace combat
