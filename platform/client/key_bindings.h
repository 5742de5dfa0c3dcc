#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace services {
class PlayerSettingsService;
struct PlayerSettings;
}  // namespace services

namespace client {

// The player's keys in front of the kit's action names: the key bound to
// each action in the settings, and the arrow keys and Right Shift beside
// them for moving and running while no binding takes them. Keys go by the
// names the back end gives them (SDL's key names: "W", "Space", "Left Shift").
class KeyBindings {
public:
    // The action of a key under these settings, or empty.
    std::string_view action_of(std::string_view key, const services::PlayerSettingsService& settings);

    // While the Settings panel waits for an action's new key: `key` becomes
    // it (an action that had the key takes the old one in exchange), or
    // Escape leaves it as it was. False when nothing was waiting.
    static bool take_waiting_key(services::PlayerSettingsService& settings, std::string_view key);

private:
    void rebuild(const services::PlayerSettings& settings);
    std::unordered_map<std::string, std::string> actions_;
    unsigned version_ = 0;
    bool built_ = false;
};

}  // namespace client
