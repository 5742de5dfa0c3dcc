/*
 * Maps pressed keys to action names and rebinds an action to a new key. Lookups go through a table
 * that is rebuilt from the settings when their version number differs from the one it was built
 * for. Rebinding edits the settings' list instead and leaves the table alone.
 */
#include "platform/client/key_bindings.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>

#include "platform/combat/actions.h"
#include "platform/services/player_settings.h"

namespace client {

void KeyBindings::rebuild(const services::PlayerSettings& settings) {
    namespace a = combat::actions;
    actions_.clear();
    const std::pair<SDL_Scancode, std::string_view> kSecond[] = {{SDL_SCANCODE_UP, a::kForward},
                                                                 {SDL_SCANCODE_DOWN, a::kBack},
                                                                 {SDL_SCANCODE_LEFT, a::kLeft},
                                                                 {SDL_SCANCODE_RIGHT, a::kRight},
                                                                 {SDL_SCANCODE_RSHIFT, a::kRun}};
    for (const auto& [key, action] : kSecond) actions_[key] = std::string(action);
    // Runs after the arrow keys so that a binding in the settings replaces them: an action bound
    // to "Up" takes that key from kForward. Names SDL doesn't know are skipped.
    for (const auto& [action, name] : settings.key_bindings)
        if (const SDL_Scancode key = SDL_GetScancodeFromName(name.c_str()); key != SDL_SCANCODE_UNKNOWN) actions_[key] = action;
}

std::string_view KeyBindings::action_of(SDL_Scancode key, const services::PlayerSettingsService& settings) {
    if (!built_ || version_ != settings.version) {
        rebuild(settings.settings);
        version_ = settings.version;
        built_ = true;
    }
    const auto it = actions_.find(key);
    // The view points into actions_, so it lasts only until the next rebuild.
    return it == actions_.end() ? std::string_view() : std::string_view(it->second);
}

bool KeyBindings::take_waiting_key(services::PlayerSettingsService& settings, SDL_Scancode key) {
    if (settings.awaiting_key.empty()) return false;
    const std::string action = std::exchange(settings.awaiting_key, {});
    if (key == SDL_SCANCODE_ESCAPE) {
        settings.changed();  // the caption shows the key again
        return true;
    }
    auto& bindings = settings.settings.key_bindings;
    const auto mine = std::find_if(bindings.begin(), bindings.end(), [&](const auto& b) { return b.first == action; });
    if (mine == bindings.end()) return true;
    const std::string name = SDL_GetScancodeName(key);
    if (name.empty()) return true;
    // Must run while mine still holds its old key. With Forward on W and Back on S, pressing S for
    // Forward first gives Back the W, then Forward the S.
    for (auto& [other, other_key] : bindings)
        if (other != action && other_key == name) other_key = mine->second;
    mine->second = name;
    settings.changed();
    return true;
}

}  // namespace client
