/*
 * Runs fades in a small world with two scenes and reads the overlay's alpha, the scene load count
 * and the live texture count after chosen steps. Each fade is a copy of the template, started by a
 * direct call and then driven by world.step. The first part of a fade runs inside the starting
 * call with the delta time of the previous step, which is why many tests step once before
 * starting. Step lengths such as 0.125 are exact in binary, so alphas can be compared without a
 * tolerance.
 */
#include <gtest/gtest.h>

#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "transitions/LevelLoadFade.h"

namespace commando {
namespace {

constexpr engine::Color kTeal{0.2, 0.4, 0.6, 0.8};

// Two small scenes; every fade is a fresh copy of the template, as the kit makes them.
class Fades : public ::testing::Test {
protected:
    engine::World world;

    // Loading Level here already counts as one scene load, so tests either compare against a saved
    // count or include this load in their total.
    void SetUp() override {
        world.register_scene("Level", [](engine::World& w) { w.create_object("LevelRoot"); });
        world.register_scene("Other", [](engine::World& w) { w.create_object("OtherRoot"); });
        world.load_scene_now("Level");
    }

    // Later checks look for the overlay on the copy's own object, so they also depend on the
    // copied LevelLoadFadeobj naming the copy and not the template.
    engine::Ref<LevelLoadFade> copy() {
        engine::GameObject& o = world.instantiate(make_fade_object, engine::Vec3{}, engine::Quat{});
        return o.get_component<LevelLoadFade>();
    }
    // Valid only while the fade exists and has an Image; a fresh copy has none until an operation
    // prepares its overlay.
    static double alpha(const engine::Ref<LevelLoadFade>& fade) {
        return fade->game_object().get_component<engine::Image>()->color.a;
    }
    // Steps until the fade's object is gone; returns the frames it took (or -1).
    int frames_until_gone(const engine::Ref<LevelLoadFade>& fade, double dt, int limit) {
        // The reference turns empty once the object is freed, so it is tested after each step. The
        // -1 for an exhausted limit fails the callers' greater-than-zero checks.
        for (int i = 1; i <= limit; ++i) {
            world.step(dt);
            if (!fade) return i;
        }
        return -1;
    }
};

TEST_F(Fades, TemplateIsAnUnspawnedObjectNamingItself) {
    engine::GameObject& fade = make_fade_object(world);
    EXPECT_FALSE(fade.live());
    auto* behaviour = fade.get_component<LevelLoadFade>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->LevelLoadFadeobj.get(), &fade);
    // A second call builds another object, so changing one template cannot alter the next.
    EXPECT_NE(&make_fade_object(world), &fade);
}

TEST_F(Fades, EachOperationPreparesTheOverlayAndShowsItsFirstAlphaAtOnce) {
    struct Case {
        const char* name;
        // Both operations share this signature, so one table can drive them through a member
        // pointer.
        void (LevelLoadFade::*operation)(engine::Color, float, bool);
        bool fade_in;
        double first_alpha;  // delta 0.125 over a 2 s fade
    };
    const Case cases[] = {
        {"clearing", &LevelLoadFade::FadeAndLoadLevel, true, 1 - 0.0625},
        {"darkening", &LevelLoadFade::FadeAndLoadLevel, false, 0.0625},
        {"test fade darkens even when asked to fade in", &LevelLoadFade::FadeTest, true, 0.0625},
    };
    // Gives the world a delta time of 0.125 before any fade starts. Over 2 s the first advance is
    // 0.125 / 2 = 0.0625, which a clearing fade shows as 1 - 0.0625.
    world.step(0.125);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fade = copy();
        // Fades from earlier cases are still running in this world and hold their textures, so the
        // count is compared with its value just before the call.
        const std::size_t textures = world.live_texture_count();
        (fade.get()->*c.operation)(kTeal, 2, c.fade_in);
        engine::GameObject& object = fade->game_object();
        EXPECT_EQ(object.layer(), LevelLoadFade::kOverlayLayer);
        EXPECT_EQ(object.position, (engine::Vec3{0.5, 0.5, 1000}));
        auto* image = object.get_component<engine::Image>();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->texture.get(), nullptr);
        EXPECT_EQ(image->texture->pixel, kTeal);
        EXPECT_TRUE(image->texture->applied);
        EXPECT_TRUE(image->texture->survives_scene_loads);
        EXPECT_EQ(world.live_texture_count(), textures + 1);
        // The tint keeps its colour; only its alpha moves.
        EXPECT_EQ(image->color.r, 1);
        EXPECT_DOUBLE_EQ(image->color.a, c.first_alpha);
        // Even the reloading fade must not ask for a scene before its darkening has ended.
        EXPECT_FALSE(world.scene_change_requested());
    }
}

