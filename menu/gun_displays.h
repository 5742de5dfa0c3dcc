#pragma once

#include "platform/engine/game_object.h"

namespace commando {

class Main_Menu;

// The weapon panel's display object of gun 1 to 6 (g1 to g6); nullptr for
// any other number.
engine::ObjectRef* gun_display(Main_Menu& menu, int number);

// The gun whose display is shown, the first one found; 0 when none is.
int shown_gun(Main_Menu& menu);

}  // namespace commando
