#include "menu/GunForwardArrow.h"

#include "menu/gun_displays.h"
#include "menu/gun_table.h"

namespace commando {

void GunForwardArrow::next_clicked() {
    Main_Menu* target = menu.get();
    if (!target) return;
    const int shown = shown_gun(*target);
    if (shown < 1 || shown >= guns::kGunCount) return;
    target->GunBtn_clicked(shown + 1);
    // A step forward leaves a gun to go back to: the back arrow, which the
    // menu only enables from its own handler, would otherwise stay dead.
    if (engine::GameObject* back = target->prevBtn.get())
        if (auto* button = back->get_component<engine::Button>()) button->clickable = true;
}

const engine::ClassInfo& GunForwardArrow::reflect() {
    static const engine::ClassInfo info = engine::ClassBuilder<GunForwardArrow>("GunForwardArrow")
                                              .handler("next_clicked", &GunForwardArrow::next_clicked)
                                              .field("menu", &GunForwardArrow::menu)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(GunForwardArrow)

}  // namespace commando
