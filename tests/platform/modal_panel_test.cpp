// A modal panel covers what is painted before it and nothing of its own or
// painted after it, and only while it is active in the hierarchy.
#include <gtest/gtest.h>

#include "platform/engine/modal_panel.h"
#include "platform/engine/world.h"

namespace {

using engine::GameObject;

TEST(ModalPanel, CoversWhatIsPaintedBeforeItWhileItIsUp) {
    engine::World w;
    GameObject& canvas = w.create_object("Canvas");
    GameObject& hud = w.create_object("HUD", &canvas);
    GameObject& under = w.create_object("Under", &hud);
    GameObject& dialog = w.create_object("Dialog", &canvas);
    dialog.add_component<engine::ModalBackdrop>();
    GameObject& own = w.create_object("Own", &dialog);
    GameObject& above = w.create_object("Above", &canvas);
    GameObject& sheet = w.create_object("Sheet", &canvas);
    sheet.add_component<engine::ModalBackdrop>();
    sheet.hide();
    w.spawn(canvas);

    EXPECT_EQ(engine::covering_panel(w, under), &dialog);
    EXPECT_EQ(engine::covering_panel(w, hud), &dialog);
    EXPECT_EQ(engine::covering_panel(w, own), nullptr) << "a panel's own buttons are on it";
    EXPECT_EQ(engine::covering_panel(w, dialog), nullptr);
    EXPECT_EQ(engine::covering_panel(w, above), nullptr) << "painted over the panel";
    EXPECT_EQ(engine::top_modal_panel(w), &dialog);

    // The topmost one up names what covers; a hidden one covers nothing.
    sheet.show();
    EXPECT_EQ(engine::covering_panel(w, under), &sheet);
    EXPECT_EQ(engine::covering_panel(w, own), &sheet);
    EXPECT_EQ(engine::covering_panel(w, above), &sheet);
    EXPECT_EQ(engine::top_modal_panel(w), &sheet);
    sheet.hide();
    dialog.hide();
    EXPECT_EQ(engine::covering_panel(w, under), nullptr);
    EXPECT_EQ(engine::top_modal_panel(w), nullptr);
    hud.hide();
    dialog.show();
    EXPECT_EQ(engine::covering_panel(w, under), nullptr) << "a hidden object is not on the screen to cover";
}

}  // namespace
