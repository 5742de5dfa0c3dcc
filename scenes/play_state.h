#pragma once

#include "platform/engine/play_state.h"
#include "platform/engine/ref.h"

namespace commando {

// The game's answers to the window: a level is in play while the gameplay
// scene's player is there and its pause dialog is down; the gameplay
// scene's pause button pauses it while it is shown and clickable.
class GamePlayState : public engine::PlayState {
public:
    bool level_in_play(engine::World& world) const override;
    engine::Button* pause_button(engine::World& world) const override;

    // The gameplay scene names its pause button as it builds it.
    void set_pause_button(engine::Button& button) { pause_ = &button; }

private:
    engine::Ref<engine::Button> pause_;
};

}  // namespace commando
