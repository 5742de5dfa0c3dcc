#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/client/input_event.h"

namespace client {

struct WindowOptions {
    // Hidden: nothing on screen; frames are drawn offscreen at the canvas's
    // size, for screenshots.
    bool visible = true;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    // A debug context whose GL errors are collected (gl::error_count):
    // debug builds and the tests. Where the platform has no debug context
    // (a browser), it is ignored.
#ifdef NDEBUG
    bool gl_debug = false;
#else
    bool gl_debug = true;
#endif
};

struct PixelSize {
    int w = 0, h = 0;
};

// What a display's notch or rounded corners keep at each side, in window points.
struct SideInsets {
    double left = 0, right = 0;
};

// Fills `frames` mono float samples at the mixer's rate.
using SoundSource = std::function<void(float* out, std::size_t frames)>;

// What one platform supplies to the game's client, and nothing more: a
// window with a current GL context (OpenGL 3.3 core on the desktop, WebGL2
// in a browser) and its sizes, the player's input as events, a sound sink
// that pulls samples from the mixer, the pointer's capture, full screen,
// and a clock. Everything above it is the same code for every platform.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;

    // Opens the window and makes its GL context current; false with a reason.
    virtual bool open(const WindowOptions& options, std::string* error) = 0;
    // Appends what the player did since the last call.
    virtual void poll(std::vector<InputEvent>& events) = 0;
    // The game controllers connected now.
    virtual void pads(std::vector<PadState>& pads) = 0;
    // The drawable in pixels, and the window in the points that events use.
    virtual PixelSize framebuffer_size() const = 0;
    virtual PixelSize window_size() const = 0;
    // The display's safe area: none where the platform knows of none.
    virtual SideInsets safe_insets() const { return {}; }
    // The display's own pixels a point: the drawable's, unless the platform
    // keeps its drawable coarser than the display (see scale_backing).
    virtual double pixel_ratio() const {
        const PixelSize pixels = framebuffer_size(), points = window_size();
        return points.w > 0 ? static_cast<double>(pixels.w) / points.w : 1.0;
    }
    // Whether the drawable can be kept at a share of the display's density:
    // a browser's canvas can (the page then stretches it), a desktop's
    // window cannot.
    virtual bool scales_backing() const { return false; }
    // The share (0 to 1] of the display's pixels a point the drawable keeps
    // from the next poll on; ignored where scales_backing() is false.
    virtual void scale_backing(double) {}
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Holds the pointer for looking (relative motion), or gives it back.
    virtual void capture_pointer(bool on) = 0;
    virtual void toggle_fullscreen() = 0;
    // Whether the window fills the screen now; a browser's page decides
    // that itself, and the player's setting leaves it alone there.
    virtual bool fullscreen() const { return false; }
    void set_fullscreen(bool on) {
        if (on != fullscreen()) toggle_fullscreen();
    }
    // Waits for the display at each present, or not; false when asked for
    // and not granted (the loop then waits a display frame itself). A
    // browser's animation frames keep step with the display anyway.
    virtual bool set_vsync(bool on) { return on; }
    // The display's refresh rate in Hz.
    virtual int refresh_rate() const { return 60; }
    // Starts pulling sound from `source`, from the platform's own audio
    // callback; false with a reason when there is no sound to be had (the
    // game then plays silent). A browser starts it at the first tap.
    virtual bool start_sound(SoundSource source, std::string* error) = 0;
    // No more calls of the source once this returns.
    virtual void stop_sound() = 0;
    // Seconds on a steady clock.
    virtual double now_seconds() const = 0;

    // Called the moment the platform is about to stop running the game (a
    // browser's hidden tab or unloaded page, where no further frame comes
    // before the player is back, if ever), so that it pauses and saves from
    // inside that moment. A back end that keeps running the loop after the
    // window is left reports InputEvent::Type::FocusLost instead.
    void set_background_handler(std::function<void()> handler) { background_ = std::move(handler); }

protected:
    std::function<void()> background_;
};

// The platform this program is built for: SDL2 on the desktop, the
// browser's html5 interfaces in the web build.
std::unique_ptr<PlatformBackend> make_platform_backend();

}  // namespace client
