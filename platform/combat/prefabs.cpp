#include <string_view>

#include "platform/combat/combat_kit.h"
#include "platform/combat/kit_displays.h"
#include "platform/engine/widgets.h"

namespace combat {

namespace {

// The kit's HUD on the 1280x720 canvas.
constexpr engine::Rect kCrosshairRect{620, 340, 40, 40};

// The crosshairs' captions say what they look like: "+" aims, "( )" uses.
constexpr std::string_view kAimCrosshair = "+";
// Shares the aiming crosshair's rectangle, so showing both at once would draw one over the other.
constexpr std::string_view kUseCrosshair = "( )";

engine::GameObject& hud_child(engine::World& world, engine::GameObject& player, std::string name, engine::Rect rect,
                              std::string_view caption = {}) {
    engine::GameObject& child = world.create_object(std::move(name), &player);
    child.add_component<engine::RectTransform>(rect, std::string(caption));
    return child;
}

}  // namespace

engine::GameObject& build_player(engine::World& world, engine::GameObject* parent) {
    engine::GameObject& player = world.create_object("Player", parent);
    player.set_tag("Player");
    player.add_component<FirstPersonPlayer>();

    engine::GameObject& grenades = world.create_object("GrenadeWeapon", &player);
    grenades.add_component<GrenadeWeapon>();

    // The displays keep their texts and hand them to the game, whose HUD
    // counters show them: they take no place on the canvas of their own, so
    // health and ammunition each show once.
    engine::GameObject& health = world.create_object("HealthDisplay", &player);
    health.add_component<engine::Text>();
    health.add_component<HealthDisplay>();

    engine::GameObject& ammo = world.create_object("AmmoDisplay", &player);
    ammo.add_component<engine::Text>();
    ammo.add_component<AmmoDisplay>();

    hud_child(world, player, "Crosshair", kCrosshairRect, kAimCrosshair);
    hud_child(world, player, "UseCrosshair", kCrosshairRect, kUseCrosshair).hide();

    world.create_object("DeathSound", &player).add_component<engine::AudioSource>("PlayerDeath");
    return player;
}

engine::GameObject& build_enemy(engine::World& world, std::string name, engine::GameObject* parent) {
    engine::GameObject& enemy = world.create_object(std::move(name), parent);
    enemy.set_tag("Enemy");
    enemy.add_component<engine::AudioSource>("EnemyDeath");
    enemy.add_component<Enemy>();
    return enemy;
}

// The component is dereferenced unchecked because build_enemy has just added it.
engine::GameObject& build_hunting_enemy(engine::World& world, std::string name) {
    engine::GameObject& enemy = build_enemy(world, std::move(name));
    enemy.get_component<Enemy>()->hunts = true;
    return enemy;
}

// Returns null when neither the object nor a direct child carries the weapon; deeper descendants
// are not searched, so callers must test the result.
GrenadeWeapon* grenade_weapon_of(engine::GameObject& player) {
    if (auto* own = player.get_component<GrenadeWeapon>()) return own;
    for (engine::GameObject* child : player.children())
        if (auto* weapon = child->get_component<GrenadeWeapon>()) return weapon;
    return nullptr;
}

}  // namespace combat
