#pragma once

#include "platform/engine/behaviour.h"
#include "progress/cross_scene_flags.h"

namespace commando {

// The gameplay scene's UI controller. (Skeleton: the cross-scene flags that
// the menu reads; the gameplay work fills in the rest.)
class UI_Custom : public engine::Behaviour {
public:
    // Cross-scene flags, aliases of the one per-process record.
    static inline int& BackFromGameplay = cross_scene_flags().BackFromGameplay;
    static inline int& BackForNextLevel = cross_scene_flags().BackForNextLevel;
    static inline int& weaponUnlock = cross_scene_flags().weaponUnlock;

    static inline engine::Ref<UI_Custom> _instance;
};

}  // namespace commando
