/*
 * Holds the state the fight shares and passes control calls on to whichever player is active.
 * Players, enemies and grenades register and leave through add and remove, and the lists hold
 * plain pointers, so each must be removed before it is destroyed. The battlefield and the trigger
 * volumes are found by searching the scene and cached, with the count of scene loads telling when
 * a cache is stale. Control calls look the player up afresh each time and do nothing when there is
 * none.
 */
#include "platform/combat/combat_kit.h"

#include <algorithm>
#include <limits>

#include "platform/combat/auto_player.h"
#include "platform/combat/geometry.h"
#include "platform/combat/thrown_grenade.h"
#include "platform/engine/widgets.h"

namespace combat {

namespace {

// A hit that leaves nothing: the whole remaining count and one more.
double lethal_damage(double hit_points) { return std::max(hit_points, 0.0) + 1; }

// How long an explosion can still be seen.
constexpr double kExplosionSeconds = 1.0;
constexpr std::size_t kNoisesKept = 32;

// With no map found, how many frames pass before looking for one again.
constexpr std::uint64_t kFieldRecheckFrames = 30;

template <class T>
void erase_one(std::vector<T*>& list, T* item) {
    // Erasing keeps the order of the rest, which active_enemies promises; an item not in the list
    // is ignored.
    if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
}

}  // namespace

double random_between(engine::World& world, double low, double high) {
    constexpr int kSteps = 1 << 24;
    // Scales one of 2^24 even steps: between 2 and 4, a draw of 1 << 23 gives 3.
    return low + (high - low) * world.random_int(0, kSteps) / static_cast<double>(kSteps);
}

// ---- registration ---------------------------------------------------------------------

FirstPersonPlayer* CombatKit::player(engine::World& world) const {
    // The registered player may be gone or inactive; only then is the scene searched.
    if (FirstPersonPlayer* p = player_.get(); p && p->game_object().active_in_hierarchy()) return p;
    for (FirstPersonPlayer* p : world.find_components<FirstPersonPlayer>())
        if (p->game_object().active_in_hierarchy()) return p;
    return nullptr;
}

FirstPersonPlayer* CombatKit::play(engine::World& world) {
    FirstPersonPlayer* p = player(world);
    if (p) live_combat_ = true;
    return p;
}

void CombatKit::remove(FirstPersonPlayer& p) {
    if (player_.get() == &p) player_.reset();
}

void CombatKit::remove(Enemy& e) {
    erase_one(enemies_, &e);
    // Enemy buckets are filled from enemies_, so they must be dropped whenever that list changes,
    // or enemies_near could hand out the removed enemy.
    enemy_buckets_.invalidate();
}

void CombatKit::remove(ThrownGrenade& g) { erase_one(grenades_, &g); }

int CombatKit::living_enemies() const {
    return static_cast<int>(std::count_if(enemies_.begin(), enemies_.end(), [](const Enemy* e) { return !e->dead(); }));
}

void CombatKit::make_noise(const engine::Vec3& at, double reach) {
    // Guards remember the last serial they heard, so a short list suffices.
    noises_.push_back({at, reach, ++noise_serial_});
    if (noises_.size() > kNoisesKept) noises_.erase(noises_.begin());
}

const std::vector<Explosion>& CombatKit::explosions(double now) {
    // Old explosions are dropped only here, as they are read. The result refers to the live list,
    // so adding an explosion can invalidate iterators into it.
    std::erase_if(explosions_, [now](const Explosion& e) { return now - e.time > kExplosionSeconds; });
    return explosions_;
}

// ---- the ground ---------------------------------------------------------------------------

const Battlefield& CombatKit::battlefield(engine::World& world) {
    // The cached field holds while its source lives, is enabled and still has the same map, within
    // the same scene load.
    const LevelGeometry* source = field_source_.get();
    const bool still_there = source && source->is_active_and_enabled() && field_ &&
                             field_->map_pointer() == source->map && field_scene_ == world.scene_loads();
    if (still_there) return *field_;
    // No source means the last search ended in open ground. That answer is kept for a while to
    // spare a scene search every frame: after a search in frame 100, the next comes in frame 130.
    const bool looked_lately = field_ && !source && field_scene_ == world.scene_loads() &&
                               world.frame_count() - field_checked_frame_ < kFieldRecheckFrames;
    if (looked_lately) return *field_;
    field_checked_frame_ = world.frame_count();
    field_scene_ = world.scene_loads();
    // Cleared before the search, so that finding nothing leaves an empty source, the mark of open
    // ground for the test above.
    field_source_.reset();
    for (LevelGeometry* geometry : world.find_components<LevelGeometry>())
        if (geometry->is_active_and_enabled() && geometry->map) {
            // This destroys the previous Battlefield, so callers must not keep the returned
            // reference across a later call.
            field_ = std::make_unique<Battlefield>(geometry->map, geometry->level_number());
            field_source_ = engine::Ref<LevelGeometry>(geometry);
            return *field_;
        }
    field_ = std::make_unique<Battlefield>();
    return *field_;
}

// ---- trigger volumes ------------------------------------------------------------------------

const std::vector<CombatKit::Volume>& CombatKit::volumes(engine::World& world) {
    if (volumes_scene_ != world.scene_loads()) {
        volumes_scene_ = world.scene_loads();
        volumes_.clear();
        // Visits belong to the old scene's volumes, so they are forgotten together with them.
        inside_.clear();
        for (engine::TriggerVolume* v : world.find_components<engine::TriggerVolume>())
            volumes_.push_back({engine::Ref<engine::GameObject>(&v->game_object()), engine::Ref<engine::TriggerVolume>(v)});
    }
    return volumes_;
}

void CombatKit::touch_volumes(engine::World& world, FirstPersonPlayer& p) {
    // Called for its refresh: after a scene load both volumes_ and inside_ must be renewed before
    // they are read.
    volumes(world);
    std::erase_if(inside_, [](const engine::Ref<engine::GameObject>& r) { return r.empty(); });
    const engine::Vec3 at = p.feet();
    for (const auto& [ref, trigger_ref] : volumes_) {
        engine::GameObject* volume = ref.get();
        if (!volume) continue;
        // The volume's trigger as found at the scene load, while it lasts.
        const engine::TriggerVolume* trigger = trigger_ref.get();
        if (!trigger) trigger = volume->get_component<engine::TriggerVolume>();
        const bool active = volume->active_in_hierarchy() && trigger;
        // The body counts as a circle too: a trigger of radius 1 is met within 1.4 m on the
        // ground. Height plays no part.
        const double reach = (trigger ? trigger->radius : 0) + kBodyRadius;
        const double dx = volume->position.x - at.x, dz = volume->position.z - at.z;
        // An inactive volume counts as left, so one that is switched on again around a standing
        // player is entered anew.
        const bool overlaps = active && dx * dx + dz * dz <= reach * reach;
        const auto was = std::find_if(inside_.begin(), inside_.end(),
                                      [volume](const engine::Ref<engine::GameObject>& r) { return r.get() == volume; });
        // Only the change from outside to inside enters the trigger; staying within does nothing
        // until the volume has been left.
        if (overlaps && was == inside_.end()) {
            inside_.emplace_back(volume);
            world.enter_trigger(p.game_object(), *volume);
            ++pickups_total_;
        } else if (!overlaps && was != inside_.end()) {
            inside_.erase(was);
        }
    }
}

// ---- control face ---------------------------------------------------------------------------

GrenadeWeapon* CombatKit::grenade_weapon(engine::World& world) const {
    FirstPersonPlayer* p = player(world);
    return p ? grenade_weapon_of(p->game_object()) : nullptr;
}

void CombatKit::damage_player(engine::World& world, double amount) {
    if (FirstPersonPlayer* p = player(world)) p->damage(amount);
}

void CombatKit::kill_player(engine::World& world) {
    // At 100 hit points this asks for 101; at 0 or below it still asks for 1, so the amount stays
    // positive.
    if (FirstPersonPlayer* p = player(world)) p->damage(lethal_damage(p->hit_points()));
}

bool CombatKit::throw_grenade(engine::World& world) {
    GrenadeWeapon* weapon = grenade_weapon(world);
    return weapon && weapon->throw_grenade();
}

void CombatKit::aim_use(engine::World& world) {
    if (FirstPersonPlayer* p = player(world)) p->set_use_crosshair(true);
}

void CombatKit::aim_weapon(engine::World& world) {
    if (FirstPersonPlayer* p = player(world)) p->set_use_crosshair(false);
}

void CombatKit::restart(engine::World& world) {
    if (FirstPersonPlayer* p = player(world)) p->restart();
}

bool CombatKit::set_autoplay(engine::World& world, bool on) {
    FirstPersonPlayer* p = player(world);
    if (!p) return false;
    AutoPlayer* bot = p->game_object().get_component<AutoPlayer>();
    if (on) {
        // Switching the built-in player off later does not end live combat.
        live_combat_ = true;  // the built-in player plays for real
        if (!bot) bot = &p->game_object().add_component<AutoPlayer>();
        bot->set_enabled(true);
    } else if (bot) {
        // The component stays on the player, disabled, and is reused the next time.
        bot->set_enabled(false);
    }
    return true;
}

bool CombatKit::player_held(engine::World& world) const {
    const FirstPersonPlayer* p = player(world);
    // The hook is asked only when there is a living player.
    return !p || p->dead() || !in_play();
}

bool CombatKit::autoplay(engine::World& world) const {
    FirstPersonPlayer* p = player(world);
    const AutoPlayer* bot = p ? p->game_object().get_component<AutoPlayer>() : nullptr;
    // Having the component is not enough, since set_autoplay leaves a disabled one behind.
    return bot && bot->is_active_and_enabled();
}

}  // namespace combat
