#pragma once

#include "platform/engine/world.h"
#include "platform/engine/world_static.h"

// The facts that only have to survive a change of scene: one record per
// World (a new World is a new launch and starts from these values), never
// persisted. The game's classes expose them under their own names as
// static fields (UI_Custom::BackFromGameplay, Main_Menu::gun_no, ...) that
// resolve to the current World's record.
namespace commando {

struct CrossSceneFlags {
    int BackFromGameplay = 0;
    int BackForNextLevel = 0;
    int weaponUnlock = 0;
    int gun_no = 1;
    int survivalMode = 0;
};

template <int CrossSceneFlags::*Flag>
using CrossSceneFlag = engine::WorldField<Flag>;

inline CrossSceneFlags& cross_scene_flags(engine::World& world) { return world.local<CrossSceneFlags>(); }

}  // namespace commando
