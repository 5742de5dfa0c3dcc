// The window's frame description and the player's hands, without a GPU or a
// display: what the canvas would draw from the menu scene, where a press
// lands, and what the stand-ins' own screens show and answer.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/client/canvas_frame.h"
#include "platform/client/canvas_layout.h"
#include "platform/client/canvas_style.h"
#include "platform/client/input_router.h"
#include "platform/engine/widgets.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "platform/services/purchasing.h"
#include "scenes/launch.h"
#include "scenes/scene_settings.h"

namespace {

using client::CanvasFrame;
using client::DrawItem;
using client::HitRegion;

// A fresh launch on a store in memory, with manual stand-ins, past the
// menu's loading picture and its button reveal.
class CanvasFixture : public testing::Test {
protected:
    // Declared before the world, whose initializer launches on it: members are built in this order
    // and destroyed in reverse, so the device outlives the world.
    commando::Device device;
    std::unique_ptr<engine::World> world = commando::launch(device, {});
    client::InputRouter hands;
    // A 1280 by 720 window gives the viewport {0, 0, 1280, 720}, so window points and canvas
    // points are the same numbers, and a rect's centre can be passed as an event's position
    // unchanged.
    const client::Viewport canvas = client::letterbox(1280, 720);

    void SetUp() override { seconds(17); }
    // Runs the world in fixed steps of 1/60 s: seconds(0.1) is 6 steps, seconds(17) is 1020.
    // Rounding keeps a product that falls just short of a whole number from losing its last step.
    void seconds(double s) {
        for (int i = 0; i < std::lround(s * 60); ++i) world->step(1.0 / 60);
    }
    CanvasFrame frame(client::PointerState pointer = {}) {
        client::FrameOptions options;
        options.pointer = std::move(pointer);
        return client::describe_canvas(*world, options);
    }
    engine::GameObject& object(const char* name) {
        engine::GameObject* o = world->find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    static engine::Rect rect_of(const engine::GameObject& o) { return o.get_component<engine::RectTransform>()->rect; }
    // Matches the rect exactly, with no tolerance, and gives the first such quad in drawing order,
    // or null. The pointer leads into the frame's own items, so the frame has to outlive its use.
    static const DrawItem* quad_at(const CanvasFrame& f, engine::Rect r) {
        for (const DrawItem& i : f.items)
            if (i.kind == DrawItem::Kind::Quad && i.rect == r) return &i;
        return nullptr;
    }
    static bool has_text(const CanvasFrame& f, const std::string& text) {
        return std::any_of(f.items.begin(), f.items.end(),
                           [&](const DrawItem& i) { return i.kind == DrawItem::Kind::Text && i.text == text; });
    }
    // A left press and release at canvas points, as a back end reports them.
    void click_at(double x, double y, double release_x, double release_y) {
        using Type = client::InputEvent::Type;
        // Press and release are both judged against the one frame taken before the press. Nothing
        // here steps the world, so a test that waits for a panel runs seconds() afterwards.
        const CanvasFrame shown = frame();
        hands.handle(client::InputEvent::at(Type::MouseDown, x, y), *world, shown, canvas, false, false);
        hands.handle(client::InputEvent::at(Type::MouseUp, release_x, release_y), *world, shown, canvas, false, false);
    }
    void click_centre(engine::Rect r) { click_at(r.x + r.w / 2, r.y + r.h / 2, r.x + r.w / 2, r.y + r.h / 2); }
};

TEST_F(CanvasFixture, ButtonsShowTheirStateAndCaptionAndOnlyWhatIsShownIsDrawn) {
    engine::GameObject& play = object("Multi_Btn");
    const engine::Rect r = rect_of(play);
    const double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    using client::style::ButtonLook;
    struct Case {
        const char* name;
        client::PointerState pointer;
        ButtonLook look;
    };
    // The pointer is at the button's centre in the last three cases; what differs is whether it is
    // down and on which object the press began. Down with no pressed object must look Normal, not
    // Hovered.
    const Case cases[] = {
        {"Away", {}, ButtonLook::Normal},
        {"Over", {cx, cy, false, {}}, ButtonLook::Hovered},
        {"PressedOnIt", {cx, cy, true, &play}, ButtonLook::Pressed},
        {"PressStartedElsewhere", {cx, cy, true, {}}, ButtonLook::Normal},
    };
    for (const Case& c : cases) {
        const CanvasFrame f = frame(c.pointer);
        const DrawItem* face = quad_at(f, r);
        ASSERT_NE(face, nullptr) << c.name;
        EXPECT_EQ(face->color, client::style::button_color(c.look)) << c.name;
        EXPECT_TRUE(has_text(f, "Play")) << c.name;
    }
    play.get_component<engine::Button>()->clickable = false;
    // The flag is read when the frame is described, so the change shows without a step of the
    // world.
    const CanvasFrame f = frame();
    EXPECT_EQ(quad_at(f, r)->color, client::style::button_color(ButtonLook::Unclickable));
    EXPECT_EQ(f.hit_at(cx, cy), nullptr);  // an unclickable button takes no press

    // The exit dialog is hidden: none of its words are drawn.
    EXPECT_FALSE(has_text(f, "Do you want to exit?"));
    EXPECT_FALSE(has_text(f, "Yes"));
}

TEST_F(CanvasFixture, APanelOverTheMenuHidesWhatIsUnderIt) {
    struct Case {
        const char* opened_by;
        const char* panel;
    };
    for (const Case c : {Case{"Ad_Btn", "StorePanal"}, Case{"SettingsBtn", "setting_panal"}}) {
        // A new world for each case, so the first case's panel is not still open in the second.
        // The launch finishes before the assignment destroys the old world, so for a moment both
        // exist on the same device.
        world = commando::launch(device, {});
        seconds(17);
        click_centre(rect_of(object(c.opened_by)));
        seconds(3);
        const CanvasFrame f = frame();
        const DrawItem* back = quad_at(f, rect_of(object(c.panel)));
        ASSERT_NE(back, nullptr) << c.panel;
        EXPECT_EQ(back->color.a, 1.0) << c.panel << " lets the menu show through";
    }
}

TEST_F(CanvasFixture, APressIsTheButtonsClickOnlyWhereItStartsAndEnds) {
    const engine::Rect play = rect_of(object("Multi_Btn"));
    const engine::Rect weapons = rect_of(object("W_Btn"));
    // Pressed on Play, let go over Weapons: neither is clicked.
    click_at(play.x + 10, play.y + 10, weapons.x + 10, weapons.y + 10);
    seconds(0.1);
    // Play opens this panel, as the second half shows, so finding none means that a release over
    // another button did not count as Play's click.
    EXPECT_EQ(world->find("weapon_panal"), nullptr);

    click_centre(play);
    seconds(0.1);
    ASSERT_NE(world->find("weapon_panal"), nullptr);
    EXPECT_TRUE(world->find("weapon_panal")->active_in_hierarchy());
}

TEST_F(CanvasFixture, TheSliderFollowsTheDrag) {
    click_centre(rect_of(object("SettingsBtn")));
    seconds(0.1);
    engine::GameObject& volume = object("s1");
    const engine::Rect r = rect_of(volume);
    using Type = client::InputEvent::Type;
    const CanvasFrame shown = frame();
    hands.handle(client::InputEvent::at(Type::MouseDown, r.x + r.w / 2, r.y + r.h / 2), *world, shown, canvas, false,
                 false);
    // The value runs from 0 at the rect's left edge to 1 at its right, so a quarter of the width
    // gives 0.25. A slider left at the press, in the middle, would be far outside the tolerance of
    // 0.01.
    hands.handle(client::InputEvent::at(Type::MouseMove, r.x + r.w * 0.25, r.y + r.h / 2), *world, shown, canvas,
                 false, false);
    EXPECT_NEAR(volume.get_component<engine::Slider>()->value(), 0.25, 0.01);
    // No release has been sent, so the drag is still under way and the slider remains its target.
    EXPECT_EQ(world->input().drag_target(), &volume);
}

TEST_F(CanvasFixture, TheStandInsScreensShowTheirStateAndTakeThePlayersAnswer) {
    // The store's confirmation dialog, once the store is up and a purchase starts.
    auto* store = world->service<services::PurchasingService>();
    ASSERT_NE(store, nullptr);
    store->answer_initialization();
    seconds(0.1);
    // Clicks the component directly, past the router and the hit regions; the press under test is
    // the one on the dialog below.
    object("unlockAllLevels").get_component<engine::Button>()->click();
    ASSERT_TRUE(store->purchase_in_progress());
    CanvasFrame f = frame();
    EXPECT_TRUE(f.modal);
    EXPECT_TRUE(has_text(f, "Buy Unlock all levels for 1.99?"));
    ASSERT_EQ(f.hits.size(), 2u);  // Cancel and Buy, nothing of the scene under them
    // Refers into f.hits, so f must not be given a new frame before the last use of this name. The
    // count checked above makes the index valid.
    const HitRegion& cancel = f.hits[0];
    EXPECT_EQ(cancel.answer, services::OverlayButton::Answer::CancelPurchase);
    click_centre(cancel.rect);
    EXPECT_FALSE(store->purchase_in_progress());
    EXPECT_EQ(store->pending_count(), 0u);

    // An interstitial on screen: a full-screen card whose close button closes it.
    auto* sdk = world->service<services::AdSdk>();
    auto ad = sdk->create_interstitial(std::string(commando::settings::kInterstitialAdUnitId), "Test");
    ad->load_ad({});
    // The test answers the load itself, between load_ad and show; an empty optional is the good
    // outcome.
    ASSERT_EQ(sdk->control().interstitial_loaded(), std::nullopt);
    ad->show();
    f = frame();
    EXPECT_TRUE(has_text(f, "Advertisement"));
    ASSERT_EQ(f.hits.size(), 1u);
    click_centre(f.hits[0].rect);
    EXPECT_FALSE(sdk->control().ad_on_screen());
    EXPECT_FALSE(frame().modal);
}

TEST_F(CanvasFixture, AFadeInFrontCoversTheWholeCanvasWhateverItsPlaceInTheScene) {
    // Made first, so it comes first in scene order: its depth puts it on top.
    engine::GameObject& fade = world->create_object("Fade");
    fade.position.z = 1000;
    auto& image = fade.add_component<engine::Image>();
    engine::Texture& texture = world->create_texture();
    texture.pixel = {0, 0, 0, 1};
    image.texture = &texture;
    // The tint multiplies the pixel channel by channel: {1, 1, 1, 0.5} with {0, 0, 0, 1} gives {0,
    // 0, 0, 0.5}, a half-transparent black.
    image.color = {1, 1, 1, 0.5};
    world->spawn(fade);
    CanvasFrame f = frame();
    // Items are in painting order, so searching from the back finds the full-canvas quad painted
    // last, not a background painted early.
    const auto last_quad = std::find_if(f.items.rbegin(), f.items.rend(), [](const DrawItem& i) {
        return i.kind == DrawItem::Kind::Quad && i.rect == engine::Rect{0, 0, 1280, 720};
    });
    ASSERT_NE(last_quad, f.items.rend());
    EXPECT_EQ(last_quad->color, (engine::Color{0, 0, 0, 0.5}));  // the texture's pixel under its tint
    // Nothing of the scene is painted after it (only the stand-ins' banner, which is above the game).
    EXPECT_EQ(std::count_if(f.items.rbegin(), last_quad, [](const DrawItem& i) { return i.text == "Play"; }), 0);
}

TEST(CanvasOverlays, ARewardedAdCountsDownToItsReward) {
    engine::World world;
    // No control call answers this load: with true passed here it finishes by itself within the 70
    // steps below, about 1.17 s.
    auto& sdk = world.add_service(std::make_shared<services::AdSdk>(world, true));
    auto ad = sdk.create_rewarded_ad(std::string(commando::settings::kManagerRewardedAdUnitId), "Test");
    ad->load_ad({});
    for (int i = 0; i < 70; ++i) world.step(1.0 / 60);
    ASSERT_TRUE(ad->is_loaded());
    ad->show();
    world.step(0.5);
    const CanvasFrame f = client::describe_canvas(world, {});
    EXPECT_TRUE(std::any_of(f.items.begin(), f.items.end(), [](const DrawItem& i) { return i.text == "reward in 3 s"; }));
}

TEST(CanvasLayout, TheCanvasIsLetterboxedIntoAnyWindow) {
    struct Case {
        int w, h;
        client::Viewport expected;
    };
    // The canvas keeps its 16:9 shape. For 1000 by 1000 the width is the limit: 1000 * 720 / 1280
    // = 562.5, expected as 563, and the 437 rows left over put the top at 218. For 2000 by 720 the
    // height is the limit, and the 720 spare columns split into 360 a side.
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},
        {800, 450, {0, 0, 800, 450}},
        {1000, 1000, {0, 218, 1000, 563}},  // bars above and below
        {2000, 720, {360, 0, 1280, 720}},   // bars at the sides
    };
    for (const Case& c : cases) {
        const client::Viewport v = client::letterbox(c.w, c.h);
        EXPECT_EQ(std::tie(v.x, v.y, v.w, v.h), std::tie(c.expected.x, c.expected.y, c.expected.w, c.expected.h))
            << c.w << "x" << c.h;
    }
    const client::Viewport small = client::letterbox(800, 450);
    // The scale is 800 / 1280 = 0.625, so window x 400 is canvas x 400 / 0.625 = 640, and y 225 is
    // 360: the middle maps to the middle.
    EXPECT_DOUBLE_EQ(small.canvas_x(400), 640);
    EXPECT_DOUBLE_EQ(small.canvas_y(225), 360);
}

}  // namespace

