#pragma once

// The facts that only have to survive a change of scene. One copy per
// process; never persisted. The game's classes expose them under their own
// names as static reference members (UI_Custom::BackFromGameplay,
// Main_Menu::gun_no, ...), which all alias this one record, so a new launch
// puts every flag back with a single reset.
namespace commando {

struct CrossSceneFlags {
    int BackFromGameplay = 0;
    int BackForNextLevel = 0;
    int weaponUnlock = 0;
    int gun_no = 1;
    int survivalMode = 0;
};

CrossSceneFlags& cross_scene_flags();

// Back to the values at process start (a new launch).
void reset_cross_scene_flags();

}  // namespace commando