TEST_F(Fades, ClearingFadeEndsTheStepAfterItReachesItsLengthAndCleansUp) {
    world.step(0.125);
    auto fade = copy();
    fade->FadeAndLoadLevel(engine::kBlack, 0.5, true);
    // The first value is taken before any step: the call itself advanced by 0.125 / 0.5, giving
    // 0.75. Each of the three steps below then takes off another 0.25.
    std::vector<double> alphas{alpha(fade)};
    for (int i = 0; i < 3; ++i) {
        world.step(0.125);
        alphas.push_back(alpha(fade));
    }
    EXPECT_EQ(alphas, (std::vector<double>{0.75, 0.5, 0.25, 0}));
    ASSERT_TRUE(fade);  // t reached the length: alpha 0, object still there for one more step
    world.step(0.125);
    EXPECT_FALSE(fade);
    EXPECT_EQ(world.live_texture_count(), 0u);
}

TEST_F(Fades, ClearingFadeCarriesOnIntoTheNextScene) {
    world.step(0.125);
    auto fade = copy();
    fade->FadeAndLoadLevel(engine::kBlack, 1, true);
    // The load is only requested here and happens during the step. Alpha is 0.875 after the call
    // and 0.75 after that step, so the change of scene costs the fade no time.
    world.load_scene("Other");
    world.step(0.125);
    ASSERT_EQ(world.active_scene(), "Other");
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(alpha(fade), 0.75);
    EXPECT_GT(frames_until_gone(fade, 0.125, 20), 0);
    EXPECT_EQ(world.live_texture_count(), 0u);
}

TEST_F(Fades, ZeroLengthClearsWithinTheCallAndDarkeningAsksForTheReloadAtOnce) {
    auto clearing = copy();
    // With a length of 0 the fade loop never runs, so the sequence reaches its end before the call
    // returns.
    clearing->FadeAndLoadLevel(engine::kBlack, 0, true);
    EXPECT_FALSE(clearing->game_object().live());  // destroyed, freed at this frame's end
    EXPECT_FALSE(world.scene_change_requested());

    auto darkening = copy();
    darkening->FadeAndLoadLevel(engine::kBlack, 0, false);
    EXPECT_TRUE(world.scene_change_requested());
    // The reload has been requested but not carried out, so this count is still the one from
    // before it.
    const auto loads = world.scene_loads();
    world.step(1.0 / 60);
    EXPECT_FALSE(clearing);
    EXPECT_FALSE(darkening);  // went with the scene it was started in
    EXPECT_EQ(world.scene_loads(), loads + 1);
    EXPECT_EQ(world.active_scene(), "Level");
    // Releasing the texture starts when the old scene's fade is destroyed; the count is read after
    // one more step so that the release has gone through.
    world.step(1.0 / 60);
    EXPECT_EQ(world.live_texture_count(), 0u);
}

TEST_F(Fades, ATimeScaleOfZeroHoldsTheFade) {
    world.step(0.125);
    auto fade = copy();
    fade->FadeTest(engine::kBlack, 1, false);
    world.step(0.125);
    EXPECT_DOUBLE_EQ(alpha(fade), 0.25);
    world.set_time_scale(0);
    // Delta time is 0 while the scale is 0, so t gains nothing however many frames pass, and the
    // fade resumes from 0.25 instead of jumping ahead.
    for (int i = 0; i < 50; ++i) world.step(0.125);
    EXPECT_DOUBLE_EQ(alpha(fade), 0.25);
    world.set_time_scale(1);
    world.step(0.125);
    EXPECT_DOUBLE_EQ(alpha(fade), 0.375);
}

