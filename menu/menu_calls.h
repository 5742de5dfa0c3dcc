#pragma once

#include <string_view>

#include "platform/engine/world.h"

// The menu's calls out to the platform services and the ads manager. Each is
// skipped while its receiver is missing, so a scene without a sound service,
// load screen or ads manager still works.
namespace commando::menu_calls {

inline constexpr std::string_view kButtonSound = "Button";
inline constexpr std::string_view kMenuMusic = "Battle";

void play_ui_sound(engine::World& world, std::string_view name);
void play_music(engine::World& world, std::string_view name);

// The ads manager's banner and its full-screen ad.
void show_banner();
void show_ads();

// Every scene change: behind the "LoadScreen" scene, starting by itself.
void load_scene(engine::World& world, std::string_view scene);

}  // namespace commando::menu_calls
