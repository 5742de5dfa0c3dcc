// The canvas and world renderers on real GL (Mesa under Xvfb in the test
// command): the same picture in an OpenGL 3.3 core context and in an OpenGL
// ES 3.0 one (what a browser's WebGL2 is), texts set to fit their boxes,
// and no GL error reported by either.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/client/canvas_renderer.h"
#include "platform/client/gl_debug.h"
#include "platform/client/glyph_atlas.h"
#include "platform/client/world_frame.h"
#include "platform/client/world_renderer.h"
#include "tests/client/display_expected.h"
#include "tests/client/gl_window.h"
#include "tests/client/world_fixtures.h"

namespace {

using client_test::GlWindow;

constexpr int kWidth = 640, kHeight = 360;  // half the canvas: a scale of 0.5

// A canvas with every shape and a text of each weight over a backdrop.
client::CanvasFrame every_kind_of_item() {
    client::CanvasFrame f;
    f.quad({0, 500, 1280, 220}, {0.1, 0.2, 0.3, 1});
    const client::Shape shapes[] = {client::Shape::Rect, client::Shape::RoundedRect, client::Shape::Ellipse,
                                    client::Shape::Star, client::Shape::Ring};
    for (int i = 0; i < 5; ++i) f.quad({40.0 + 240 * i, 540, 160, 160}, {0.9, 0.6, 0.2, 0.8}, shapes[i]);
    f.label({0, 20, 1280, 80}, "Mission 1: Clear the village", 48, {1, 1, 1, 1}, true);
    f.label({0, 120, 1280, 60}, "Ammo: 19 / 121 \xc3\x97 2", 36, {1, 1, 0.6, 1});
    return f;
}

struct Drawn {
    std::vector<std::uint32_t> pixels;
    std::uint64_t gl_errors = 0;
    std::string why_not;  // no such context here
};

// Draws the yard with an enemy, then the canvas over it, in a fresh context.
Drawn draw_both(GlWindow::Api api) {
    Drawn out;
    const std::uint64_t errors_before = client::gl::error_count();
    GlWindow gl(kWidth, kHeight, api);
    if (!gl.ready()) {
        out.why_not = gl.error();
        return out;
    }
    {
        client::WorldRenderer world;
        client::CanvasRenderer canvas;
        std::string error;
        EXPECT_TRUE(world.init(&error)) << error;
        EXPECT_TRUE(canvas.init(&error)) << error;
        client::WorldState state;
        state.map = std::make_shared<combat::LevelMap>(client_test::yard_map());
        state.combat = client_test::enemy_ahead(5);
        world.draw(state, {gl.target(), 0, 0, kWidth, kHeight, false});
        canvas.draw(every_kind_of_item(), client::letterbox(kWidth, kHeight), kHeight);
        out.pixels = gl.read_pixels();
    }
    out.gl_errors = client::gl::error_count() - errors_before;
    return out;
}

int channel_gap(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    return worst;
}

TEST(GlRenderers, DrawTheSamePictureInOpenGl33CoreAndOpenGlEs30WithoutAGlError) {
    const Drawn core = draw_both(GlWindow::Api::Core33);
    if (!core.why_not.empty()) { SKIP_OR_FAIL_WITHOUT_DISPLAY("no OpenGL here: " << core.why_not); }
    const Drawn es = draw_both(GlWindow::Api::Es30);
    ASSERT_TRUE(es.why_not.empty()) << es.why_not;
    EXPECT_EQ(core.gl_errors, 0u) << client::gl::last_error();
    EXPECT_EQ(es.gl_errors, 0u) << client::gl::last_error();
    ASSERT_EQ(core.pixels.size(), es.pixels.size());
    int differing = 0;
    for (std::size_t i = 0; i < core.pixels.size(); ++i) differing += channel_gap(core.pixels[i], es.pixels[i]) > 8;
    // Precision may move an edge pixel; the picture is the same.
    EXPECT_LT(differing, static_cast<int>(core.pixels.size() / 500)) << differing << " pixels differ";
    const std::set<std::uint32_t> colours(core.pixels.begin(), core.pixels.end());
    EXPECT_GT(colours.size(), 100u) << "the picture is empty or uniform";
}

class CanvasText : public testing::Test {
protected:
    GlWindow gl{kWidth, kHeight};
    std::optional<client::CanvasRenderer> canvas;
    std::uint64_t errors_before = client::gl::error_count();

    void SetUp() override {
        if (!gl.ready()) { SKIP_OR_FAIL_WITHOUT_DISPLAY("no OpenGL here: " << gl.error()); }
        canvas.emplace();
        std::string error;
        ASSERT_TRUE(canvas->init(&error)) << error;
    }
    void TearDown() override {
        canvas.reset();
        EXPECT_EQ(client::gl::error_count(), errors_before) << client::gl::last_error();
    }
    // The frame drawn on black, bottom row first.
    std::vector<std::uint32_t> drawn(const client::CanvasFrame& frame) {
        gl.bind_target();
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        canvas->draw(frame, client::letterbox(kWidth, kHeight), kHeight);
        return gl.read_pixels();
    }
    // The pixel at a point in canvas units (top-left origin), RGB.
    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, double x, double y) {
        const int column = static_cast<int>(x / 2), row = kHeight - 1 - static_cast<int>(y / 2);
        return pixels[static_cast<std::size_t>(row * kWidth + column)] & 0x00ffffffu;
    }
    // Draws the frame on black; the columns (in canvas units) where any
    // pixel is lit.
    std::vector<bool> lit_columns(const client::CanvasFrame& frame) {
        const std::vector<std::uint32_t> pixels = drawn(frame);
        std::vector<bool> lit(kWidth * 2, false);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pixels[static_cast<std::size_t>(y * kWidth + x)] & 0x00ffffffu) lit[x * 2] = lit[x * 2 + 1] = true;
        return lit;
    }
    // The first and last lit column; -1 when none is.
    static std::pair<int, int> lit_span(const std::vector<bool>& lit) {
        int first = -1, last = -1;
        for (int x = 0; x < static_cast<int>(lit.size()); ++x)
            if (lit[x]) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
};

