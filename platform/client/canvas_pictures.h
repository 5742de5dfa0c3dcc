#pragma once

#include <string_view>

#include "platform/client/canvas_frame.h"

// Pictures made of the canvas's shapes: nothing is loaded from files.
namespace client::pictures {

// What a caption shows, told by its words ("200 Coins", "3 Grenades",
// "1 Health Kit", "Gun 4", "*").
enum class Subject { None, Coins, Grenade, HealthKit, Gun, Star };
Subject subject_of(std::string_view caption);

// A side view of gun n (1 to 6; each has its own build), filling r.
void gun(CanvasFrame& f, engine::Rect r, int n);
void star(CanvasFrame& f, engine::Rect r, engine::Color c);
void coins(CanvasFrame& f, engine::Rect r);
void grenade(CanvasFrame& f, engine::Rect r);
void health_kit(CanvasFrame& f, engine::Rect r);
void padlock(CanvasFrame& f, engine::Rect r);
// The subject's picture, centred in r; nothing for Subject::None.
void icon(CanvasFrame& f, Subject s, engine::Rect r, int gun_number = 1);
// The loading picture: a night sky over dunes, the game's emblem, and a bar
// that moves with real time so that a held load is seen to be alive.
void loading_screen(CanvasFrame& f, engine::Rect r, double real_time);
// What lies behind the menu when no 3D view is drawn.
void menu_backdrop(CanvasFrame& f);

}  // namespace client::pictures