TEST_F(Fades, DeathFadeDarkensHoldsBlackAndLoadsNothing) {
    auto fade = copy();
    fade->FadeTest(engine::kBlack, 4, false);
    const auto loads = world.scene_loads();
    for (int i = 0; i < 270; ++i) world.step(1.0 / 60);  // 4.5 s: black, waiting
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(alpha(fade), 1);
    // About 300 frames are needed in all, 240 for darkening and 60 for the hold. After 270 of them
    // some 30 remain, and the bounds of 20 and 40 leave room for rounding and for the frame on
    // which each wait ends.
    const int more = frames_until_gone(fade, 1.0 / 60, 120);
    EXPECT_GT(more, 20);  // not before 4 s of darkening and 1 s of black
    EXPECT_LT(more, 40);
    EXPECT_EQ(world.scene_loads(), loads);
    EXPECT_FALSE(world.scene_change_requested());
    EXPECT_EQ(world.active_scene(), "Level");
    EXPECT_EQ(world.live_texture_count(), 0u);
}

TEST_F(Fades, RestartFadeReloadsTheSceneAndStillReleasesItsTexture) {
    world.step(0.125);
    auto fade = copy();
    fade->FadeAndLoadLevel(engine::kBlack, 0.5, false);
    const auto loads = world.scene_loads();
    // The call brings t to 0.125 and these steps bring it to 0.5, so the overlay is fully dark
    // while the sequence still waits for its next frame. Only the step after that leaves the loop
    // and requests the load.
    for (int i = 0; i < 3; ++i) world.step(0.125);
    EXPECT_DOUBLE_EQ(alpha(fade), 1);
    EXPECT_EQ(world.scene_loads(), loads);  // black; the reload comes a step later
    world.step(0.125);
    EXPECT_EQ(world.scene_loads(), loads + 1);
    EXPECT_EQ(world.active_scene(), "Level");
    EXPECT_FALSE(fade);
    world.step(0.125);
    EXPECT_EQ(world.live_texture_count(), 0u);
}

TEST_F(Fades, RestartFadeLoadsWhateverSceneIsActiveWhenTheDarkeningEnds) {
    world.step(0.125);
    auto fade = copy();
    fade->game_object().mark_survives_scene_loads();  // lets it outlive the change below
    fade->FadeAndLoadLevel(engine::kBlack, 0.5, false);
    // Switches scenes after the fade has started, which shows that the scene name is read when the
    // darkening ends and not when it begins.
    world.load_scene_now("Other");
    for (int i = 0; i < 5; ++i) world.step(0.125);
    EXPECT_EQ(world.active_scene(), "Other");
    EXPECT_EQ(world.scene_loads(), 3u);  // Level, Other, and Other again
    // It survived the reload too: it removes itself after its black second.
    EXPECT_GT(frames_until_gone(fade, 0.125, 20), 0);
    EXPECT_EQ(world.live_texture_count(), 0u);
}

TEST_F(Fades, FadeTestClearsAnOverlayAlreadyInPlace) {
    auto fade = copy();
    engine::Texture& texture = world.create_texture();
    auto& image = fade->game_object().add_component<engine::Image>();
    // This texture was not made by prepare_overlay, so the fade's own list does not know it. It is
    // released only because the ending sequence destroys the texture its image shows.
    image.texture = &texture;
    world.step(0.5);
    fade->fadeTest();
    EXPECT_DOUBLE_EQ(image.color.a, 0.75);
    // At 0.5 s a step over 2 s, alpha goes from 0.75 to 0.5, 0.25 and 0 in three steps, and the
    // fourth removes the object.
    EXPECT_EQ(frames_until_gone(fade, 0.5, 10), 4);
    EXPECT_EQ(world.live_texture_count(), 0u);
}

TEST_F(Fades, WithoutItsFadeObjectAFadeDoesNothing) {
    auto fade = copy();
    // Clearing the reference makes preparation stop before it creates a texture, adds an image or
    // starts a sequence.
    fade->LevelLoadFadeobj.reset();
    fade->FadeAndLoadLevel(engine::kBlack, 2, false);
    fade->FadeTest(engine::kBlack, 2, false);
    EXPECT_EQ(fade->game_object().get_component<engine::Image>(), nullptr);
    EXPECT_EQ(world.live_texture_count(), 0u);
    EXPECT_EQ(fade->running_sequences("DoFadeOut"), 0);
}

}  // namespace
}  // namespace commando
