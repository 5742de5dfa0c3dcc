#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/combat/battlefield.h"
#include "platform/combat/difficulty.h"
#include "platform/combat/enemy_buckets.h"
#include "platform/combat/level_geometry.h"
#include "platform/combat/weapon.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace engine {
class TriggerVolume;
}

// The first-person combat kit: the player's body and weapons, grenades,
// enemies and their AI, damage, pick-ups, its own displays, the fade
// template and the built-in player. It knows nothing of the game: it
// reaches the game only through the hooks that the scene wires.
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
    // The heal action was pressed: the game spends a health kit, if it has
    // one, and heals the player through heal().
    std::function<void()> use_health_kit;
    // How many health kits the game holds (the built-in player heals only
    // when there is one).
    std::function<int()> health_kits;
    // Whether the level is being played: false while a pause, a dialog or
    // a result screen holds the player. The hands (keys, pointer, pad,
    // touch, the built-in player, the driver's playing words) act only
    // while it is true. Empty: always in play.
    std::function<bool()> level_in_play;
};

class GrenadeWeapon;
class Enemy;

// The player: a first-person body with hit points, eight weapon slots and a
// crosshair, driven by the input actions (actions.h). Lives on the player
// object of the gameplay scene; its position is the feet.
class FirstPersonPlayer : public engine::Behaviour {
public:
    static constexpr int kWeaponSlots = 8;
    static constexpr int kDefaultWeaponSlot = 0;
    // The slot of the grenade weapon in the list (its counts live on the
    // GrenadeWeapon itself).
    static constexpr int kGrenadeSlot = 1;
    // The slots of guns 1 to 6.
    static constexpr std::array<int, 6> kGunSlots = {2, 6, 5, 4, 7, 3};

    // A heal never takes the player above the starting hit points;
    // set_hit_points (the health-got panel's reset) never above the maximum.
    static constexpr double kStartHitPoints = 100;
    static constexpr double kMaxHitPoints = 200;

    // Fades the player starts: colour black; lengths in game seconds.
    static constexpr double kOpeningFadeSeconds = 2;
    static constexpr double kRestartFadeSeconds = 2;
    static constexpr double kDeathFadeSeconds = 4;

    // The body.
    static constexpr double kWalkSpeed = 3.5;   // metres per second
    static constexpr double kRunSpeed = 6.5;
    static constexpr double kMaxPitch = 1.4;    // radians, up or down
    // A game time before any game: "never happened".
    static constexpr double kNever = -1e9;

    // The slot of gun 1 to 6; -1 for any other number.
    static int gun_slot(int gun);

    double hit_points() const;
    void heal(double amount);              // an ordinary heal
    void set_hit_points(double value);
    void damage(double amount);            // runs the death routine below 1
    // The same, from a shooter standing at `from` (the damage-direction arc).
    void damage(double amount, const engine::Vec3& from);
    bool dead() const;

    int current_weapon_slot() const;
    void select_weapon_slot(int slot);
    // The slot of the gun chosen in the menu (the sidearm's without one).
    int gun_slot() const { return gun_slot_; }
    // From the chosen gun to the sidearm, or back to the gun while it has
    // rounds; a reload under way stops.
    void switch_weapon();
    // The weapon in a slot (0 to kWeaponSlots - 1; others read as slot 0).
    const Weapon& weapon(int slot) const;
    const Weapon& current_weapon() const { return weapon(current_slot_); }

    // Crosshair: true while on the pick-up/use crosshair.
    bool use_crosshair() const;
    void set_use_crosshair(bool use);

    // The kit's restart command: time scale 1, then the restart fade.
    void restart();

    // ---- the body -----------------------------------------------------------------
    engine::Vec3 feet() const;
    engine::Vec3 eye() const;
    // Yaw 0 looks along +z, positive turns toward +x; pitch up positive.
    double yaw() const;
    double pitch() const { return pitch_; }
    void set_look(double yaw, double pitch);
    // Turns at once to face a point.
    void look_at(const engine::Vec3& point);
    // Unit vector of the aim.
    engine::Vec3 aim_direction() const;
    // Metres per second over the last frame (0 standing).
    double speed() const { return speed_; }
    bool moving() const { return speed_ > 0.1; }

