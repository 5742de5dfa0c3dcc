/*
 * Copies the world's current health text to the widget on every update, so whatever writes the
 * channel needs no reference to the widget.
 */
#include "transitions/PlayerHealth.h"

#include "transitions/hud_counters.h"

namespace commando {

void PlayerHealth::update() { show_counter(HealthCounter(), txt); }

const engine::ClassInfo& PlayerHealth::reflect() {
    // Built on the first call; later calls return the same object.
    static const engine::ClassInfo info = engine::ClassBuilder<PlayerHealth>("PlayerHealth")
                                              .static_field("HealthCounter", &PlayerHealth::HealthCounter)
                                              .field("txt", &PlayerHealth::txt)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(PlayerHealth)

}  // namespace commando
