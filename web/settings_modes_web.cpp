// The player's settings in a build without a settings file (the web's):
// the defaults, changed in play by the Settings panel and kept for the
// session.
#include "app/settings_modes.h"

namespace commando::driver {

std::shared_ptr<services::PlayerSettingsService> player_settings(std::ostream&) {
    return std::make_shared<services::PlayerSettingsService>();
}

int reset_settings(std::ostream&, std::ostream& err) {
    err << "commando: this build keeps no settings file; its settings start at their defaults\n";
    return 1;
}

}  // namespace commando::driver
