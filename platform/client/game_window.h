#pragma once

#include <limits>
#include <memory>
#include <string>

#include "platform/client/canvas_layout.h"
#include "platform/client/platform_backend.h"
#include "platform/engine/math.h"

namespace engine {
class World;
}

namespace client {

// The game's window on any platform: the back end's window and GL context,
// the player's hands (InputRouter), the frame description drawn by the
// FrameRenderer, the sound (AudioPlayer), and screenshots of what it shows.
class GameWindow {
public:
    // The platform this program is built for, unless a back end is given.
    GameWindow();
    explicit GameWindow(std::unique_ptr<PlatformBackend> backend);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // False with a reason when there is no display or no GL context.
    bool open(const WindowOptions& options, std::string* error);

    struct Events {
        bool quit = false;          // the window was closed, or the system asked to quit
        bool focus_lost = false;    // as a phone app going to the background
        bool reload_map = false;    // F5: read the maps again
        bool screenshot = false;    // F12: save the picture into the player's pictures
    };
    // Handles what came since the last call and feeds the game's input:
    // the events that happened by `until` (the back end's clock) and those
    // it cannot time; later ones wait for a later call.
    Events poll(engine::World& world, double until = std::numeric_limits<double>::infinity());
    // Drains the events and acts on none: a window that only shows (a
    // scenario played in it must end as it does without one).
    void pump();
    // Right before and after each game frame.
    void before_step(engine::World& world, double step_seconds);
    void after_step(engine::World& world);
    // Describes the canvas, renders it (with the 3D view under it) and shows
    // it; `between_steps` (0 to 1) is the share of the next game step
    // already elapsed, so that motion is drawn smoothly between steps.
    void draw(engine::World& world, double between_steps = 1);
    // How long to wait between draws when the swap does not wait for the
    // display (no vsync granted): a display frame; 0 when it does.
    double frame_interval() const;
    // Draws the current frame and writes it as a PNG; false with a reason.
    bool screenshot(engine::World& world, const std::string& path, std::string* error);

    // Lets go of everything the player holds and frees the pointer (the
    // window was left).
    void let_go(engine::World& world);
    // What the window shows as a notice until it is cleared (a failed save).
    void set_save_error(std::string error);
    // A passing word the window shows for that many seconds (where a screenshot went).
    void show_notice(std::string text, double seconds);
    const std::string& save_error() const;
    // A canvas rectangle in the window's points (CSS pixels in a browser).
    engine::Rect to_window(const engine::Rect& canvas) const;
    PlatformBackend& backend();
    // Whether a level is being played (the pointer may be taken for
    // looking), as the game answers it (engine::PlayState).
    static bool playing(engine::World& world);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace client
