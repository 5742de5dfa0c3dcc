/*
 * Copies a channel's text to its widget; an empty string still overwrites, blanking it.
 */
#include "transitions/hud_counters.h"

namespace commando {

void show_counter(const std::optional<std::string>& channel, const engine::Ref<engine::Text>& widget) {
    if (!channel) return;
    if (engine::Text* text = widget.get()) text->text = *channel;
}

}  // namespace commando
