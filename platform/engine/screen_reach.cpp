#include "platform/engine/screen_reach.h"

#include "platform/engine/widgets.h"

namespace engine {

namespace {

// The shift of the objects by the left third, the right third, or neither.
double edge_shift(const Rect& card, const ScreenReach& reach) {
    const double centre = card.x + card.w / 2;
    if (centre < kCanvasWidth / 3) return -reach.left;
    if (centre > kCanvasWidth * 2 / 3) return reach.right;
    return 0;
}

}  // namespace

Rect placed_rect(const World& world, const GameObject& object, const Rect& rect) {
    const ScreenReach* reach = world.service<ScreenReach>();
    if (!reach || (reach->left == 0 && reach->right == 0)) return rect;
    if (rect.w >= kCanvasWidth) return {rect.x - reach->left, rect.y, rect.w + reach->left + reach->right, rect.h};
    // The outermost narrower-than-the-canvas object above it, or itself.
    const Rect* card = &rect;
    for (const GameObject* o = object.parent(); o; o = o->parent())
        if (const auto* rt = o->get_component<RectTransform>(); rt && rt->rect.w < kCanvasWidth) card = &rt->rect;
    const double dx = edge_shift(*card, *reach);
    return {rect.x + dx, rect.y, rect.w, rect.h};
}

Rect placed_rect(const World& world, const GameObject& object) {
    const auto* rt = object.get_component<RectTransform>();
    return rt ? placed_rect(world, object, rt->rect) : Rect{};
}

}  // namespace engine