    // ---- weapons ------------------------------------------------------------------
    // Trigger pulls that fire at the weapon's rate over the coming frames.
    void pull_trigger(int pulls);
    int pending_pulls() const { return pending_pulls_; }
    // Starts a reload when the magazine is not full and rounds are left.
    void reload();
    bool reloading() const { return reload_left_ > 0; }
    // How far the reload in progress has come: 0 at its start, 1 done; 0
    // when none is in progress.
    double reload_progress() const;
    // Trigger pulls that met an empty magazine (each clicks).
    std::uint64_t dry_fires() const { return dry_fires_; }
    std::uint64_t shots_fired() const { return shots_fired_; }
    std::uint64_t hits_landed() const { return hits_landed_; }
    // Game time of the player's last blow that hit an enemy, and of the last
    // that killed one (far in the past before the first).
    double last_hit_time() const { return last_hit_time_; }
    double last_kill_time() const { return last_kill_time_; }
    // Blows (shots and blasts) that landed on a living enemy: each shows a hit marker.
    std::uint64_t marked_hits() const { return marked_hits_; }
    // Deals the player's blow to an enemy, a shot's or a grenade's: a blow
    // to a living enemy is marked as a hit, and as a kill when it fells it.
    void strike(Enemy& enemy, double amount);
    double recoil() const { return recoil_; }
    double hurt() const { return hurt_; }
    // Where the last hit on the player came from; none for a hit without a
    // shooter (a blast, a scripted hit).
    const std::optional<engine::Vec3>& hurt_from() const { return hurt_from_; }

    // ---- walking to a place (the driver's walk-to) --------------------------------
    // Walks along the ground toward a point, stopping within `stop_within`
    // metres of it or where no way is left; false when no way leads there.
    bool walk_to(const engine::Vec3& target, double stop_within);
    bool walking_to() const { return !route_.empty(); }
    void stop_walking() { route_.clear(); }

    // The player's first frame: weapon set-up, then the opening fade.
    void start() override;
    void update() override;
    void on_enable() override;
    void on_disable() override;

private:
    void select_starting_weapon();
    void run_death_routine();
    // A fresh, spawned copy of the fade template; nullptr without one.
    engine::GameObject* fresh_fade_copy();
    void show_crosshair();

    void read_look();
    void read_presses();
    void move(double dt);
    void follow_route(double& forward);
    void work_weapon(double dt);
    void fire_once();
    void finish_reload();
    Weapon& held();
    bool pressed(std::string_view action) const;

    double hit_points_ = kStartHitPoints;
    int current_slot_ = kDefaultWeaponSlot;
    int gun_slot_ = kDefaultWeaponSlot;
    bool use_crosshair_ = false;
    std::array<Weapon, kWeaponSlots> weapons_ = default_weapon_list();

    double pitch_ = 0;
    double speed_ = 0;
    int pending_pulls_ = 0;
    double cooldown_ = 0;
    bool trigger_pulled_ = false;  // at the end of the last frame
    double reload_left_ = 0;
    double reload_length_ = 0;
    double recoil_ = 0;
    double hurt_ = 0;
    std::optional<engine::Vec3> hurt_from_;
    std::uint64_t shots_fired_ = 0;
    std::uint64_t hits_landed_ = 0;
    std::uint64_t dry_fires_ = 0;
    std::uint64_t marked_hits_ = 0;
    double last_hit_time_ = kNever, last_kill_time_ = kNever;
    std::vector<engine::Vec3> route_;
    double route_stop_ = 0;
    engine::Vec3 route_target_;
};

// The grenade weapon: its ammunition is the number of grenades in hand.
class GrenadeWeapon : public engine::Behaviour {
public:
    // A throw aimed at the ground or a box within the longest throw is a
    // lob that lands where the aim meets it; any other leaves the hand at
    // full speed, this far above the aim.
    static constexpr double kThrowSpeed = 15;
    static constexpr double kThrowLift = 0.35;  // radians
    static constexpr double kLongestThrow = 25;  // metres along the aim
    // Boxes nearer than this along the aim are thrown over.
    static constexpr double kThrowsOver = 2.5;

    int ammo() const;
    // Kept as given (the game copies a stored count into it).
    void set_ammo(int rounds);
    // Throws one grenade toward the holder's aim when any is in hand
    // (ammunition above 0) and the weapon is active; returns whether it threw.
    bool throw_grenade();
    // Where a lob aimed from `eye` along the unit vector `aim` comes down:
    // where the aim meets the ground or a box within the longest throw;
    // nullopt when it meets neither (a throw at full speed then).
    static std::optional<engine::Vec3> landing_point(const Battlefield* field, const engine::Vec3& eye,
                                                     const engine::Vec3& aim);
    // How fast a grenade leaves the hand of a thrower with this eye, yaw
    // and pitch, as throw_grenade() throws it.
    static engine::Vec3 throw_velocity(const Battlefield* field, const engine::Vec3& eye, double yaw, double pitch);
    // Whether a grenade thrown from `from` at `velocity` flies clear of
    // every box until it comes down at `to`'s distance.
    static bool flies_clear(const Battlefield& field, const engine::Vec3& from, const engine::Vec3& velocity,
                            const engine::Vec3& to);

private:
    int ammo_ = 0;
};

