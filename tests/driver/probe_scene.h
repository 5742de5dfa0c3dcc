#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/run/outcome.h"
#include "driver/run/session.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "scenes/launch.h"

namespace probe {

// A small controller for the driver's tests: handlers with and without an
// int, fields of every kind, and a scene around it with buttons, a text, a
// slider and hidden objects.
class DriverProbe : public engine::Behaviour {
public:
    static inline engine::Ref<DriverProbe> instance;
    static inline int level = 0;  // a static field, back to 0 at each launch

    int presses = 0;
    int picked = -1;
    double speed = 1.5;
    bool armed = false;
    std::string title = "Probe";
    std::optional<std::string> note;
    int escapes = 0;
    engine::ObjectRef panel;
    engine::ObjectRef nothing;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Slider> volume;
    std::vector<engine::ObjectRef> items;

    void awake() override;
    void update() override;

    void press();
    void pick(int k);
    void save();
    void open_page();
    void leave();
    void beep();
    void complain();
    void go_other();

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }
};

// Launches the probe scene "Probe" (and "Other", "Loading") on the device's
// in-memory store, with a sound service and a load-screen service.
std::unique_ptr<engine::World> launch_probe(commando::Device& device, const commando::LaunchOptions& options);

commando::driver::SessionConfig probe_config(int fps = 60);

// Reads one line and runs it; a parse error comes back as an error outcome.
commando::driver::Outcome run_line(commando::driver::Session& session, const std::string& line);

// Runs lines in order and returns the first outcome that is not ok (or ok).
commando::driver::Outcome run_lines(commando::driver::Session& session, const std::vector<std::string>& lines);

}  // namespace probe
