/*
 * Maps a gun number to its display member on the menu through a table of member pointers, and
 * scans the same numbers upward to find the display that is active.
 */
#include "menu/gun_displays.h"

#include <array>

#include "menu/Main_Menu.h"
#include "menu/gun_table.h"

namespace commando {

namespace {
constexpr std::array<engine::ObjectRef Main_Menu::*, guns::kGunCount> kDisplays{
    &Main_Menu::g1, &Main_Menu::g2, &Main_Menu::g3, &Main_Menu::g4, &Main_Menu::g5, &Main_Menu::g6};
}  // namespace

engine::ObjectRef* gun_display(Main_Menu& menu, int number) {
    if (!guns::find_gun(number)) return nullptr;
    // Gun 1 is at index 0; numbers the gun table lacks were turned away above.
    return &(menu.*kDisplays[static_cast<std::size_t>(number - 1)]);
}

int shown_gun(Main_Menu& menu) {
    for (int n = 1; n <= guns::kGunCount; ++n)
        if (const engine::GameObject* display = gun_display(menu, n)->get(); display && display->active_self())
            return n;
    return 0;
}

}  // namespace commando
