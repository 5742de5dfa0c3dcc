// The result screens hold the screen: while one is up, neither a press on
// the gameplay buttons nor a key or pad button acts on the level, the
// gameplay buttons keep their shown state under it, and the full-screen
// results hide the level.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/UI_Custom.h"
#include "platform/client/canvas_frame.h"
#include "platform/combat/actions.h"
#include "platform/engine/play_state.h"
#include "tests/client/hands_fixture.h"

namespace {

using client::CanvasFrame;
using client::HitRegion;
using client::InputEvent;

// Raises result panels over a running level one, feeds the hands touches, keys and pad buttons,
// and checks that the level's state has not moved. Each input is handled against a canvas frame
// the test captured beforehand, so the panel must be up and the world run on before that frame is
// taken. The stock of two grenades and two health is stored before the level is entered, and the
// later counts rest on it.
class ResultScreensHold : public client_test::HandsFixture {
protected:
    void SetUp() override {
        world->store().set_int("grenades", 2);
        world->store().set_int("health", 2);
        enter_level_one();
    }
    commando::UI_Custom& ui() { return *commando::UI_Custom::_instance.get(); }
    CanvasFrame frame() { return client::describe_canvas(*world, {}); }
    // Down and up share one finger id and one point, and both are judged against the same captured
    // frame; no game time passes between them.
    void tap(const char* name, const CanvasFrame& shown) {
        const engine::Vec3 c = centre(name);
        hands.handle(InputEvent::at(InputEvent::Type::TouchDown, c.x, c.y, 1), *world, shown, canvas, true, false);
        hands.handle(InputEvent::at(InputEvent::Type::TouchUp, c.x, c.y, 1), *world, shown, canvas, true, false);
    }
    void key(client::Key k, const CanvasFrame& shown) {
        // Press, then release, so no key stays held into the next input or case.
        for (const bool down : {true, false})
            hands.handle(InputEvent::key_event(k, down), *world, shown, canvas, true, false);
    }
    void pad(client::PadButton b, const CanvasFrame& shown) {
        for (const bool down : {true, false}) {
            InputEvent e = InputEvent::of(down ? InputEvent::Type::PadDown : InputEvent::Type::PadUp);
            e.pad = b;
            hands.handle(e, *world, shown, canvas, true, false);
        }
    }
};

TEST_F(ResultScreensHold, NothingOfTheLevelActsUnderAResultScreen) {
    struct Case {
        // A pointer to member lets the table name a panel without an instance; it is resolved on
        // the live UI inside the loop.
        engine::ObjectRef commando::UI_Custom::*panel;
        bool opaque;
    };
    const Case cases[] = {{&commando::UI_Custom::RewardPanal, false},
                          {&commando::UI_Custom::LevelComplete, true},
                          {&commando::UI_Custom::LevelFailed, true},
                          {&commando::UI_Custom::rateDailoug, false}};
    const char* const level_buttons[] = {"PauseButton", "FireButton", "HealButton", "GrenadeButton"};
    for (const Case& c : cases) {
        engine::GameObject& panel = *(ui().*c.panel).get();
        SCOPED_TRACE(panel.name());
        panel.set_active(true);
        // Gives the panel a moment of game time before the frame is described.
        seconds(0.1);
        const CanvasFrame shown = frame();
        EXPECT_TRUE(shown.modal);
        for (const char* name : level_buttons) {
            const engine::Vec3 at = centre(name);
            const HitRegion* hit = shown.hit_at(at.x, at.y);
            ASSERT_NE(hit, nullptr) << name;
            // The topmost region at the button's centre is the screen's backdrop, so a press there
            // stops at it.
            EXPECT_EQ(hit->action, HitRegion::Action::Backdrop) << name;
            // Calls the button directly, past the hit test: it must refuse by itself too.
            EXPECT_FALSE(object(name).get_component<engine::Button>()->click()) << name;
            tap(name, shown);
        }
        key(client::Key::Space, shown);
        key(client::Key::G, shown);
        key(client::Key::H, shown);
        key(client::Key::Escape, shown);
        pad(client::PadButton::RightShoulder, shown);
        pad(client::PadButton::Start, shown);
        // Half a second for any press that got through to show its effect before the counts are
        // read.
        seconds(0.5);
        EXPECT_EQ(player().shots_fired(), 0u);
        EXPECT_EQ(combat::grenade_weapon_of(object("Player"))->ammo(), 2);
        // The default of -1 makes a missing entry fail instead of passing for an untouched stock.
        EXPECT_EQ(world->store().get_int("health", -1), 2);
        // Escape, Start and the tap on PauseButton would each show here or in the pause dialog if
        // they had paused the game.
        EXPECT_EQ(world->time_scale(), 1.0);
        EXPECT_FALSE(ui().PauseDailoug.get()->active_self());
        EXPECT_EQ(engine::pause_button(*world), nullptr);
        EXPECT_FALSE(engine::level_in_play(*world));
        // The gameplay buttons keep their shown state; the screen only covers them.
        EXPECT_TRUE(ui().GP_Buttons.get()->active_self());

        // What the level drew before the panel is hidden (full-screen results) or dimmed.
        const auto backdrop = std::find_if(shown.items.begin(), shown.items.end(), [](const client::DrawItem& i) {
            // Takes the first quad that covers the whole 1280 by 720 canvas and is more than half
            // opaque; fainter overlays do not count.
            return i.kind == client::DrawItem::Kind::Quad && i.rect == engine::Rect{0, 0, 1280, 720} && i.color.a > 0.5;
        });
        ASSERT_NE(backdrop, shown.items.end());
        // Exactly 1.0 hides the level; a value between 0.5 and 1.0 only dims it.
        EXPECT_EQ(backdrop->color.a == 1.0, c.opaque);
        // Items are drawn in list order, so the search starts at the backdrop: level text before
        // it is covered and allowed, text after it would show on top.
        EXPECT_TRUE(std::none_of(backdrop, shown.items.end(), [](const client::DrawItem& i) {
            return i.text == "Fire" || i.text == "Pause" || i.text.starts_with("- There are");
        })) << "nothing of the level is drawn over the backdrop";

        // Lowered before the next case, which would otherwise find two panels up and might measure
        // the wrong backdrop.
        panel.set_active(false);
        seconds(0.1);
    }
    // Once the screens are gone, the level plays again.
    ASSERT_TRUE(object("GrenadeButton").get_component<engine::Button>()->click());
    seconds(0.1);
    // From 2 to 1: the same button that refused under each panel works again, so the refusals came
    // from the screens.
    EXPECT_EQ(combat::grenade_weapon_of(object("Player"))->ammo(), 1);
}

TEST_F(ResultScreensHold, ThePointsAreSaidOnce) {
    world->store().set_int("coins", 150);
    ui().show_levelComplete();
    seconds(4);
    const CanvasFrame shown = frame();
    int points = 0;
    for (const client::DrawItem& i : shown.items) {
        // The search is case-sensitive, so the capitalised line is counted here and the other
        // spelling is ruled out separately below.
        if (i.text.find("POINTS EARNED") != std::string::npos) ++points;
        EXPECT_EQ(i.text.find("Points earned"), std::string::npos) << i.text;
    }
    EXPECT_EQ(points, 1);
    // The count accepts any text containing the words; this asks for the whole line, with the 150
    // stored above.
    EXPECT_NE(std::find_if(shown.items.begin(), shown.items.end(),
                           [](const client::DrawItem& i) { return i.text == "POINTS EARNED: 150"; }),
              shown.items.end());
}

}  // namespace
