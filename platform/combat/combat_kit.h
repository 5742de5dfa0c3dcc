#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/combat/weapon.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

// The first-person combat kit stand-in: player, weapons, grenades, enemies,
// damage, its own displays and the fade template. It knows nothing of the
// game: it reaches the game only through the hooks that the scene wires.
namespace combat {

// Where the kit meets the game. Every hook may be left empty (then that
// point does nothing). Called only at the moments named here.
struct GameHooks {
    // An enemy's hit points ended at 0 or below: called in the frame of the
    // killing hit, before the enemy's own death handling.
    std::function<void()> enemy_killed;
    // The player's death routine, after its death sound, in this order:
    // player_dead, (fresh fade copy), hide_gameplay_buttons, death fade.
    std::function<void()> player_dead;
    std::function<void()> hide_gameplay_buttons;
    // The crosshair switched to the use crosshair / back to the aiming one.
    std::function<void()> show_hint_text;
    std::function<void()> hide_hint_text;
    // The fade template: builds a fresh, unspawned copy of the fade object.
    std::function<engine::GameObject&(engine::World&)> make_fade;
    // The two fade operations, called on a spawned copy.
    std::function<void(engine::GameObject& copy, engine::Color, float length, bool fade_in)> fade_and_load_level;
    std::function<void(engine::GameObject& copy, engine::Color, float length, bool fade_in)> fade_test;
    // Weapon set-up on the player's first frame: the gun chosen in the menu
    // (1 to 6) and whether that gun is owned.
    std::function<int()> selected_gun;
    std::function<bool(int gun)> gun_owned;
    // A thrown grenade object's first frame.
    std::function<void()> grenade_thrown;
    // The kit's health and ammunition displays refreshed their text.
    std::function<void(const std::string&)> health_text;
    std::function<void(const std::string&)> ammo_text;
};

class GrenadeWeapon;

// The player: hit points, eight weapon slots, crosshair. Lives on the player
// object of the gameplay scene.
class FirstPersonPlayer : public engine::Behaviour {
public:
    static constexpr int kWeaponSlots = 8;
    static constexpr int kDefaultWeaponSlot = 0;
    // The slot of the grenade weapon in the list (its counts live on the
    // GrenadeWeapon itself).
    static constexpr int kGrenadeSlot = 1;
    // The slots of guns 1 to 6.
    static constexpr std::array<int, 6> kGunSlots = {2, 6, 5, 4, 7, 3};

    static constexpr double kStartHitPoints = 100;
    // Heals and set_hit_points never take the player above this.
    static constexpr double kMaxHitPoints = 200;

    // Fades the player starts: colour black; lengths in game seconds.
    static constexpr double kOpeningFadeSeconds = 2;
    static constexpr double kRestartFadeSeconds = 2;
    static constexpr double kDeathFadeSeconds = 4;

    // The slot of gun 1 to 6; -1 for any other number.
    static int gun_slot(int gun);

    double hit_points() const;
    void heal(double amount);              // an ordinary heal
    void set_hit_points(double value);
    void damage(double amount);            // runs the death routine below 1
    bool dead() const;

    int current_weapon_slot() const;
    void select_weapon_slot(int slot);
    // The weapon in a slot (0 to kWeaponSlots - 1; others read as slot 0).
    const Weapon& weapon(int slot) const;

    // Crosshair: true while on the pick-up/use crosshair.
    bool use_crosshair() const;
    void set_use_crosshair(bool use);

    // The kit's restart command: time scale 1, then the restart fade.
    void restart();

    // The player's first frame: weapon set-up, then the opening fade.
    void start() override;

private:
    void select_starting_weapon();
    void run_death_routine();
    // A fresh, spawned copy of the fade template; nullptr without one.
    engine::GameObject* fresh_fade_copy();
    void show_crosshair();

    double hit_points_ = kStartHitPoints;
    int current_slot_ = kDefaultWeaponSlot;
    bool use_crosshair_ = false;
    std::array<Weapon, kWeaponSlots> weapons_ = default_weapon_list();
};

// The grenade weapon: its ammunition is the number of grenades in hand.
class GrenadeWeapon : public engine::Behaviour {
public:
    // How far ahead of the thrower a grenade lands.
    static constexpr double kThrowDistance = 15;

    int ammo() const;
    // Kept as given (the game copies a stored count into it).
    void set_ammo(int rounds);
    // Throws one grenade when any is in hand (ammunition above 0) and the
    // weapon is active; returns whether it threw.
    bool throw_grenade();

private:
    int ammo_ = 0;
};

// An enemy with hit points.
class Enemy : public engine::Behaviour {
public:
    static constexpr double kFullHitPoints = 100;
    // With CombatKit::enemies_attack: one attack per interval of game time.
    static constexpr double kAttackDamage = 5;
    static constexpr double kAttackIntervalSeconds = 2;

    double hit_points() const;
    bool dead() const;
    // The kit's damage routine: returns at once when already dead (and
    // ignores hits that are not a positive number).
    void damage(double amount);
    // The enemy's own death handling has run: it lies as a corpse.
    bool corpse() const;

    void update() override;

private:
    void die();

    double hit_points_ = kFullHitPoints;
    bool corpse_ = false;
    double attack_clock_ = 0;
};

// The kit as a whole, one per launch: the hooks, and the control face
// through which tests, the scenario driver and a client play.
class CombatKit : public engine::Service {
public:
    GameHooks hooks;
    // Enemies attack the player only when allowed (off for scripted runs).
    bool enemies_attack = false;

    // The player active in the hierarchy, or nullptr.
    FirstPersonPlayer* player(engine::World& world) const;
    // That player's grenade weapon, or nullptr.
    GrenadeWeapon* grenade_weapon(engine::World& world) const;
    // Deals one lethal hit to the first living enemy active in the
    // hierarchy; false when none is left.
    bool kill_one(engine::World& world);
    // A hit on an enemy that is already dead; false when there is none.
    bool hit_dead(engine::World& world);
    // Both do nothing without a player.
    void damage_player(engine::World& world, double amount);
    void kill_player(engine::World& world);
    bool throw_grenade(engine::World& world);
    // The player walks into the nearest active trigger volume with that tag;
    // the entry arrives at the next physics step. False when there is no
    // player or no such volume.
    bool enter(engine::World& world, std::string_view tag);
    void aim_use(engine::World& world);
    void aim_weapon(engine::World& world);
    void restart(engine::World& world);
};

// Prefabs for the scenes. Objects come back unspawned when built while a
// scene is being built, as every created object does.
//
// The player object "Player": FirstPersonPlayer (weapon slots 0 to 7, slot 0
// the kit's default weapon), a child "GrenadeWeapon" with the GrenadeWeapon,
// and the kit's health and ammunition displays.
engine::GameObject& build_player(engine::World& world, engine::GameObject* parent = nullptr);
// An enemy with full hit points.
engine::GameObject& build_enemy(engine::World& world, std::string name, engine::GameObject* parent = nullptr);
GrenadeWeapon* grenade_weapon_of(engine::GameObject& player);

}  // namespace combat
