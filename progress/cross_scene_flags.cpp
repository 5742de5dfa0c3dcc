/*
 * Serves one function-local record, built on first use; reset assigns fresh defaults.
 */
#include "progress/cross_scene_flags.h"

namespace commando {

CrossSceneFlags& cross_scene_flags() {
    static CrossSceneFlags flags;
    return flags;
}

void reset_cross_scene_flags() { cross_scene_flags() = CrossSceneFlags{}; }

}  // namespace commando
