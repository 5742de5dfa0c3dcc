#pragma once

#include "platform/engine/world.h"
#include "scenes/launch.h"

namespace commando {

// Attaches the platform services of one launch to its world.
void attach_services(engine::World& world, Device& device, const LaunchOptions& options);

}  // namespace commando
