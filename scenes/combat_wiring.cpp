/*
 * Fills the combat kit's hook table with closures that reach the game's controllers, the menu's
 * choices and the stored counts. Wiring looks up no controller and reads no stored value: a
 * closure does so when the kit calls it, so the kit can be wired before the scene's objects exist.
 * attach_combat_kit hands the world a new kit as a service and wires it before returning it.
 */
#include "scenes/combat_wiring.h"

#include <memory>

#include "gameplay/LevelHandler.h"
#include "gameplay/UI_Custom.h"
#include "progress/counters.h"
#include "progress/keys.h"
#include "progress/menu_choices.h"
#include "transitions/AmmoBullets.h"
#include "transitions/LevelLoadFade.h"
#include "transitions/PlayerHealth.h"

namespace commando {

namespace {

// A hook that calls one operation of the registered instance, if there is one.
template <class T>
std::function<void()> on_instance(const engine::WorldRef<T>& instance, void (T::*operation)()) {
    // Captures the WorldRef, a static of its class at each use here, and not the instance, so a
    // controller registered later is still found.
    return [&instance, operation] {
        if (T* target = instance.get()) (target->*operation)();
    };
}

using FadeOperation = void (LevelLoadFade::*)(engine::Color, float, bool);

std::function<void(engine::GameObject&, engine::Color, float, bool)> on_fade(FadeOperation operation) {
    // The fade is looked up on the object passed in; one without a LevelLoadFade is left alone.
    return [operation](engine::GameObject& copy, engine::Color color, float length, bool fade_in) {
        if (auto* fade = copy.get_component<LevelLoadFade>()) (fade->*operation)(color, length, fade_in);
    };
}

}  // namespace

void wire_combat_hooks(combat::CombatKit& kit, engine::World& world) {
    combat::GameHooks& hooks = kit.hooks;
    hooks.enemy_killed = on_instance(LevelHandler::_instance, &LevelHandler::enemy_killed);
    hooks.player_dead = on_instance(LevelHandler::_instance, &LevelHandler::player_Dead);
    hooks.hide_gameplay_buttons = on_instance(UI_Custom::_instance, &UI_Custom::hide_GPbuttons);
    hooks.show_hint_text = on_instance(UI_Custom::_instance, &UI_Custom::show_hintText);
    hooks.hide_hint_text = on_instance(UI_Custom::_instance, &UI_Custom::hide_hintText);

    hooks.make_fade = [](engine::World& w) -> engine::GameObject& { return make_fade_object(w); };
    hooks.fade_and_load_level = on_fade(&LevelLoadFade::FadeAndLoadLevel);
    hooks.fade_test = on_fade(&LevelLoadFade::FadeTest);

    hooks.selected_gun = [] { return menu_choices::gun_no; };
    hooks.gun_owned = [&world](int gun) {
        const std::string_view key = keys::gun_key(gun);
        // A gun with an empty key counts as not owned without asking the store; otherwise only a
        // stored 1 means owned, so 0 or 2 does not.
        return !key.empty() && world.store().get_int(key) == 1;
    };
    // Each thrown grenade lowers the stored count with it.
    hooks.grenade_thrown = [&world] {
        auto& store = world.store();
        counters::add(store, keys::grenades, 0, -1);
        // Saved with each throw, so the lower count does not wait for some later save.
        store.save();
    };

    hooks.use_health_kit = on_instance(UI_Custom::_instance, &UI_Custom::AddHealth);
    hooks.health_kits = [&world] { return world.store().get_int(keys::health); };

    hooks.level_in_play = [] {
        const UI_Custom* ui = UI_Custom::_instance.get();
        // With no gameplay UI registered, no level counts as in play.
        return ui && ui->level_in_play();
    };

    hooks.health_text = [](const std::string& text) { PlayerHealth::HealthCounter() = text; };
    hooks.ammo_text = [](const std::string& text) { AmmoBullets::BulletCounter() = text; };
}

combat::CombatKit& attach_combat_kit(engine::World& world, combat::CombatStart start) {
    auto& kit = world.add_service(std::make_shared<combat::CombatKit>(start));
    wire_combat_hooks(kit, world);
    return kit;
}

}  // namespace commando
