/*
 * Passes the menu's requests on to the sound service, the ads manager and the scene change. The
 * service and the manager are looked up again on every call and none is kept, so a receiver may
 * come or go between calls.
 */
#include "menu/menu_calls.h"

#include "ads/AdsManager.h"
#include "progress/scene_change.h"
#include "platform/services/sound.h"
#include "progress/scene_names.h"

namespace commando::menu_calls {

void play_ui_sound(engine::World& world, std::string_view name) {
    if (auto* sound = world.service<services::SoundService>()) sound->play_ui_sound(name);
}

void play_music(engine::World& world, std::string_view name) {
    if (auto* sound = world.service<services::SoundService>()) sound->play_music(name);
}

void show_banner() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBanner();
}

void show_ads() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->showAds();
}

void load_scene(engine::World& world, std::string_view scene) { change_scene(world, scene); }

}  // namespace commando::menu_calls
