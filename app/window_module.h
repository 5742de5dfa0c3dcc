#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "driver/run/session.h"
#include "platform/client/platform_backend.h"
#include "platform/services/player_settings.h"

namespace commando::driver {

// The window's modes as the window module (commando-window.so, with the
// client, SDL2 and OpenGL) gives them to the program. The program opens the
// module only when a mode needs the window or the settings file, so that a
// headless run loads none of their libraries.
struct WindowModule {
    int (*play_in_window)(const SessionConfig& config, const client::WindowOptions& options, std::ostream& err);
    int (*screenshot_mode)(const SessionConfig& config, const std::optional<std::string>& after,
                           const std::string& png, std::ostream& out, std::ostream& err);
    void (*attach_window)(SessionConfig& config, bool visible);
    std::shared_ptr<services::PlayerSettingsService> (*player_settings)(std::ostream& err);
    int (*reset_settings)(std::ostream& out, std::ostream& err);
};

// The module's one entry point, by this name.
inline constexpr const char* kWindowModuleEntry = "commando_window_module";
using WindowModuleEntry = const WindowModule* (*)();

}  // namespace commando::driver
