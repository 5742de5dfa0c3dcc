#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/services/screen_overlay.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace client {

// The shapes the canvas renderer knows. Pictures (guns, stars, coins) are
// made of these, so that every picture is generated and none is loaded.
enum class Shape : std::uint8_t { Rect, RoundedRect, Ellipse, Star, Ring };

// One thing to draw on the 1280x720 canvas, in painting order.
struct DrawItem {
    enum class Kind : std::uint8_t { Quad, Text };
    Kind kind = Kind::Quad;
    engine::Rect rect;  // canvas units; a text is centred in it
    engine::Color color;
    Shape shape = Shape::Rect;
    std::string text;
    double text_size = 0;  // canvas units (pixels at 1280x720)
    bool bold = false;
};

// What a press on the canvas reaches. The window acts on it; the frame
// description only says where it is.
struct HitRegion {
    // Backdrop: a modal panel's, which takes a press and does nothing with it.
    enum class Action : std::uint8_t { Button, Slider, Overlay, Backdrop };
    engine::Rect rect;
    Action action = Action::Button;
    engine::Ref<engine::GameObject> object;  // the button's or slider's object
    // What a press on a stand-in's own screen answers.
    services::OverlayButton::Answer answer = services::OverlayButton::Answer::CloseAd;
};

// The pointer as the window last saw it, on the canvas.
struct PointerState {
    double x = -1, y = -1;
    bool down = false;
    engine::Ref<engine::GameObject> pressed;  // the button the press started on
};

// One frame's canvas: plain data that the renderer turns into GL calls and
// that tests read without a GPU. Hit regions are in painting order, so the
// last one under the pointer is on top.
struct CanvasFrame {
    engine::Color clear{0.09, 0.11, 0.10, 1};
    std::vector<DrawItem> items;
    std::vector<HitRegion> hits;
    // A modal panel or a stand-in's screen (an ad, the store's dialog) covers
    // the scene: only its own regions take presses, and the level under it
    // takes no look or stick.
    bool modal = false;
    // How far the canvas reaches past its left and right edges on this
    // screen (canvas units): the renderer draws that much beside the picture.
    double reach_left = 0, reach_right = 0;

    void quad(engine::Rect r, engine::Color c, Shape s = Shape::Rect);
    void label(engine::Rect r, std::string text, double size, engine::Color c, bool bold = false);

    // The topmost region under the point, or nullptr.
    const HitRegion* hit_at(double x, double y) const;
};

// The thumb stick as the canvas draws it, in canvas units.
struct TouchStick {
    bool shown = false;
    double base_x = 0, base_y = 0;  // where the thumb landed
    double knob_x = 0, knob_y = 0;  // where it is, held within the rim
    double radius = 0;
    bool running = false;
};

struct FrameOptions {
    PointerState pointer;
    // The 3D view is drawn under the canvas: the canvas keeps it visible.
    bool world_underneath = false;
    // Shown in the window when the store reported a failed save.
    std::string save_error;
    // The thumb stick under a finger, drawn over the scene.
    TouchStick stick;
    // The frame-rate counter's reading, in the top right corner; negative: not shown.
    int frames_per_second = -1;
    // A passing word from the window (where a screenshot went); empty: none.
    std::string notice;
};

// Builds the canvas of the active scene: in a level the fight's HUD
// (canvas_hud.h), then every UI object active in the hierarchy (rectangles,
// captions, texts, images, buttons in their state, sliders), then the stand-ins' own screens (an ad on screen, the banner,
// the store's confirmation dialog) and the save notice.
CanvasFrame describe_canvas(engine::World& world, const FrameOptions& options);

}  // namespace client
