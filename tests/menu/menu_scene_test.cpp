// The menu scene's set-up: every field the controller names is there, every
// button reaches a handler that exists, and every UI object sits on the canvas.
#include <string>
#include <variant>

#include "platform/engine/reflection.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

// Checks the menu scene as built, mostly by walking it instead of naming its parts: one test goes
// through the controller's reflected fields, one through every world object that has a button, and
// one through the tree under the canvas. A field or button added later is therefore covered by the
// same loops. Checks whose failure would make the following lines dereference null are ASSERTs,
// and the others are EXPECTs, so one run can report several offenders.
TEST_F(MenuTest, EveryObjectFieldIsSet) {
    for (const engine::FieldInfo& f : commando::Main_Menu::reflect().fields()) {
        if (f.is_static) continue;
        const engine::FieldValue v = f.get(&menu());
        switch (f.kind) {
            case engine::FieldKind::Object:
            case engine::FieldKind::Component:
                EXPECT_FALSE(std::holds_alternative<std::monostate>(v)) << f.name;
                break;
            case engine::FieldKind::ObjectArray:
                // std::get throws when the variant holds another type, so a field of this kind
                // must yield a vector. An empty vector passes here; only null entries fail.
                for (engine::GameObject* o : std::get<std::vector<engine::GameObject*>>(v)) EXPECT_NE(o, nullptr) << f.name;
                break;
            case engine::FieldKind::String:
                EXPECT_TRUE(std::get<std::string>(v).starts_with("https://")) << f.name;
                break;
            default: break;
        }
    }
}

TEST_F(MenuTest, EveryButtonReachesAHandlerWithTheRightArgument) {
    int buttons = 0;
    for (engine::GameObject* o : world->objects()) {
        const auto* button = o->get_component<engine::Button>();
        if (!button) continue;
        ++buttons;
        SCOPED_TRACE(o->name());
        ASSERT_NE(button->target(), nullptr);
        const engine::ClassInfo* info = button->target()->class_info();
        ASSERT_NE(info, nullptr);
        const engine::HandlerInfo* handler = info->find_handler(button->handler());
        ASSERT_NE(handler, nullptr) << button->handler();
        // The two sides must agree both ways: a handler that takes an int needs a stored argument,
        // and one that takes none must not have one.
        EXPECT_EQ(handler->takes_int, button->argument().has_value());
    }
    // Without a floor the loop would pass on a scene with no buttons. At least 15 must be visited,
    // one more than the 14 entries of levels.
    EXPECT_GT(buttons, 14);
}

TEST_F(MenuTest, LevelButtonsPassTheirLevelNumber) {
    ASSERT_EQ(menu().levels.size(), 14u);
    for (int k = 0; k < 14; ++k) {
        const auto* button = menu().levels[static_cast<std::size_t>(k)]->get_component<engine::Button>();
        EXPECT_EQ(button->handler(), "playLevel");
        // Indexes start at 0 and level numbers at 1: levels[0] passes 1 and levels[13] passes 14.
        EXPECT_EQ(button->argument(), k + 1);
    }
}

TEST_F(MenuTest, EveryUiObjectHasARectOnTheCanvas) {
    engine::GameObject* canvas = world->find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // An explicit stack replaces recursion. Each object's children are pushed before its own
    // checks run.
    std::vector<engine::GameObject*> pending{canvas};
    while (!pending.empty()) {
        engine::GameObject* o = pending.back();
        pending.pop_back();
        for (engine::GameObject* c : o->children()) pending.push_back(c);
        const auto* rect = o->get_component<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << o->name();
        const engine::Rect& r = rect->rect;
        // Touching the right or bottom edge still counts as inside, but a rectangle with zero
        // width or height fails.
        EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= engine::kCanvasWidth &&
                    r.y + r.h <= engine::kCanvasHeight)
            << o->name();
        if (o->get_component<engine::Button>() && !o->get_component<engine::Text>()) {
            EXPECT_FALSE(rect->caption.empty()) << o->name() << " is a button without a caption";
        }
    }
}

TEST_F(MenuTest, LoadScreenShowsLoading) {
    world->load_scene("LoadScreen");
    frames(1);
    engine::GameObject* screen = world->find("LoadScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->get_component<engine::RectTransform>()->caption, "Loading...");
}

}  // namespace
}  // namespace menu_test
