#pragma once

#include "menu/Main_Menu.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"

namespace commando {

// The weapon panel's forward arrow (the menu's nextBtn). The menu has no
// handler of its own for stepping forward: it expects the forward control to
// ask for the next gun by number. This arrow does so from the gun display
// that is shown, then makes the back arrow clickable; at the last gun it does
// nothing. The menu itself makes it not clickable when gun 6 is shown.
class GunForwardArrow : public engine::Behaviour {
public:
    engine::Ref<Main_Menu> menu;

    void next_clicked();

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }
};

}  // namespace commando
