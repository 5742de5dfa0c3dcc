#pragma once

#include <memory>
#include <ostream>

#include "platform/services/player_settings.h"

namespace commando::driver {

// The player's settings for the game in its window: read from the settings
// file (each damaged or unknown setting told on `err` in one line), and
// saved back to it, atomically, when the Settings panel closes after a
// change (a failed save told on `err`, the settings kept in play).
std::shared_ptr<services::PlayerSettingsService> player_settings(std::ostream& err);

// `commando --reset-settings`: every setting back to its default in the
// settings file. Returns 0, or 1 with the reason on `err`.
int reset_settings(std::ostream& out, std::ostream& err);

}  // namespace commando::driver