namespace {

// A key as the desktop back end reports it: the game's key, if any, and the key's name.
client::InputRouter::Wants press(client::InputRouter& hands, engine::World& world, client::Key key, std::string name,
                                 bool down = true, bool repeat = false) {
    // The result holds what the window itself is asked to do, such as a screenshot; a key bound to
    // a game action shows in the world's input instead.
    const client::InputEvent e = client::InputEvent::key_event(key, down, repeat, std::move(name));
    return hands.handle(e, world, client::describe_canvas(world, {}), client::letterbox(1280, 720), true, true);
}

// The window's own keys, and the kit's actions through the player's keys.
TEST_F(CanvasFixture, TheFrameRateCounterAndTheWindowsNoticeShowOnlyWhenAsked) {
    EXPECT_FALSE(has_text(frame(), "0 fps"));
    client::FrameOptions options;
    options.frames_per_second = 58;
    options.notice = "Screenshot saved to /home/p/Pictures/commando/commando-1.png";
    const CanvasFrame shown = client::describe_canvas(*world, options);
    EXPECT_TRUE(has_text(shown, "58 fps"));
    EXPECT_TRUE(has_text(shown, options.notice));
}

TEST_F(CanvasFixture, TheWindowKeysAndThePlayersBoundKeys) {
    EXPECT_TRUE(press(hands, *world, client::Key::F5, "F5").reload_map);
    EXPECT_FALSE(press(hands, *world, client::Key::F5, "F5", true, true).reload_map) << "a held key asks once";
    EXPECT_TRUE(press(hands, *world, client::Key::F11, "F11").toggle_fullscreen);
    EXPECT_TRUE(press(hands, *world, client::Key::F12, "F12").screenshot);
    EXPECT_FALSE(press(hands, *world, client::Key::F12, "F12", true, true).screenshot) << "a held key asks once";

    auto* settings = world->service<services::PlayerSettingsService>();
    ASSERT_NE(settings, nullptr);
    // The second half of a binding is the key's name. The list is edited in place, and changed()
    // follows before a key is pressed.
    settings->settings.key_bindings[5].second = "F";  // Fire
    settings->changed();
    // With Key::None the name "F" is all there is to match against the bindings.
    press(hands, *world, client::Key::None, "F");
    EXPECT_TRUE(world->input().key_held("Fire"));
    // Fire is let go first; still held by F, it would fail the check on Space for the wrong
    // reason.
    press(hands, *world, client::Key::None, "F", false);
    press(hands, *world, client::Key::Space, "Space");
    EXPECT_FALSE(world->input().key_held("Fire")) << "the old key is free";
}

}  // namespace
