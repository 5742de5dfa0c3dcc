/*
 * Sorts what enters the trigger by tag. The vehicle tag swaps the gameplay buttons for
 * BarfillerOuter and starts a delayed sequence that ends in UI_Custom's reward panel. The two
 * pick-up tags share one routine that raises a stored count. Other tags have no effect.
 */
#include "gameplay/tankTrigger.h"

#include "gameplay/UI_Custom.h"
#include "platform/engine/world.h"
#include "progress/keys.h"

namespace commando {

void tankTrigger::on_trigger_enter(engine::GameObject& other) {
    const std::string_view tag = other.tag();
    if (tag == kVehicleTag) {
        // The volume stays: entering it again opens the reward panel again.
        engine::hide(GameplayButtons);
        engine::show(BarfillerOuter);
        start_sequence("delayLevelComplete_missions", delayLevelComplete_missions());
    } else if (tag == kHealthTag) {
        pick_up(other, keys::health);
    } else if (tag == kGrenadeTag) {
        const int grenades = pick_up(other, keys::grenades);
        // The weapon gets the new stored total, not an increment, so ammo and store agree: a
        // stored 2 becomes 3, and set_ammo receives 3.
        if (auto* weapon = wb.get()) weapon->set_ammo(grenades);
    }
}

int tankTrigger::pick_up(engine::GameObject& pickup, std::string_view key) {
    if (auto* sound = pick_sound.get()) sound->play_from_start();
    auto& store = world().store();
    const int count = store.get_int(key) + 1;
    store.set_int(key, count);
    store.save();
    world().destroy(pickup);
    return count;
}

engine::Sequence tankTrigger::delayLevelComplete_missions() {
    return UI_Custom::call_after(kRewardPanelDelay, &UI_Custom::show_rewardPanal);
}

const engine::ClassInfo& tankTrigger::reflect() {
    using T = tankTrigger;
    // Built once, on the first call; later calls return the same object, so the reference stays
    // valid.
    static const engine::ClassInfo info = engine::ClassBuilder<T>("tankTrigger")
                                              .field("BarfillerOuter", &T::BarfillerOuter)
                                              .field("GameplayButtons", &T::GameplayButtons)
                                              .field("pick_sound", &T::pick_sound)
                                              .field("wb", &T::wb)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(tankTrigger)

}  // namespace commando
