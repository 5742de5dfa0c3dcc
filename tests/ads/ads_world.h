#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ads/AdmobRewardedVideo.h"
#include "ads/AdmobRewardedVideo_DoubleCoins.h"
#include "ads/AdmobRewardedVideo_UnlockNL.h"
#include "ads/AdsManager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "platform/services/video_network.h"
#include "platform/services/video_network_control.h"
#include "scenes/money_objects.h"

namespace ads_test {

enum class SceneKind { Menu, Gameplay };

// A small world of its own: the two ad services and a scene "Ads" holding a
// cross-promotion panel and the ad objects of the menu or gameplay scene
// (no Main_Menu). Preferences set before the first frame are what the
// managers find when they start.
class AdsWorld {
public:
    static constexpr double kFrame = 1.0 / 60;

    explicit AdsWorld(SceneKind kind = SceneKind::Menu, bool auto_mode = false)
        : world_(std::make_unique<engine::World>()),
          log(world_->log()),
          sdk(&world_->add_service(std::make_shared<services::AdSdk>(*world_, auto_mode))),
          video(&world_->add_service(std::make_shared<services::VideoNetwork>(*world_, auto_mode))) {
        world_->register_scene("Ads", [kind](engine::World& w) {
            engine::GameObject& cross = w.create_object("CrossAd");
            cross.hide();
            if (kind == SceneKind::Menu) commando::add_menu_ads(w, &cross);
            else commando::add_gameplay_ads(w, &cross);
        });
        world_->load_scene_now("Ads");
    }

    engine::World& world() { return *world_; }
    engine::PrefsStore& store() { return world_->store(); }
    services::AdSdkControl& ads() { return sdk->control(); }
    services::VideoNetworkControl& videos() { return video->control(); }

    commando::AdsManager& manager() { return *commando::AdsManager::instance.get(); }
    engine::GameObject& cross_ad() { return *manager().CrossAd.get(); }
    engine::GameObject& notice() { return *manager().InternetFailureBox.get(); }

    void frame() { world_->step(kFrame); }
    void run_for(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) frame();
    }
    // Calls a handler of the live instance by name, as a button would.
    void call(const engine::ClassInfo& info, std::string_view handler) {
        info.invoke(*info.live_instance(*world_), handler, std::nullopt);
    }
    void call_manager(std::string_view handler) { call(commando::AdsManager::reflect(), handler); }

    int info_count(std::string_view line) const { return log.count(engine::LogLevel::Info, line); }
    int error_count(std::string_view line) const { return log.count(engine::LogLevel::Error, line); }
    const std::string& last_line() const { return log.lines().back().text; }

    // Ends the pending load of an owner's rewarded ad as loaded and lets the
    // game hear of it.
    void rewarded_loaded(std::string_view owner) {
        if (auto problem = ads().rewarded_loaded(owner)) throw std::runtime_error(*problem);
        frame();
    }

private:
    std::unique_ptr<engine::World> world_;

public:
    engine::MemoryLogSink log;
    services::AdSdk* sdk;
    services::VideoNetwork* video;
};

}  // namespace ads_test
