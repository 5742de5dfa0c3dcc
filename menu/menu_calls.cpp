#include "menu/menu_calls.h"

#include "ads/AdsManager.h"
#include "platform/services/load_screen.h"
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

void load_scene(engine::World& world, std::string_view scene) {
    if (auto* loader = world.service<services::LoadScreenService>())
        loader->load_scene(scene, false, scene_names::LoadScreen);
}

}  // namespace commando::menu_calls
