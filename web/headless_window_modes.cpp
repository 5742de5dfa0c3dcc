// The window modes of a build without a window (the command line under
// node): run, drive and the terminal game work as on the desktop; what needs
// a picture says in one line that there is none here.
#include "app/window_modes.h"

namespace commando::driver {

namespace {

constexpr const char* kNoWindow = "this build has no window (the command line under node)";

}  // namespace

int play_in_window(const SessionConfig&, const client::WindowOptions&, std::ostream& err) {
    err << "commando: " << kNoWindow << " (commando --text plays in the terminal)\n";
    return 2;
}

int screenshot_mode(const SessionConfig&, const std::optional<std::string>&, const std::string&, std::ostream&,
                    std::ostream& err) {
    err << "commando: " << kNoWindow << "\n";
    return 2;
}

void attach_window(SessionConfig& config, bool) {
    config.screenshot = [](engine::World&, const std::string&) -> std::string { return kNoWindow; };
}

}  // namespace commando::driver
