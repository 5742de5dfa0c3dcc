/*
 * Each call looks the service up afresh and passes the World on, keeping no answer between calls.
 */
#include "platform/engine/play_state.h"

namespace engine {

bool level_in_play(World& world) {
    const PlayState* state = world.service<PlayState>();
    return state && state->level_in_play(world);
}

Button* pause_button(World& world) {
    const PlayState* state = world.service<PlayState>();
    return state ? state->pause_button(world) : nullptr;
}

}  // namespace engine