// An enemy: hit points, a body and a mind. The mind is a set of states,
// each a timed sequence (on guard, alerted, moving to a firing position,
// fighting); it acts only while the kit's combat is live and the enemy is
// active in the hierarchy.
class Enemy : public engine::Behaviour {
public:
    static constexpr double kFullHitPoints = 100;
    enum class State { Guard, Alerted, Moving, Fighting, Dead };

    double hit_points() const;
    bool dead() const;
    // The kit's damage routine: returns at once when already dead (and
    // ignores hits that are not a positive number).
    void damage(double amount);
    // The enemy's own death handling has run: it lies as a corpse.
    bool corpse() const;

    // Hunters know where the player is from the start (survival's waves).
    bool hunts = false;
    // The mission level (1 to 14) whose enemies' aim it has; 0: that of
    // the level it fights on.
    int aim_level = 0;

    State state() const { return state_; }
    // Knows of the player: alerted, moving to a firing position or fighting.
    bool aware() const { return state_ != State::Guard && state_ != State::Dead; }
    engine::Vec3 feet() const;
    engine::Vec3 eye() const;
    double yaw() const { return yaw_; }
    double state_seconds() const;
    bool muzzle_flash() const;
    std::uint64_t shots_fired() const { return shots_fired_; }
    bool recently_hit() const;
    // Game seconds since the last hit that landed on it, killing one included
    // (very many before the first).
    double seconds_since_hit() const;
    // Where it stands guard (where the level put it).
    engine::Vec3 post() const { return post_; }

    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    void die();
    void enter(State state, engine::Sequence sequence);

    engine::Sequence OnGuard();
    engine::Sequence Alerted(double reaction_seconds);
    engine::Sequence MovingTo(std::vector<engine::Vec3> path);
    engine::Sequence Fighting();

    // Senses and body, shared by the states.
    FirstPersonPlayer* target() const;
    bool sees(const FirstPersonPlayer& player) const;
    bool heard_noise();
    bool hears_steps(const FirstPersonPlayer& player) const;
    void alert();
    bool step_along(std::vector<engine::Vec3>& path, double speed, double dt);
    void face(const engine::Vec3& point);
    void shoot_at(FirstPersonPlayer& player);
    std::vector<engine::Vec3> path_to_firing_position(const FirstPersonPlayer& player);
    double hit_chance(const FirstPersonPlayer& player) const;
    // The player cannot act, so it neither fires nor closes in.
    bool holds_fire() const;

    double hit_points_ = kFullHitPoints;
    bool corpse_ = false;
    State state_ = State::Guard;
    double state_since_ = 0;
    double yaw_ = 0;
    engine::Vec3 post_;
    double flash_until_ = -1;
    double hit_at_ = -1e9;     // the last hit that left it standing (the flinch)
    double struck_at_ = -1e9;  // the last hit of any kind (the flash)
    std::uint64_t shots_fired_ = 0;
    int shots_on_sight_ = 0;  // since it last caught sight of the player
    std::uint64_t noise_seen_ = 0;
    std::unique_ptr<NavGrid::SharedWay> last_way_;  // its last way toward the player, once it has one
};

// A sound that guards may hear: a shot or an explosion.
struct Noise {
    engine::Vec3 at;
    double reach = 0;
    std::uint64_t serial = 0;
};

// An explosion, remembered for a moment so that a renderer can draw it.
struct Explosion {
    engine::Vec3 at;
    double radius = 0;
    double time = 0;  // game time it went off
};

class ThrownGrenade;
class AutoPlayer;

// When the enemies begin to fight back, as the launch decides.
enum class CombatStart {
    AtOnce,      // a person plays: from the launch on
    WhenPlayed,  // once the level is played for real: by the player's hands or the built-in player
};

// The kit as a whole, one per launch: the hooks, the fight's shared state,
// and the control face through which tests, the scenario driver and a
// client play.
class CombatKit : public engine::Service {
public:
    // A scripted run (hits dealt outright, waits of many seconds) starts when
    // played, the default, so that its enemies stand guard and never shoot
    // the player until something plays the level for real.
    explicit CombatKit(CombatStart start = CombatStart::WhenPlayed) : live_combat_(start == CombatStart::AtOnce) {}

    GameHooks hooks;
    // Enemies fight only in live combat.
    bool live_combat() const { return live_combat_; }
    // How hard the enemies fight; the launch sets it from the player's
    // settings as a level starts.
    Difficulty difficulty = Difficulty::Normal;

