/*
 * Keeps a player's hit points, decides which weapon slot is in hand, shows one of two crosshairs
 * and asks the game for fades. Damage is what leads to death: the hit that crosses the line runs
 * the death routine. The starting choice records the gun's slot, and switching later toggles
 * between that slot and the default one. Sounds and crosshairs are found by name among the
 * object's children, while the rest of the game is reached through hooks that may be absent.
 */
#include <algorithm>
#include <cmath>

#include "platform/combat/combat_kit.h"
#include "platform/combat/hooks_call.h"
#include "platform/engine/widgets.h"

namespace combat {

// Gun numbers count from 1, so gun 1 reads entry 0 of the table. Zero, a negative number or one
// past the end gives -1, which callers must check before indexing.
int FirstPersonPlayer::gun_slot(int gun) {
    if (gun < 1 || gun > static_cast<int>(kGunSlots.size())) return -1;
    return kGunSlots[static_cast<std::size_t>(gun - 1)];
}

// ---- hit points -----------------------------------------------------------------

double FirstPersonPlayer::hit_points() const { return hit_points_; }

// The line is 1, not 0: a player left with 0.5 hit points is dead.
bool FirstPersonPlayer::dead() const { return hit_points_ < 1; }

void FirstPersonPlayer::heal(double amount) {
    // A dead body does not heal; a heal stops at the starting hit points,
    // and takes nothing from a body set above them.
    if (!std::isfinite(amount) || amount <= 0 || dead()) return;
    hit_points_ = std::max(hit_points_, std::min(hit_points_ + amount, kStartHitPoints));
}

// Caps the value above but not below, and never runs the death routine, even when the new value is
// under 1.
void FirstPersonPlayer::set_hit_points(double value) {
    if (std::isfinite(value)) hit_points_ = std::min(value, kMaxHitPoints);
}

void FirstPersonPlayer::damage(double amount) {
    if (!std::isfinite(amount) || amount <= 0) return;
    // Only the hit that takes a living player below 1 runs the death
    // routine; later hits on the body only lower the number.
    const bool was_alive = !dead();
    hit_points_ -= amount;
    hurt_ = 1;
    // This overload knows no source, so a direction kept from an earlier hit must not be shown for
    // this one.
    hurt_from_.reset();
    if (was_alive && dead()) run_death_routine();
}

// The source is stored after the call because the plain overload clears it. The repeated test
// leaves the old source alone when the hit was ignored.
void FirstPersonPlayer::damage(double amount, const engine::Vec3& from) {
    damage(amount);
    if (std::isfinite(amount) && amount > 0) hurt_from_ = from;
}

void FirstPersonPlayer::run_death_routine() {
    engine::World& w = world();
    for (engine::GameObject* child : game_object().children())
        if (child->name() == "DeathSound")
            if (auto* sound = child->get_component<engine::AudioSource>()) sound->play_from_start();
    call_hook(w, &GameHooks::player_dead);
    // Without a fade object the hooks for death and buttons still run; only the fade is skipped.
    engine::GameObject* copy = fresh_fade_copy();
    call_hook(w, &GameHooks::hide_gameplay_buttons);
    if (copy) call_hook(w, &GameHooks::fade_test, *copy, engine::kBlack, static_cast<float>(kDeathFadeSeconds), false);
}

// ---- weapons ----------------------------------------------------------------------

int FirstPersonPlayer::current_weapon_slot() const { return current_slot_; }

void FirstPersonPlayer::select_weapon_slot(int slot) {
    if (slot < 0 || slot >= kWeaponSlots) return;
    current_slot_ = slot;
}

void FirstPersonPlayer::switch_weapon() {
    // A gun slot equal to the default means there is no second weapon to switch to.
    if (dead() || gun_slot_ == kDefaultWeaponSlot) return;
    const Weapon& gun = weapons_[static_cast<std::size_t>(gun_slot_)];
    if (current_slot_ == gun_slot_) select_weapon_slot(kDefaultWeaponSlot);
    else if (gun.magazine + gun.reserve > 0) select_weapon_slot(gun_slot_);
    else return;
    // Reached only when the slot changed: a refused switch leaves a running reload alone.
    reload_left_ = 0;
}

const Weapon& FirstPersonPlayer::weapon(int slot) const {
    // An unknown slot reads as the default weapon, so the returned reference is always to a real
    // element.
    if (slot < 0 || slot >= kWeaponSlots) slot = kDefaultWeaponSlot;
    return weapons_[static_cast<std::size_t>(slot)];
}

void FirstPersonPlayer::select_starting_weapon() {
    // Selected first, so that every early return below leaves the default weapon in hand.
    select_weapon_slot(kDefaultWeaponSlot);
    const GameHooks* hooks = hooks_of(world());
    if (!hooks || !hooks->selected_gun) return;
    const int gun = hooks->selected_gun();
    const int slot = gun_slot(gun);
    if (slot < 0 || !hooks->gun_owned || !hooks->gun_owned(gun)) return;
    select_weapon_slot(slot);
    gun_slot_ = slot;
}

// ---- crosshair ----------------------------------------------------------------------

bool FirstPersonPlayer::use_crosshair() const { return use_crosshair_; }

void FirstPersonPlayer::set_use_crosshair(bool use) {
    // Setting the same value again must not repeat the hint hooks.
    if (use == use_crosshair_) return;
    use_crosshair_ = use;
    show_crosshair();
    call_hook(world(), use ? &GameHooks::show_hint_text : &GameHooks::hide_hint_text);
}

void FirstPersonPlayer::show_crosshair() {
    for (engine::GameObject* child : game_object().children()) {
        if (child->name() == "Crosshair") child->set_active(!use_crosshair_);
        if (child->name() == "UseCrosshair") child->set_active(use_crosshair_);
    }
}

// ---- first frame, restart, fades ---------------------------------------------------------

void FirstPersonPlayer::start() {
    select_starting_weapon();
    if (engine::GameObject* copy = fresh_fade_copy())
        call_hook(world(), &GameHooks::fade_and_load_level, *copy, engine::kBlack,
                  static_cast<float>(kOpeningFadeSeconds), true);
}

void FirstPersonPlayer::restart() {
    // Normal time comes back before the fade is requested, so a changed time scale does not carry
    // into it.
    world().set_time_scale(1);
    if (engine::GameObject* copy = fresh_fade_copy())
        call_hook(world(), &GameHooks::fade_and_load_level, *copy, engine::kBlack,
                  static_cast<float>(kRestartFadeSeconds), false);
}

// Makes a new object on each call; nullptr, when there is no kit or no fade builder, tells the
// caller to skip its fade.
engine::GameObject* FirstPersonPlayer::fresh_fade_copy() {
    const GameHooks* hooks = hooks_of(world());
    if (!hooks || !hooks->make_fade) return nullptr;
    return &world().instantiate(hooks->make_fade, engine::Vec3{}, engine::Quat{});
}

}  // namespace combat
