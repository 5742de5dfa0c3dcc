#include "scenes/play_state.h"

#include "gameplay/UI_Custom.h"
#include "platform/combat/combat_view.h"
#include "platform/engine/modal_panel.h"

namespace commando {

bool GamePlayState::level_in_play(engine::World& world) const {
    const engine::World::Use use(world);
    const UI_Custom* ui = UI_Custom::_instance.get();
    if (!ui || !combat::view_of(world).player.present) return false;
    // The pause dialog and the result screens are modal: under them the level is not played.
    return !engine::top_modal_panel(world);
}

engine::Button* GamePlayState::pause_button(engine::World& world) const {
    engine::Button* button = pause_.get();
    if (!button || !button->clickable || !button->game_object().active_in_hierarchy()) return nullptr;
    if (engine::covering_panel(world, button->game_object())) return nullptr;
    return button;
}

}  // namespace commando
