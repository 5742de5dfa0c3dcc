#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/combat/difficulty.h"
#include "platform/engine/world.h"

// The settings a PC player expects, beside the game's own volume: how the
// mouse looks, the view's width, a key for every action, how the window
// shows, and how hard the enemies fight; and a phone player's: how a finger
// looks, and the aim assist. The desktop window applies them; the Settings
// panel edits them.
namespace services {

struct SettingRange {
    double min, max;
};
inline constexpr SettingRange kSensitivityRange{0.1, 5};   // times the base turn per pixel
inline constexpr SettingRange kFieldOfViewRange{50, 110};  // vertical degrees
inline constexpr SettingRange kFrameRateCapRange{0, 500};  // frames a second; 0 is no cap
inline constexpr int kLowestFrameRateCap = 30;              // a cap below this is none of use
inline constexpr SettingRange kVolumeRange{0, 1};           // of the master volume

// How finely the 3D view is drawn: following the frame time (auto), always
// coarse (low), or always at the device's own pixels (high).
enum class RenderQuality { Auto, Low, High };
std::string_view quality_name(RenderQuality quality);  // "auto", "low", "high"

struct PlayerSettings {
    double mouse_sensitivity = 1;
    bool invert_y = false;
    double field_of_view = 70;
    // Each of the kit's actions with its key, by SDL's key name ("W", "Space", "Left Shift").
    std::vector<std::pair<std::string, std::string>> key_bindings = default_key_bindings();
    bool vsync = true;
    bool fullscreen = false;
    int frame_rate_cap = 0;
    RenderQuality quality = RenderQuality::Auto;
    // How hard the enemies fight; a level takes it as it starts.
    combat::Difficulty difficulty = combat::Difficulty::Normal;
    // How a finger looks: its drag's turn (times the base turn per canvas
    // unit) and its vertical sense; and the aim assist, which slows a
    // finger's look while an enemy is in the sights.
    double touch_sensitivity = 1;
    bool touch_invert_y = false;
    bool aim_assist = true;
    // The tunes' loudness, under the master volume.
    double music_volume = 1;
    // The effects' and the ambience's loudness, under the master volume.
    double effects_volume = 1;
    // A frame-rate counter in the window's corner.
    bool show_frame_rate = false;

    static std::vector<std::pair<std::string, std::string>> default_key_bindings();
    // The key of an action, or empty.
    std::string key_of(std::string_view action) const;
    bool operator==(const PlayerSettings&) const = default;
};

// The settings of this run of the program, shared by every launch in it.
// `save`, when set, keeps them (the settings file); the Settings panel calls
// it when the player closes the panel after a change.
class PlayerSettingsService : public engine::Service {
public:
    PlayerSettings settings;
    std::function<void(const PlayerSettings&)> save;
    // The action whose new key the next key press gives (the panel's key
    // button was pressed), or empty.
    std::string awaiting_key;
    // Counts every change, so that a window applies each once.
    unsigned version = 0;
    // The player plays by touch (the window has seen a finger): the panel
    // shows the touch settings in place of the mouse's and the keys.
    bool touch_screen = false;
    // Set by a front end that records sessions from its Settings panel (the
    // browser): asks it to start (true) or stop (false) a recording. The
    // panel's Record button shows only where it is set.
    std::function<void(bool)> set_recording;
    bool recording = false;

    void changed() { ++version; }
};

// The settings of the world's run, or the defaults where the launch has none.
const PlayerSettings& settings_of(const engine::World& world);

}  // namespace services
