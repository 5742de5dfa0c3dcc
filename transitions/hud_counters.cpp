#include "transitions/hud_counters.h"

#include "transitions/AmmoBullets.h"
#include "transitions/PlayerHealth.h"

namespace commando {

void show_counter(const std::optional<std::string>& channel, const engine::Ref<engine::Text>& widget) {
    if (!channel) return;
    if (engine::Text* text = widget.get()) text->text = *channel;
}

void reset_hud_counters() {
    PlayerHealth::HealthCounter.reset();
    AmmoBullets::BulletCounter.reset();
}

}  // namespace commando
