#pragma once

#include <functional>
#include <utility>

#include "platform/engine/behaviour.h"
#include "platform/engine/world.h"

// The ads SDK raises its events on its own thread. A handler entered there
// does no work of its own: it hands the work to the frame loop, which runs it
// on the main thread in the next frame, in the order received. Only the
// main thread touches the store, scene objects and the SDK.
namespace commando {

// The work runs only if the controller is still alive by then.
inline void hand_off_to_main_thread(engine::Behaviour& controller, std::function<void()> work) {
    controller.world().dispatcher().post(
        [alive = engine::Ref<engine::Behaviour>(&controller), work = std::move(work)] {
            if (alive) work();
        });
}

// The work runs whatever has become of the controller (a grant needs only
// the store, so an earned reward is never lost to a scene change).
inline void hand_off_to_main_thread(engine::World& world, std::function<void()> work) {
    world.dispatcher().post(std::move(work));
}

// Takes every SDK handler filed under the controller off every ad; once it
// returns none of them runs again. Controllers that attach handlers call it
// before they go.
void detach_from_ads_sdk(engine::Behaviour& controller);

}  // namespace commando
