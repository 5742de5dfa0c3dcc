/*
 * Turns the quality setting into text, supplies the starting key bindings, and gives readers one
 * way to reach the settings whether or not a service holds them.
 */
#include "platform/services/player_settings.h"

#include "platform/combat/actions.h"

namespace services {

std::string_view quality_name(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low: return "low";
        case RenderQuality::High: return "high";
        // Auto leaves the switch for the final return, which also names a value outside the enum.
        case RenderQuality::Auto: break;
    }
    return "auto";
}

std::vector<std::pair<std::string, std::string>> PlayerSettings::default_key_bindings() {
    namespace a = combat::actions;
    return {{std::string(a::kForward), "W"},    {std::string(a::kBack), "S"},      {std::string(a::kLeft), "A"},
            {std::string(a::kRight), "D"},      {std::string(a::kRun), "Left Shift"}, {std::string(a::kFire), "Space"},
            {std::string(a::kReload), "R"},     {std::string(a::kGrenade), "G"},   {std::string(a::kHeal), "H"},
            {std::string(a::kSwitchWeapon), "Q"}};
}

std::string PlayerSettings::key_of(std::string_view action) const {
    // The first match wins, so a second entry for the same action is ignored.
    for (const auto& [name, key] : key_bindings)
        if (name == action) return key;
    return {};
}

const PlayerSettings& settings_of(const engine::World& world) {
    // Static, so the returned reference stays valid after the call when there is no service.
    static const PlayerSettings kDefaults;
    const auto* s = world.service<PlayerSettingsService>();
    return s ? s->settings : kDefaults;
}

}  // namespace services
