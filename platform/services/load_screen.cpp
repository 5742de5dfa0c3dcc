#include "platform/services/load_screen.h"

namespace services {

LoadScreenService::LoadScreenService(engine::World& world) {
    world.add_scene_change_gate([this] { return pending(); });
}

void LoadScreenService::load_scene(std::string_view scene, bool manual_activation, std::string_view load_screen_scene) {
    // The target is checked on the next frame: an unknown scene then ends the
    // load with one error line, and no scene changes.
    ++loads_requested_;
    last_requested_ = std::string(scene);
    last_load_screen_ = std::string(load_screen_scene);
    last_manual_ = manual_activation;
    target_ = std::string(scene);
    load_screen_ = std::string(load_screen_scene);
    manual_ = manual_activation;
    activation_allowed_ = !manual_activation;
    phase_ = Phase::ShowingLoadScreen;
    shown_at_ = -1;
}

void LoadScreenService::activate() { activation_allowed_ = true; }

void LoadScreenService::on_frame(engine::World& world) {
    switch (phase_) {
        case Phase::Idle: return;
        case Phase::ShowingLoadScreen:
            if (shown_at_ < 0) {
                if (!world.has_scene(target_)) {
                    world.log().error("Load screen: no scene named '" + target_ + "'");
                    target_.clear();
                    phase_ = Phase::Idle;
                    return;
                }
                if (world.has_scene(load_screen_)) world.load_scene(load_screen_);
                shown_at_ = world.real_time();
                return;
            }
            if (activation_allowed_ && world.real_time() - shown_at_ >= kShowSeconds - 1e-9) {
                world.load_scene(target_);
                phase_ = Phase::Activating;
            }
            return;
        case Phase::Activating:
            // Runs in the target's first frame: from here on nothing is pending.
            if (world.active_scene() == target_ && world.frames_in_scene() >= 1 && !world.scene_change_requested()) {
                target_.clear();
                phase_ = Phase::Idle;
            }
            return;
    }
}

}  // namespace services
