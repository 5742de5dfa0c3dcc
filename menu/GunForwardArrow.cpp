#include "menu/GunForwardArrow.h"

#include "menu/gun_displays.h"
#include "menu/gun_table.h"

namespace commando {

void GunForwardArrow::next_clicked() {
    Main_Menu* target = menu.get();
    if (!target) return;
    const int shown = shown_gun(*target);
    if (shown >= 1 && shown < guns::kGunCount) target->GunBtn_clicked(shown + 1);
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
