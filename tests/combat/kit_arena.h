/*
 * Runs the combat kit inside a real world and turns its outside effects into strings a test can
 * compare. SetUp points the kit's hooks at recorders and registers the scene; a test then fills
 * `extras`, loads the scene and steps frames, and reads back `calls`, `health_texts` and
 * `ammo_texts`. A derived fixture that has its own SetUp must run this one first, and `extras`
 * must be set before the scene loads. The accessors at the end look objects up by name, so they
 * need a loaded scene.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/combat/combat_kit.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace combat_test {

// A small world with the kit attached and every hook recording its call, in
// order, into `calls`. The scene "Arena" holds the player and whatever the
// test adds through `extras`.
class KitArena : public ::testing::Test {
protected:
    engine::World world;
    // Initialised from `world`, so `world` must stay declared above it: members are built in
    // declaration order.
    combat::CombatKit& kit = world.add_service(std::make_shared<combat::CombatKit>());
    std::vector<std::string> calls;
    // Kept apart from `calls`, so a text update does not disturb a test that compares the exact
    // order of the other hooks.
    std::vector<std::string> health_texts, ammo_texts;
    int selected_gun = 1;
    std::set<int> owned_guns{1};
    std::function<void(engine::World&)> extras;

    void SetUp() override {
        // Each recorder holds its own copy of the name, since `what` is gone once `record`
        // returns.
        auto record = [this](std::string what) { return [this, what] { calls.push_back(what); }; };
        kit.hooks.enemy_killed = record("enemy_killed");
        kit.hooks.player_dead = record("player_dead");
        kit.hooks.hide_gameplay_buttons = record("hide_gameplay_buttons");
        kit.hooks.show_hint_text = record("show_hint_text");
        kit.hooks.hide_hint_text = record("hide_hint_text");
        kit.hooks.grenade_thrown = record("grenade_thrown");
        kit.hooks.make_fade = [this](engine::World& w) -> engine::GameObject& {
            calls.push_back("make_fade");
            return w.create_object("FadeCopy");
        };
        kit.hooks.fade_and_load_level = [this](engine::GameObject& copy, engine::Color c, float length, bool in) {
            calls.push_back(describe_fade("fade_and_load_level", copy, c, length, in));
        };
        kit.hooks.fade_test = [this](engine::GameObject& copy, engine::Color c, float length, bool in) {
            calls.push_back(describe_fade("fade_test", copy, c, length, in));
        };
        // The answer is read when the hook is called, so a test can change `selected_gun` halfway
        // through.
        kit.hooks.selected_gun = [this] {
            calls.push_back("selected_gun");
            return selected_gun;
        };
        kit.hooks.gun_owned = [this](int gun) {
            calls.push_back("gun_owned " + std::to_string(gun));
            return owned_guns.count(gun) > 0;
        };
        kit.hooks.health_text = [this](const std::string& t) { health_texts.push_back(t); };
        kit.hooks.ammo_text = [this](const std::string& t) { ammo_texts.push_back(t); };
        // This body runs at load time, not here, which is why `extras` may still be empty now. The
        // player is built before the extras.
        world.register_scene("Arena", [this](engine::World& w) {
            combat::build_player(w);
            if (extras) extras(w);
        });
    }

    // "fade_test black 4 false"; the copy must be a live, spawned object.
    static std::string describe_fade(const char* op, engine::GameObject& copy, engine::Color c, float length,
                                     bool in) {
        std::ostringstream out;
        out << op << (c == engine::kBlack ? " black " : " colour ") << length << (in ? " true" : " false");
        if (!copy.live() || copy.name() != "FadeCopy") out << " (not a live copy)";
        return out.str();
    }

    void load() { world.load_scene_now("Arena"); }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // Loads the arena, runs the player's first frame and forgets the calls it made.
    void start_quietly() {
        // The order matters: the first frame may report calls and texts of its own, so the lists
        // are emptied only after it has run.
        load();
        frames(1);
        calls.clear();
        health_texts.clear();
        ammo_texts.clear();
    }

    combat::FirstPersonPlayer& player() { return *world.find("Player")->get_component<combat::FirstPersonPlayer>(); }
    combat::GrenadeWeapon& grenades() { return *combat::grenade_weapon_of(*world.find("Player")); }
    combat::Enemy& enemy(std::string_view name) { return *world.find(name)->get_component<combat::Enemy>(); }
};

}  // namespace combat_test
