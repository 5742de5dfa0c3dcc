/*
 * Turns a drag into torque across callbacks: the drag event sets a flag, update clears it on
 * release, and the physics step reads it. The body is looked up once, at start.
 */
#include "transitions/Rotator.h"

#include "platform/engine/world.h"

namespace commando {

void Rotator::start() { rb = game_object().get_component<engine::RigidBody>(); }

void Rotator::on_mouse_drag() { dragging = true; }

void Rotator::update() {
    if (world().input().pointer_released(0)) dragging = false;
}

void Rotator::fixed_update() {
    if (!dragging) return;
    engine::RigidBody* body = rb.get();
    if (!body) return;
    // The speed is added, not multiplied: a pointer held still still turns it.
    const double m = world().input().axis("Mouse X") + rotationSpeed * world().fixed_delta_time();
    // With speed 100 and a 0.02 s step the added term is 2, so a still pointer gives -2 about y
    // and an axis of -2 cancels it.
    body->add_torque(engine::Vec3{0, -m, 0});
}

const engine::ClassInfo& Rotator::reflect() {
    static const engine::ClassInfo info = engine::ClassBuilder<Rotator>("Rotator")
                                              .field("rotationSpeed", &Rotator::rotationSpeed)
                                              .field("dragging", &Rotator::dragging)
                                              .field("rb", &Rotator::rb)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(Rotator)

}  // namespace commando
