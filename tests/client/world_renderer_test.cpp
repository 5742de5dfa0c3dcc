/*
 * Draws small fixture scenes with a WorldRenderer and judges them by the pixels read back,
 * comparing pictures with one another or with a magenta clear colour, not with stored images. Each
 * test fills a WorldState with a map and a combat view, passes it to draw with a ViewTarget naming
 * framebuffer and box, then reads the target as packed 32-bit pixels. The fixture's window and
 * renderer serve all the draws of one test, so the renderer must be initialised before the first
 * draw, and what it remembers from one frame can show in the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include "platform/client/world_frame.h"
#include "platform/client/world_renderer.h"
#include "platform/client/gl_debug.h"
#include "tests/client/display_expected.h"
#include "tests/client/gl_window.h"
#include "tests/client/world_fixtures.h"

namespace {

constexpr int kWidth = 320, kHeight = 180;

class WorldRendererGl : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the window exists before the
    // renderer is constructed and outlives it.
    client_test::GlWindow gl{kWidth, kHeight};
    client::WorldRenderer renderer;

    // Taken while the fixture is constructed, before SetUp, so an error raised by the renderer's
    // init also counts against the test.
    std::uint64_t gl_errors_before = client::gl::error_count();

    void SetUp() override {
        if (!gl.ready()) { SKIP_OR_FAIL_WITHOUT_DISPLAY("no OpenGL here: " << gl.error()); }
        std::string error;
        // A fatal failure here keeps the test body from running, so no test draws with a renderer
        // that failed to initialise.
        ASSERT_TRUE(renderer.init(&error)) << error;
    }
    void TearDown() override {
        EXPECT_EQ(client::gl::error_count(), gl_errors_before) << "GL reported: " << client::gl::last_error();
    }
    client::ViewTarget whole() const { return {gl.target(), 0, 0, kWidth, kHeight, false}; }

    // Each call starts from a fresh WorldState, so two pictures differ only by the view and
    // environment passed in, plus whatever the shared renderer kept from earlier draws.
    std::vector<std::uint32_t> draw(const combat::CombatView& view, int environment = 1) {
        client::WorldState state;
        state.map = std::make_shared<combat::LevelMap>(client_test::yard_map(environment));
        state.combat = view;
        renderer.draw(state, whole());
        return gl.read_pixels();
    }
    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y_from_top) {
        // The pixel rows start at the bottom, so the row is flipped: y_from_top 0 reads row 179,
        // which begins at index 57280.
        return pixels[static_cast<std::size_t>((kHeight - 1 - y_from_top) * kWidth + x)];
    }
};

TEST_F(WorldRendererGl, DrawsAVariedViewWithTheEnemyAtTheCentre) {
    const std::vector<std::uint32_t> with_enemy = draw(client_test::enemy_ahead(4));
    combat::CombatView empty = client_test::enemy_ahead(4);
    empty.enemies.clear();
    const std::vector<std::uint32_t> without = draw(empty);

    const std::set<std::uint32_t> colours(with_enemy.begin(), with_enemy.end());
    EXPECT_GT(colours.size(), 50u) << "the view is empty or uniform";
    // Sky above, ground below.
    EXPECT_NE(at(with_enemy, kWidth / 2, 5), at(with_enemy, kWidth / 2, kHeight - 5));
    // The centre shows the enemy: its pixels change when the enemy is there.
    int changed = 0;
    // Compares the 3 by 3 block around pixel (160, 90). All nine must differ, so an enemy drawn
    // off centre or only a pixel wide fails.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            changed += at(with_enemy, kWidth / 2 + dx, kHeight / 2 + dy) != at(without, kWidth / 2 + dx, kHeight / 2 + dy);
    EXPECT_EQ(changed, 9);
    // Far off to the side, nothing changes.
    EXPECT_EQ(at(with_enemy, 10, kHeight / 2), at(without, 10, kHeight / 2));
}

TEST_F(WorldRendererGl, TheTwoEnvironmentsLookApartAndTheHurtEdgeIsRed) {
    const combat::CombatView view = client_test::enemy_ahead(6);
    const std::vector<std::uint32_t> sand = draw(view, 1), snow = draw(view, 2);
    EXPECT_NE(at(sand, 20, 10), at(snow, 20, 10));
    EXPECT_NE(at(sand, kWidth / 2, kHeight - 10), at(snow, kWidth / 2, kHeight - 10));

    combat::CombatView hurt = view;
    hurt.player.hurt = 1;
    // Drawn in environment 2 like the snow picture, so the hurt value is the only difference
    // between the two.
    const std::vector<std::uint32_t> red = draw(hurt, 2);
    const auto channel = [](std::uint32_t rgba, int shift) { return static_cast<int>((rgba >> shift) & 0xff); };
    const std::uint32_t corner = at(red, 2, 2), plain = at(snow, 2, 2);
    // Red minus green is compared, because a pale corner already has much red. If the plain corner
    // has 200 of both, its gap is 0 and the hurt corner's gap must exceed 60.
    EXPECT_GT(channel(corner, 0) - channel(corner, 8), channel(plain, 0) - channel(plain, 8) + 60);
    EXPECT_EQ(at(red, kWidth / 2, kHeight / 2), at(snow, kWidth / 2, kHeight / 2));  // the centre stays clear
}

TEST_F(WorldRendererGl, APlayersShotLightsTheGroundForAMomentOnly) {
    // One state and one renderer serve all three frames, since the flash comes from the shot count
    // rising between frames.
    client::WorldState state;
    state.map = std::make_shared<combat::LevelMap>(client_test::yard_map());
    state.combat = client_test::enemy_ahead(6);
    state.combat.player.pitch = -0.6;  // looking down at the ground ahead
    // Draws one frame and adds up red, green and blue over every fourth pixel of every fourth row
    // in the lower half: 23 rows of 80 samples. The sum fits a 32-bit long even if every sample is
    // white.
    const auto brightness = [&](double seconds, std::uint64_t shots) {
        state.seconds = seconds;
        state.combat.player.shots_fired = shots;
        renderer.draw(state, whole());
        const std::vector<std::uint32_t> pixels = gl.read_pixels();
        long sum = 0;
        for (int y = kHeight / 2; y < kHeight; y += 4)
            for (int x = 0; x < kWidth; x += 4) {
                const std::uint32_t p = at(pixels, x, y);
                sum += (p & 0xff) + ((p >> 8) & 0xff) + ((p >> 16) & 0xff);
            }
        return sum;
    };
    // The order of these calls matters: this frame gives the renderer a count of 3 to compare
    // with, the next raises it to 4 after 0.02 s, and the last keeps 4 for another 0.48 s.
    const long before = brightness(1.0, 3);
    const long flash = brightness(1.02, 4);      // a shot counted since the last frame
    const long after = brightness(1.5, 4);       // long since
    // Multiplying before dividing keeps the tenth in integer arithmetic: from 100000 the flash
    // must exceed 110000.
    EXPECT_GT(flash, before * 11 / 10) << "the shot lights nothing";
    // Exact equality requires the flash to be gone, not merely dimmed, and the rest of the picture
    // not to change with the time.
    EXPECT_EQ(after, before) << "the flash stays lit";
}

TEST_F(WorldRendererGl, DrawsIntoTheTargetsBoxOnlyAndLeavesTheStateItPromises) {
    gl.bind_target();
    // glClear obeys the scissor box, so the test must be off for magenta to reach the whole
    // target.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    client::WorldState state;
    state.map = std::make_shared<combat::LevelMap>(client_test::yard_map());
    state.combat = client_test::enemy_ahead(4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);  // the target is named, not found bound
    renderer.draw(state, {gl.target(), 40, 20, 160, 90, false});

    GLint viewport[4] = {}, scissor[4] = {}, bound = -1;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    // The extra parentheses stop the macro from splitting the braced list at its commas.
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{40, 20, 160, 90}));
    EXPECT_EQ(std::vector<GLint>(scissor, scissor + 4), (std::vector<GLint>{40, 20, 160, 90}));
    EXPECT_EQ(static_cast<GLuint>(bound), gl.target());
    // Code that draws after the renderer may rely on this state: scissor on and set to the box,
    // depth test off, blending on.
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_SCISSOR_TEST);
    const std::vector<std::uint32_t> pixels = gl.read_pixels();
    const std::uint32_t magenta = 0xffff00ffu;  // RGBA bytes in memory order
    // Counts rows from the bottom as the box does, unlike the fixture's at(), which counts from
    // the top.
    const auto gl_at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * kWidth + x)]; };
    EXPECT_EQ(gl_at(10, 10), magenta);             // outside: untouched
    EXPECT_EQ(gl_at(250, 150), magenta);
    // The box covers x 40 to 199 and y 20 to 109, so these two points lie one pixel inside
    // opposite corners, and (201, 111) lies just beyond the upper one.
    EXPECT_NE(gl_at(41, 21), magenta);             // the box's corners: the world
    EXPECT_NE(gl_at(198, 108), magenta);
    EXPECT_EQ(gl_at(201, 111), magenta);
}

// A view drawn at a share of its pixels (a phone's frame rate held) still
// fills exactly its box, stretched, and shows the same scene: the sky above
// the ground, the enemy at the centre. Whether the target's depth would
// allow drawing in it directly makes no difference.
TEST_F(WorldRendererGl, ACoarseViewFillsItsBoxWithTheSameScene) {
    client::WorldState state;
    state.map = std::make_shared<combat::LevelMap>(client_test::yard_map());
    state.combat = client_test::enemy_ahead(4);
    // Clears to magenta and draws the same state each time, so the pictures differ only by scale
    // and depth flag, and surviving magenta marks pixels the draw never touched.
    const auto picture = [&](double scale, bool deep_depth) {
        gl.bind_target();
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer.draw(state, {gl.target(), 40, 20, 160, 90, deep_depth, false, scale});
        glDisable(GL_SCISSOR_TEST);
        return gl.read_pixels();
    };
    // Returns the largest difference among red, green and blue, leaving alpha out. For 0xff102030
    // against 0xff152028 the differences are 8, 0 and 5, so the result is 8.
    const auto channel_gap = [](std::uint32_t a, std::uint32_t b) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
        return most;
    };
    const std::vector<std::uint32_t> whole_view = picture(1, false);
    const auto gl_at = [](const std::vector<std::uint32_t>& p, int x, int y) { return p[static_cast<std::size_t>(y * kWidth + x)]; };
    for (const bool deep : {false, true})
        for (const double scale : {0.5, 0.3}) {
            const std::vector<std::uint32_t> coarse = picture(scale, deep);
            const std::uint32_t magenta = 0xffff00ffu;
            int holes = 0, outside_touched = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    // The comparison below counts opposite things on each side: inside the box a
                    // pixel counts when it is still magenta, outside when it no longer is. Both
                    // totals must be 0.
                    const bool inside = x >= 40 && x < 200 && y >= 20 && y < 110;
                    (inside ? holes : outside_touched) += (gl_at(coarse, x, y) == magenta) == inside;
                }
            EXPECT_EQ(holes, 0) << "scale " << scale << (deep ? ", deep" : "");
            EXPECT_EQ(outside_touched, 0) << "scale " << scale << (deep ? ", deep" : "");
            // The enemy at the centre and the sky near the top read as in the whole view.
            EXPECT_LT(channel_gap(gl_at(coarse, 120, 65), gl_at(whole_view, 120, 65)), 40) << "scale " << scale;
            // Rows count from the bottom: (120, 65) above is the box's centre, 40 + 160 / 2 and 20
            // + 90 / 2, while row 105 is four below the box's top row, 109.
            EXPECT_LT(channel_gap(gl_at(coarse, 120, 105), gl_at(whole_view, 120, 105)), 24) << "scale " << scale;
        }
}

// The view paints every pixel of its box (no hole shows what lay under it),
// whichever way the eye looks from where a player stands.
TEST_F(WorldRendererGl, PaintsEveryPixelOfItsBoxWhereverTheEyeLooks) {
    // This test makes its own framebuffer with a 24-bit depth buffer, so it can pass true for the
    // depth flag that the fixture's whole() leaves false.
    GLuint framebuffer = 0, buffers[2] = {};
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, buffers);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLenum formats[2] = {GL_RGBA8, GL_DEPTH_COMPONENT24};
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    // The two arrays are read in step, so each format must keep the same index as its attachment.
    for (int i = 0; i < 2; ++i) {
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[i]);
        glRenderbufferStorage(GL_RENDERBUFFER, formats[i], kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER, buffers[i]);
    }
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    client::WorldState state;
    state.map = std::make_shared<combat::LevelMap>(client_test::yard_map());
    state.combat = client_test::enemy_ahead(4);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth * kHeight));
    // Three standing places, five yaws and five pitches give 75 views, from steeply down to
    // steeply up.
    for (const engine::Vec3 eye : {engine::Vec3{0, 1.7, 0}, engine::Vec3{-3.5, 1.7, 5.5}, engine::Vec3{3.5, 1.7, -1.8}})
        for (const double yaw : {0.0, 1.2, 2.5, 3.8, 5.0})
            for (const double pitch : {-1.4, -0.5, 0.0, 0.6, 1.4}) {
                state.combat.player.eye = eye;
                state.combat.player.yaw = yaw;
                state.combat.player.pitch = pitch;
                // Bound again for every view so that the clear lands here whatever the last draw
                // left bound. Without a fresh clear, pixels of the previous view would hide a
                // hole.
                glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
                glDisable(GL_SCISSOR_TEST);
                glClearColor(1, 0, 1, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                renderer.draw(state, {framebuffer, 0, 0, kWidth, kHeight, true, true});
                glDisable(GL_SCISSOR_TEST);
                glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xffff00ffu), 0)
                    << "from " << eye.x << ", " << eye.z << " looking " << yaw << ", " << pitch;
            }
    glDeleteRenderbuffers(2, buffers);
    glDeleteFramebuffers(1, &framebuffer);
}

}  // namespace
