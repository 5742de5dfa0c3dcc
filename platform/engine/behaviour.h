#pragma once

#include <string>
#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/engine/sequence.h"

namespace engine {

class ClassInfo;

// A scripted component. The world calls the lifecycle hooks in the order and
// at the moments the engine contract gives (see World::step).
class Behaviour : public Component {
public:
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    // The frame loop calls these only on behaviours whose class overrides
    // them (FrameHooks, read from the type at add_component); an override
    // may call these empty ones freely.
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(GameObject& /*other*/) {}
    // Every frame while the pointer drags this behaviour's object.
    virtual void on_mouse_drag() {}

    // The reflected description of this controller (handlers and fields by
    // name); nullptr for behaviours that expose nothing.
    virtual const ClassInfo* class_info() const { return nullptr; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool is_active_and_enabled() const;

    // Runs the first step of the sequence inside the call.
    void start_sequence(std::string_view name, Sequence sequence);
    // Ends every running instance of that name on this behaviour.
    void stop_sequences(std::string_view name);
    void stop_all_sequences();
    // Running instances of that name on this behaviour.
    int running_sequences(std::string_view name) const;

private:
    friend class World;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool start_pending_ = false;
    bool enabled_live_ = false;  // on_enable ran and on_disable has not yet
};

}  // namespace engine
