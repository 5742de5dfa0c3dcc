#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"

namespace commando {

// A model the player turns by dragging it: while dragged, every physics step
// twists its rigid body about the vertical axis.
class Rotator : public engine::Behaviour {
public:
    static constexpr float kDefaultRotationSpeed = 100;

    // Added to the horizontal drag input, scaled by the physics step.
    float rotationSpeed = kDefaultRotationSpeed;

    void start() override;
    void on_mouse_drag() override;
    void update() override;
    void fixed_update() override;

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    bool dragging = false;
    engine::Ref<engine::RigidBody> rb;
};

}  // namespace commando
