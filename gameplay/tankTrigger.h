#pragma once

#include <string_view>

#include "platform/combat/combat_kit.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"

namespace commando {

// On the player object: reacts to the trigger volumes the player walks
// into, told apart by their tag: the vehicle trigger that ends a vehicle
// level, and the health and grenade pick-ups.
class tankTrigger : public engine::Behaviour {
public:
    static constexpr std::string_view kVehicleTag = "tank";
    static constexpr std::string_view kHealthTag = "healthing";
    static constexpr std::string_view kGrenadeTag = "grenading";
    static constexpr double kRewardPanelDelay = 5.0;

    engine::ObjectRef BarfillerOuter;
    engine::ObjectRef GameplayButtons;
    engine::Ref<engine::AudioSource> pick_sound;
    engine::Ref<combat::GrenadeWeapon> wb;

    void on_trigger_enter(engine::GameObject& other) override;

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    engine::Sequence delayLevelComplete_missions();
    // Adds one to the stored count, flushes, then removes the pick-up;
    // returns the new count.
    int pick_up(engine::GameObject& pickup, std::string_view key);
};

}  // namespace commando
