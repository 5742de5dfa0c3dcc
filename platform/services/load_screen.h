#pragma once

#include <string>
#include <string_view>

#include "platform/engine/world.h"

namespace services {

// Loads a scene behind a load-screen scene: the load screen shows first, and
// the target scene starts by itself shortly after (well within one second of
// real time) unless manual activation was asked for.
class LoadScreenService : public engine::Service {
public:
    static constexpr double kShowSeconds = 0.5;  // real seconds the load screen stays up

    explicit LoadScreenService(engine::World& world);

    void load_scene(std::string_view scene, bool manual_activation, std::string_view load_screen_scene);
    // With manual activation the target waits for this call.
    void activate();

    // A load is pending from the request until the target scene's first frame has run.
    bool pending() const { return !target_.empty(); }
    const std::string& target() const { return target_; }
    int loads_requested() const { return loads_requested_; }
    const std::string& last_requested() const { return last_requested_; }
    const std::string& last_load_screen() const { return last_load_screen_; }
    bool last_manual_activation() const { return last_manual_; }

    void on_frame(engine::World& world) override;

private:
    enum class Phase { Idle, ShowingLoadScreen, Activating };
    Phase phase_ = Phase::Idle;
    std::string target_;
    std::string load_screen_;
    bool manual_ = false;
    bool activation_allowed_ = false;
    double shown_at_ = 0;
    int loads_requested_ = 0;
    std::string last_requested_;
    std::string last_load_screen_;
    bool last_manual_ = false;
};

}  // namespace services
