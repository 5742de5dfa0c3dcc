/*
 * Has a live main menu refill its level list, and otherwise does nothing.
 */
#include "menu/level_select.h"

#include "menu/Main_Menu.h"

namespace commando::level_select {

void refresh() {
    if (Main_Menu* menu = Main_Menu::instance.get()) menu->initialize_LSS();
}

}  // namespace commando::level_select
