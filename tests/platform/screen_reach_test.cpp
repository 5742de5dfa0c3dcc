// On a screen wider than 16:9 the canvas's edges move into the reach beside
// the picture: what sits by the left or right edge moves with it, a card
// and what it holds move together, a bar as wide as the canvas stretches,
// and the middle stays.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/screen_reach.h"
#include "platform/engine/widgets.h"

namespace {

using engine::GameObject;
using engine::Rect;

TEST(ScreenReach, EdgesMoveIntoTheReachAndTheMiddleStays) {
    engine::World w;
    const auto ui = [&](const char* name, GameObject* parent, Rect r) -> GameObject& {
        GameObject& o = w.create_object(name, parent);
        o.add_component<engine::RectTransform>(r);
        return o;
    };
    GameObject& canvas = ui("Canvas", nullptr, {0, 0, 1280, 720});
    GameObject& bar = ui("Bar", &canvas, {0, 0, 1280, 120});
    GameObject& health = ui("Health", &bar, {20, 20, 200, 40});
    GameObject& pause = ui("Pause", &bar, {1176, 16, 88, 88});
    GameObject& title = ui("Title", &bar, {540, 20, 200, 40});
    GameObject& card = ui("Card", &canvas, {300, 150, 200, 300});
    GameObject& in_card = ui("InCard", &card, {420, 200, 60, 40});  // by itself in the middle third
    GameObject& dialog = ui("Dialog", &canvas, {140, 140, 1000, 500});
    GameObject& in_dialog = ui("InDialog", &dialog, {190, 300, 280, 180});  // by itself in the left third
    w.spawn(canvas);

    const struct {
        const GameObject* object;
        Rect placed;
    } cases[] = {
        {&canvas, {-100, 0, 1440, 720}}, {&bar, {-100, 0, 1440, 120}},   {&health, {-80, 20, 200, 40}},
        {&pause, {1236, 16, 88, 88}},    {&title, {540, 20, 200, 40}},   {&card, {200, 150, 200, 300}},
        {&in_card, {320, 200, 60, 40}},  {&dialog, {140, 140, 1000, 500}}, {&in_dialog, {190, 300, 280, 180}},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::placed_rect(w, *c.object), c.object->get_component<engine::RectTransform>()->rect)
        << c.object->name() << ": no reach, no move";
    auto& reach = w.add_service(std::make_shared<engine::ScreenReach>());
    reach.left = 100;
    reach.right = 60;
    for (const auto& c : cases) EXPECT_EQ(engine::placed_rect(w, *c.object), c.placed) << c.object->name();
}

}  // namespace