    // The player active in the hierarchy, or nullptr.
    FirstPersonPlayer* player(engine::World& world) const;
    // The same player, for a caller that plays the level for real with it
    // (a client's hands, the driver's playing words): the fight is live
    // from then on.
    FirstPersonPlayer* play(engine::World& world);
    // That player's grenade weapon, or nullptr.
    GrenadeWeapon* grenade_weapon(engine::World& world) const;
    // Both do nothing without a player.
    void damage_player(engine::World& world, double amount);
    void kill_player(engine::World& world);
    bool throw_grenade(engine::World& world);
    void aim_use(engine::World& world);
    void aim_weapon(engine::World& world);
    void restart(engine::World& world);
    // Hands the player to the built-in player, or takes it back; false
    // without a player.
    bool set_autoplay(engine::World& world, bool on);
    bool autoplay(engine::World& world) const;
    // The game's answer to level_in_play (true without the hook).
    bool in_play() const { return !hooks.level_in_play || hooks.level_in_play(); }
    // The player cannot act: no living player, or the level is not in play
    // (a briefing, a pause, a result screen, the loading cover). Nobody
    // fights a player who cannot fight back: enemies keep their posts and
    // turn, but neither fire nor close in.
    bool player_held(engine::World& world) const;

    // ---- the fight's shared state ---------------------------------------------------
    // The ground of the active level (open ground when it has no map).
    const Battlefield& battlefield(engine::World& world);
    // Living and dead enemies active in the hierarchy, in the order they
    // became active.
    const std::vector<Enemy*>& active_enemies() const { return enemies_; }
    // The active enemies that may stand within `reach` of `at` along both
    // ground axes, given that none has moved more than `slack` metres so
    // far this frame; callers test the present places themselves.
    const std::vector<Enemy*>& enemies_near(engine::World& world, const engine::Vec3& at, double reach, double slack) {
        return enemy_buckets_.near(enemies_, world.frame_count(), at, reach + slack);
    }
    int living_enemies() const;
    void make_noise(const engine::Vec3& at, double reach);
    const std::vector<Noise>& noises() const { return noises_; }
    void add_explosion(const Explosion& e) { explosions_.push_back(e); }
    const std::vector<Explosion>& explosions(double now);
    std::uint64_t explosions_total() const { return explosions_total_; }
    void count_explosion() { ++explosions_total_; }
    std::uint64_t pickups_total() const { return pickups_total_; }
    void count_pickup() { ++pickups_total_; }
    const std::vector<ThrownGrenade*>& grenades() const { return grenades_; }

    // Registration by the kit's own behaviours as they come and go.
    void add(FirstPersonPlayer& p) { player_ = engine::Ref<FirstPersonPlayer>(&p); }
    void remove(FirstPersonPlayer& p);
    void add(Enemy& e) {
        enemies_.push_back(&e);
        enemy_buckets_.invalidate();
    }
    void remove(Enemy& e);
    void add(ThrownGrenade& g) { grenades_.push_back(&g); }
    void remove(ThrownGrenade& g);

    // The trigger volumes the player's body has overlapped (to enter each
    // only once per visit); the player refreshes it every frame.
    void touch_volumes(engine::World& world, FirstPersonPlayer& player);

    // Every trigger volume of the scene, in scene order, as found at its
    // load (the scenes make them only then); a destroyed one's handles read
    // empty.
    struct Volume {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::TriggerVolume> trigger;
    };
    const std::vector<Volume>& volumes(engine::World& world);

private:
    bool live_combat_;
    engine::Ref<FirstPersonPlayer> player_;
    std::vector<Enemy*> enemies_;
    EnemyBuckets enemy_buckets_;
    std::vector<ThrownGrenade*> grenades_;
    std::vector<Noise> noises_;
    std::uint64_t noise_serial_ = 0;
    std::vector<Explosion> explosions_;
    std::uint64_t explosions_total_ = 0;
    std::uint64_t pickups_total_ = 0;

    std::unique_ptr<Battlefield> field_;
    engine::Ref<LevelGeometry> field_source_;  // where the field's map came from
    std::uint64_t field_scene_ = ~std::uint64_t{0};
    std::uint64_t field_checked_frame_ = ~std::uint64_t{0};

    std::vector<Volume> volumes_;
    std::uint64_t volumes_scene_ = ~std::uint64_t{0};
    std::vector<engine::Ref<engine::GameObject>> inside_;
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
// An enemy that hunts the player from the moment it appears.
engine::GameObject& build_hunting_enemy(engine::World& world, std::string name);
GrenadeWeapon* grenade_weapon_of(engine::GameObject& player);

// A uniform draw in [low, high) from the world's seeded generator.
double random_between(engine::World& world, double low, double high);

}  // namespace combat
