#pragma once

#include <optional>
#include <string>

#include "platform/engine/widgets.h"

namespace commando {

// Shows a counter's channel on its widget; a null channel leaves the widget as it is.
void show_counter(const std::optional<std::string>& channel, const engine::Ref<engine::Text>& widget);

}  // namespace commando
