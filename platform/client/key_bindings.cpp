/*
 * Looks up actions by key name in a table built from the settings, and writes a newly chosen key
 * back into them. The table is rebuilt only when the settings' version differs from the one it was
 * built for, so an edit that leaves the version alone goes unseen.
 */
#include "platform/client/key_bindings.h"

#include <algorithm>

#include "platform/combat/actions.h"
#include "platform/services/player_settings.h"

namespace client {

// The spare keys go in first so that a binding replaces them: "Up" bound to reload no longer moves
// forward.
void KeyBindings::rebuild(const services::PlayerSettings& settings) {
    namespace a = combat::actions;
    actions_.clear();
    const std::pair<std::string_view, std::string_view> kSecond[] = {
        {"Up", a::kForward}, {"Down", a::kBack}, {"Left", a::kLeft}, {"Right", a::kRight}, {"Right Shift", a::kRun}};
    for (const auto& [key, action] : kSecond) actions_[std::string(key)] = std::string(action);
    for (const auto& [action, name] : settings.key_bindings)
        if (!name.empty()) actions_[name] = action;
}

// The view points into actions_ and lasts until the next rebuild.
std::string_view KeyBindings::action_of(std::string_view key, const services::PlayerSettingsService& settings) {
    if (!built_ || version_ != settings.version) {
        rebuild(settings.settings);
        version_ = settings.version;
        built_ = true;
    }
    const auto it = actions_.find(std::string(key));
    return it == actions_.end() ? std::string_view() : std::string_view(it->second);
}

bool KeyBindings::take_waiting_key(services::PlayerSettingsService& settings, std::string_view key) {
    if (settings.awaiting_key.empty()) return false;
    // The wait ends here, whichever way the method returns.
    const std::string action = std::exchange(settings.awaiting_key, {});
    if (key == "Escape") {
        settings.changed();  // the caption shows the key again
        return true;
    }
    auto& bindings = settings.settings.key_bindings;
    const auto mine = std::find_if(bindings.begin(), bindings.end(), [&](const auto& b) { return b.first == action; });
    if (mine == bindings.end()) return true;
    const std::string name(key);
    if (name.empty()) return true;
    // Must run before the new key is stored, as it hands out the old one: with forward on W and
    // reload on R, giving reload W leaves forward on R.
    for (auto& [other, other_key] : bindings)
        if (other != action && other_key == name) other_key = mine->second;
    mine->second = name;
    settings.changed();
    return true;
}

}  // namespace client
