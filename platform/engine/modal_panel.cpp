#include "platform/engine/modal_panel.h"

#include "platform/engine/world.h"

namespace engine {

namespace {

// How many modal backdrops are up in a World.
struct ModalBackdropsUp {
    int count = 0;
};

int backdrops_up(const World& world) {
    // A count the World keeps for this file; asking for it changes nothing
    // a caller can see.
    return const_cast<World&>(world).local<ModalBackdropsUp>().count;
}

// Walks the active objects in painting order; after `from` has been passed
// (or from the start, when it is null), remembers the last modal panel seen.
struct ModalSearch {
    const GameObject* from = nullptr;
    bool passed = false;
    const GameObject* found = nullptr;

    void visit(const GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        if (&o == from) passed = true;
        else if (passed && o.get_component<ModalBackdrop>()) found = &o;
        for (const GameObject* c : o.children()) visit(*c);
    }
};

const GameObject* search(const World& world, const GameObject* from) {
    if (backdrops_up(world) == 0) return nullptr;
    ModalSearch s{from, from == nullptr, nullptr};
    for (const GameObject* root : world.roots()) s.visit(*root);
    return s.found;
}

}  // namespace

void ModalBackdrop::on_enable() { ++world().local<ModalBackdropsUp>().count; }
void ModalBackdrop::on_disable() { --world().local<ModalBackdropsUp>().count; }

const GameObject* covering_panel(const World& world, const GameObject& object) { return search(world, &object); }

const GameObject* top_modal_panel(const World& world) { return search(world, nullptr); }

}  // namespace engine
