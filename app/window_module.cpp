// The window's modes in the program: each opens the window module at its
// first use and hands over to it. run and drive open it only when a scenario
// shows the window or takes a screenshot.
#include "app/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "app/settings_modes.h"
#include "app/window_modes.h"

namespace commando::driver {

namespace {

namespace fs = std::filesystem;

// Beside the program in a build tree; under lib/games/commando of the prefix
// when installed.
std::vector<fs::path> module_places() {
    std::error_code error;
    const fs::path binary = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const fs::path dir = binary.parent_path();
    return {dir / COMMANDO_WINDOW_MODULE, (dir / ".." / COMMANDO_WINDOW_MODULE_INSTALLED).lexically_normal()};
}

struct Loaded {
    const WindowModule* module = nullptr;
    std::string error;
};

// Opened once per process; the module stays loaded to the end.
const Loaded& loaded() {
    static const Loaded once = [] {
        Loaded l;
        std::error_code error;
        for (const fs::path& place : module_places()) {
            if (!fs::exists(place, error)) continue;
            void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                l.error = std::string("the window module could not be loaded: ") + dlerror();
                return l;
            }
            if (auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(handle, kWindowModuleEntry))) {
                l.module = entry();
                return l;
            }
            l.error = "the window module " + place.string() + " has no entry point";
            return l;
        }
        l.error = std::string("the window module ") + COMMANDO_WINDOW_MODULE + " is not installed beside the program";
        return l;
    }();
    return once;
}

}  // namespace

int play_in_window(const SessionConfig& config, const client::WindowOptions& options, std::ostream& err) {
    if (const WindowModule* m = loaded().module) return m->play_in_window(config, options, err);
    err << "commando: " << loaded().error << "\n";
    return 2;
}

int screenshot_mode(const SessionConfig& config, const std::optional<std::string>& after, const std::string& png,
                    std::ostream& out, std::ostream& err) {
    if (const WindowModule* m = loaded().module) return m->screenshot_mode(config, after, png, out, err);
    err << "commando: " << loaded().error << "\n";
    return 2;
}

void attach_window(SessionConfig& config, bool visible) {
    if (visible) {
        if (const WindowModule* m = loaded().module) m->attach_window(config, true);
        else config.screenshot = [](engine::World&, const std::string&) { return loaded().error; };
        return;
    }
    // Offscreen, for the screenshot command: the module's own window is
    // attached at the first picture asked for.
    auto attached = std::make_shared<SessionConfig>();
    config.screenshot = [attached](engine::World& world, const std::string& png) -> std::string {
        if (!attached->screenshot) {
            const WindowModule* m = loaded().module;
            if (!m) return loaded().error;
            m->attach_window(*attached, false);
        }
        return attached->screenshot(world, png);
    };
}

std::shared_ptr<services::PlayerSettingsService> player_settings(std::ostream& err) {
    if (const WindowModule* m = loaded().module) return m->player_settings(err);
    // The window cannot open either; the defaults keep the launch going to its own error.
    return std::make_shared<services::PlayerSettingsService>();
}

int reset_settings(std::ostream& out, std::ostream& err) {
    if (const WindowModule* m = loaded().module) return m->reset_settings(out, err);
    err << "commando: " << loaded().error << "\n";
    return 1;
}

}  // namespace commando::driver
