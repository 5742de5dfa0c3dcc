#pragma once

#include <optional>
#include <string>

#include "driver/lang/paths.h"
#include "platform/engine/world.h"
#include "platform/services/screen_overlay.h"

namespace commando::driver {

// What covers the object on the screen, as a player would find it: a
// stand-in's screen (an ad, a video, the store's confirmation dialog) or a
// modal panel painted over it, named by its path ("@StoreDialog",
// "@LevelComplete"). Empty when nothing does.
std::string covering_path(engine::World& world, const engine::GameObject& object);

// The button of the stand-in's screen on show that a plain @Name path names
// ("@StoreBuy"), or nothing.
std::optional<services::OverlayButton> overlay_button_at(engine::World& world, const PathSpec& path);

}  // namespace commando::driver
