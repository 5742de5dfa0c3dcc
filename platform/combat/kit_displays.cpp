/*
 * Each frame, both displays read the player component on their parent object and compare it with
 * what they last showed. Only a change, or the first frame, reaches the text widget and then the
 * game's hook. Without such a parent, update does nothing and remembers nothing.
 */
#include "platform/combat/kit_displays.h"

#include <cmath>

#include "platform/combat/combat_kit.h"
#include "platform/combat/hooks_call.h"
#include "platform/engine/widgets.h"

namespace combat {

namespace {

FirstPersonPlayer* owning_player(const engine::Behaviour& display) {
    engine::GameObject* parent = display.game_object().parent();
    return parent ? parent->get_component<FirstPersonPlayer>() : nullptr;
}

std::string ammo_display_text(const FirstPersonPlayer& player) {
    const Weapon& weapon = player.weapon(player.current_weapon_slot());
    switch (weapon.shown) {
        case AmmoShown::MagazineAndReserve:
            return std::to_string(weapon.magazine) + " / " + std::to_string(weapon.reserve);
        case AmmoShown::GrenadesInHand: {
            const GrenadeWeapon* grenades = grenade_weapon_of(player.game_object());
            return std::to_string(grenades ? grenades->ammo() : 0);
        }
        case AmmoShown::Magazine:
            break;
    }
    return std::to_string(weapon.magazine);
}

// Without a Text widget this does nothing, yet the callers still run the hook.
void show_text(engine::Behaviour& display, const std::string& text) {
    if (auto* widget = display.game_object().get_component<engine::Text>()) widget->text = text;
}

}  // namespace

// Fractions are dropped, so 99.9 gives "99"; exactly 0 gives "0", without the prefix.
std::string health_display_text(double hit_points) {
    if (hit_points < 0) return "Health : 0";
    return std::to_string(static_cast<long long>(std::trunc(hit_points)));
}

void HealthDisplay::update() {
    const FirstPersonPlayer* player = owning_player(*this);
    if (!player) return;
    const double value = player->hit_points();
    // The raw value is compared, not the text: a drop from 99.9 to 99.2 sends "99" again.
    if (shown_ && value == shown_value_) return;
    shown_ = true;
    shown_value_ = value;
    const std::string text = health_display_text(value);
    show_text(*this, text);
    call_hook(world(), &GameHooks::health_text, text);
}

void AmmoDisplay::update() {
    const FirstPersonPlayer* player = owning_player(*this);
    if (!player) return;
    const int slot = player->current_weapon_slot();
    std::string text = ammo_display_text(*player);
    // The slot is compared too, so switching between weapons with identical counts still notifies
    // the game.
    if (shown_ && slot == shown_slot_ && text == shown_text_) return;
    shown_ = true;
    shown_slot_ = slot;
    shown_text_ = std::move(text);
    // The local text has been moved from, so only the stored copy is used from here.
    show_text(*this, shown_text_);
    call_hook(world(), &GameHooks::ammo_text, shown_text_);
}

}  // namespace combat
