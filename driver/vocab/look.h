#pragma once

#include <string>

#include "platform/engine/world.h"

namespace commando::driver {

// The screen as text: the scene and time scale, then every shown UI object
// (active in the hierarchy, with a rect, a text or a button) in hierarchy
// order, indented under the UI objects that hold it, with its caption, its
// text and, for a clickable button, the path that clicks it:
//   scene Main_Menu, time scale 1
//   MainPanel "Main menu"
//     PlayBtn "Play" [click @PlayBtn]
//     Coins text "200"
// In a level, each living enemy of the active pack follows with its
// distance and direction from the player, then the objective when it is
// shown and the pick-ups:
//   @EnemiesPack0/2 18 m ahead-left
//   objective @Tank 81 m ahead-right
//   health @HealthPickup 9 m right
// A button that something covers says what, in place of its path
// ("PauseButton "Pause" [covered by @LevelComplete]"). A stand-in's screen
// on show (a full-screen ad, a video, the store's confirmation dialog) ends
// it, with the path of each of its buttons:
//   StoreDialog "Buy Remove ads for 1.99?"
//     StoreCancel "Cancel" [click @StoreCancel]
//     StoreBuy "Buy" [click @StoreBuy]
std::string render_look(engine::World& world);

// One object's state: name, tag, layer, its own and hierarchy active flags,
// components, text, clickable, children.
std::string render_dump(engine::World& world, const engine::GameObject& object);

// A path that reaches the object: @Name of the nearest object (itself or an
// ancestor) that its name finds, then the child numbers down to it. Empty
// when no ancestor can be found by name.
std::string path_to(const engine::World& world, const engine::GameObject& object);

}  // namespace commando::driver
