/*
 * Connects a behaviour to its world: changes of the enabled flag are reported there, and sequences
 * are kept in the world's store under the behaviour and a name.
 */
#include "platform/engine/behaviour.h"

#include "platform/engine/world.h"

namespace engine {

void Behaviour::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Set before the world is told, so code run by that call already sees the new state.
    enabled_ = enabled;
    world().on_behaviour_enabled_changed(*this);
}

bool Behaviour::is_active_and_enabled() const {
    const GameObject& o = game_object();
    return enabled_ && o.live() && o.active_in_hierarchy();
}

void Behaviour::start_sequence(std::string_view name, Sequence sequence) {
    world().sequences().start(world(), *this, name, std::move(sequence));
}

void Behaviour::stop_sequences(std::string_view name) { world().sequences().stop(*this, name); }

void Behaviour::stop_all_sequences() { world().sequences().stop_all(*this); }

int Behaviour::running_sequences(std::string_view name) const { return world().sequences().running(*this, name); }

}  // namespace engine
