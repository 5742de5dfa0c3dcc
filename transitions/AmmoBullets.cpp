/*
 * On each frame hands the static BulletCounter text to show_counter with this object's own widget,
 * so whoever sets the text needs no reference to the widget.
 */
#include "transitions/AmmoBullets.h"

#include "transitions/hud_counters.h"

namespace commando {

void AmmoBullets::update() { show_counter(BulletCounter(), txt); }

const engine::ClassInfo& AmmoBullets::reflect() {
    static const engine::ClassInfo info = engine::ClassBuilder<AmmoBullets>("AmmoBullets")
                                              .static_field("BulletCounter", &AmmoBullets::BulletCounter)
                                              .field("txt", &AmmoBullets::txt)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(AmmoBullets)

}  // namespace commando