TEST_F(CanvasText, ATextWiderThanItsBoxIsSetSmallerToFitIt) {
    // Boxes as the HUD's counters are, with their texts at the largest the
    // game shows, asked far too large for the box.
    for (const char* text : {"Ammo: 19 / 121", "Ammo: 120 / 999", "Enemies: 25", "Grenades: 5"}) {
        for (const double box_width : {120.0, 200.0, 320.0}) {
            client::CanvasFrame f;
            f.label({400, 300, box_width, 40}, text, 40, {1, 1, 1, 1}, true);
            const auto [first, last] = lit_span(lit_columns(f));
            ASSERT_GE(first, 0) << text << " is not drawn";
            EXPECT_GE(first, 400) << text << " spills out on the left of a box " << box_width << " wide";
            EXPECT_LE(last, 400 + box_width) << text << " spills out on the right of a box " << box_width << " wide";
            EXPECT_GT(last - first, box_width * 0.8) << text << " is set smaller than it needs";
        }
    }
}

TEST_F(CanvasText, ATextThatFitsKeepsItsSize) {
    client::CanvasFrame small, same_in_a_wide_box;
    small.label({400, 300, 400, 40}, "Ammo: 19 / 121", 24, {1, 1, 1, 1});
    same_in_a_wide_box.label({200, 300, 800, 40}, "Ammo: 19 / 121", 24, {1, 1, 1, 1});
    const auto width = [](const std::vector<bool>& lit) {
        const auto [first, last] = lit_span(lit);
        return last - first;
    };
    EXPECT_EQ(width(lit_columns(small)), width(lit_columns(same_in_a_wide_box)));
}

// Plain rectangles, shapes and glyphs take separate programs, and items of
// one program are drawn together where nothing between them overlaps: what
// overlaps still shows in the frame's order, whichever programs draw it.
TEST_F(CanvasText, OverlappingItemsShowInTheFramesOrderAcrossPrograms) {
    constexpr std::uint32_t kRed = 0x0000ff, kGreen = 0x00ff00, kBlue = 0xff0000;  // as RGBA bytes read
    client::CanvasFrame f;
    f.quad({100, 100, 400, 200}, {1, 0, 0, 1});                                // red, flat
    f.quad({200, 100, 200, 200}, {0, 1, 0, 1}, client::Shape::Ellipse);       // green over it
    f.quad({260, 160, 40, 40}, {0, 0, 1, 1});                                  // blue over the ellipse
    f.quad({700, 100, 200, 200}, {0, 1, 0, 1}, client::Shape::RoundedRect);   // apart: green
    f.label({700, 100, 200, 200}, "II", 160, {0, 0, 1, 1}, true);              // blue text over it
    f.quad({790, 180, 20, 40}, {1, 0, 0, 1});                                  // red over the text
    f.quad({1000, 100, 100, 100}, {0, 0, 1, 1});                               // apart: blue
    f.quad({100, 400, 200, 100}, {1, 0, 0, 1});                                // red, opaque
    f.quad({150, 400, 100, 100}, {1, 1, 1, 0.5});                              // half white over it
    f.quad({180, 430, 40, 40}, {0, 0, 1, 1});                                  // opaque blue over that
    f.quad({230, 430, 40, 40}, {1, 1, 1, 0.5});                                // half white again, partly over the first
    const std::vector<std::uint32_t> p = drawn(f);
    const auto channels = [](std::uint32_t rgb) { return std::array<int, 3>{int(rgb & 0xff), int(rgb >> 8 & 0xff), int(rgb >> 16 & 0xff)}; };
    const auto near = [&](std::uint32_t rgb, std::array<int, 3> want) {
        const std::array<int, 3> got = channels(rgb);
        for (int c = 0; c < 3; ++c)
            if (std::abs(got[c] - want[c]) > 2) return false;
        return true;
    };
    EXPECT_TRUE(near(at(p, 160, 410), {255, 128, 128})) << std::hex << at(p, 160, 410) << ": the half white does not blend";
    EXPECT_EQ(at(p, 200, 450), kBlue) << "the opaque rectangle is under the translucent one drawn before it";
    EXPECT_TRUE(near(at(p, 240, 450), {255, 191, 191})) << std::hex << at(p, 240, 450) << ": the second half white";
    EXPECT_EQ(at(p, 120, 150), kRed);
    EXPECT_EQ(at(p, 340, 240), kGreen) << "the ellipse is under the rectangle drawn before it";
    EXPECT_EQ(at(p, 280, 180), kBlue) << "the rectangle is under the ellipse drawn before it";
    EXPECT_EQ(at(p, 710, 290), kGreen);
    EXPECT_EQ(at(p, 800, 200), kRed) << "the rectangle is under the text drawn before it";
    EXPECT_EQ(at(p, 1050, 150), kBlue);
    int text_pixels = 0;
    for (double x = 700; x < 900; x += 2)
        for (double y = 100; y < 300; y += 2) text_pixels += at(p, x, y) == kBlue;
    EXPECT_GT(text_pixels, 100) << "the text is under the rounded rectangle drawn before it";
}

}  // namespace
