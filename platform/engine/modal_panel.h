#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"

namespace engine {

class World;

// Marks a panel as modal: while its object is active in the hierarchy, a
// full-screen backdrop under it takes every press and click outside the
// panel, so nothing painted before it (the HUD, the gameplay buttons, a
// dialog beneath) can be pressed, and the level under it does not act.
//
// The World counts the backdrops that are up (enabled and active in the
// hierarchy), so that the many asks a frame makes while none is up (the
// level's "in play", asked by every enemy) cost no walk of the scene.
class ModalBackdrop : public Behaviour {
public:
    // An opaque backdrop hides what lies under it; otherwise it dims it.
    bool opaque = false;

    void on_enable() override;
    void on_disable() override;
};

// The topmost modal panel painted over the object: active in the hierarchy
// and later in painting order (scene order, parents before children), so
// neither the object's own panel nor one under it. Null when none covers it.
const GameObject* covering_panel(const World& world, const GameObject& object);

// The topmost modal panel that is up, or null.
const GameObject* top_modal_panel(const World& world);

}  // namespace engine
