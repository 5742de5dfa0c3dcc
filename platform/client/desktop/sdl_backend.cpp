// The desktop platform: an SDL2 window with an OpenGL 3.3 core context
// (hidden and drawn offscreen for pictures), SDL's event queue and game
// controllers, its audio device, and its performance counter.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/client/app_icon.h"
#include "platform/client/desktop/sdl_events.h"
#include "platform/client/gl_debug.h"
#include "platform/client/platform_backend.h"
#include "platform/client/sound_bank.h"

namespace client {

namespace {

// Puts the client on SDL2 behind one PlatformBackend object, which the factory at the end returns
// unopened. A successful open comes first, since the window calls use the handle it stores; the
// visible option kept there then decides whether they reach the window or answer for a hidden one.
// Polling both delivers events and keeps the list of open controllers that the pad readings walk.
// Sound runs apart from this, pulled from the stored source on SDL's own thread between start and
// stop. Members record what was acquired, so the destructor can release a backend whose opening
// failed halfway.
constexpr Uint16 kDeviceSamples = 1024;  // about 23 ms a callback
constexpr int kWindowIconSize = 64;       // what a task bar or window switcher shows, scaled down

// The installed icon's picture, for the window manager (_NET_WM_ICON on X),
// so a window opened from a build tree looks like the installed one.
void set_window_icon(SDL_Window* window) {
    std::vector<std::uint8_t> rgba = draw_app_icon(kWindowIconSize);
    // The surface borrows the vector's pixels, 256 bytes a row, so the vector must outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kWindowIconSize, kWindowIconSize, 32,
                                                           kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;  // the window works without it
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// SDL's sticks run from -32768 to 32767 and triggers from 0 to 32767, so full left gives about
// -1.00003: callers can't count on exactly -1 as the lower bound.
double axis(SDL_GameController* c, SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(c, a) / 32767.0; }

class SdlBackend final : public PlatformBackend {
public:
    // The order matters: the audio device goes first because its thread calls into this object,
    // the context goes before its window, and SDL itself goes last.
    ~SdlBackend() override {
        stop_sound();
        if (started_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (sdl_) SDL_Quit();
    }

    // A failure returns at once and leaves what was already made to the destructor.
    bool open(const WindowOptions& options, std::string* error) override {
        options_ = options;
        // Touches are handled as touches; SDL's mouse copies of them would press twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the program's own handlers save first
        const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        if (!display && options.visible) {
            if (error) *error = "no display for a window (DISPLAY and WAYLAND_DISPLAY are unset)";
            return false;
        }
        // Pictures without a display: SDL's offscreen driver, on EGL.
        if (!display) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // The hints above must be set by now, because this call chooses the video driver.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
            if (error) *error = std::string("no display for a window: ") + SDL_GetError();
            return false;
        }
        sdl_ = true;
        // These attributes shape the window as well as the context, so they precede both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        if (options.gl_debug) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= options.visible ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN;
        if (options.visible && options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow("Commando", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, flags);
        if (!window_) {
            if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        if (options.visible) set_window_icon(window_);
        // Creating the context also makes it current on this thread, which the GL calls that
        // follow depend on.
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
            return false;
        }
        if (options.gl_debug) gl::watch_errors();
        return true;
    }

    // Appends to the caller's list without clearing it. The window size is read once, so every
    // event of one poll is converted against the same size.
    void poll(std::vector<InputEvent>& events) override {
        const PixelSize size = window_size();
        // SDL stamps events in its milliseconds since start: how long ago,
        // on our clock.
        const double now = now_seconds();
        // Read right beside our clock so the two can be matched: with ticks at 5000 and an event
        // stamped 4988, the event is 0.012 s old and gets now - 0.012.
        const Uint32 ticks = SDL_GetTicks();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // SDL also reports controllers already plugged in at start this way, so no separate
            // scan is needed. Here the event's number is a device index; on removal it is an
            // instance id, hence the different lookup below.
            if (e.type == SDL_CONTROLLERDEVICEADDED) {
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
            } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
                std::erase_if(controllers_, [&](SDL_GameController* c) {
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
                    SDL_GameControllerClose(c);
                    return true;
                });
            }
            if (auto event = from_sdl(e, size.w, size.h)) {
                // One pumped after the ticks were read is from just now.
                const double ago = (static_cast<double>(ticks) - static_cast<double>(e.common.timestamp)) / 1000;
                event->time = now - std::max(0.0, ago);
                events.push_back(std::move(*event));
            }
        }
    }

    // Appends one state for each open controller, in the order they were opened; the values are as
    // of SDL's last event pump, so poll comes first.
    void pads(std::vector<PadState>& pads) override {
        for (SDL_GameController* c : controllers_) {
            PadState p;
            p.left_x = axis(c, SDL_CONTROLLER_AXIS_LEFTX);
            p.left_y = axis(c, SDL_CONTROLLER_AXIS_LEFTY);
            p.right_x = axis(c, SDL_CONTROLLER_AXIS_RIGHTX);
            p.right_y = axis(c, SDL_CONTROLLER_AXIS_RIGHTY);
            p.right_trigger = axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
            pads.push_back(p);
        }
    }

    // On a high-density display this can exceed the window size, which is in the units mouse
    // positions use. A hidden window reports the size asked for.
    PixelSize framebuffer_size() const override {
        if (!options_.visible) return {options_.width, options_.height};
        PixelSize s;
        SDL_GL_GetDrawableSize(window_, &s.w, &s.h);
        return s;
    }

    PixelSize window_size() const override {
        if (!options_.visible) return framebuffer_size();
        PixelSize s;
        SDL_GetWindowSize(window_, &s.w, &s.h);
        return s;
    }

    void present() override {
        if (options_.visible) SDL_GL_SwapWindow(window_);
    }

    void capture_pointer(bool on) override {
        if (options_.visible) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    }

    void toggle_fullscreen() override {
        if (!options_.visible) return;
        // The desktop flag includes the plain fullscreen bit, so a nonzero result means either
        // kind of fullscreen.
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    bool fullscreen() const override {
        return options_.visible && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

    // Applies to the current context; false means the driver refused the interval.
    bool set_vsync(bool on) override { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

    // Falls back to 60 when hidden, when the query fails, or when SDL reports 0 for an unknown
    // rate.
    int refresh_rate() const override {
        SDL_DisplayMode mode{};
        return options_.visible && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0
                   ? mode.refresh_rate
                   : 60;
    }

    // While a device is open, a further call succeeds but keeps the old source.
    bool start_sound(SoundSource source, std::string* error) override {
        if (audio_device_) return true;
        // A retry after a failed device open finds the subsystem already running and doesn't start
        // it twice.
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                if (error) *error = std::string("no audio: ") + SDL_GetError();
                return false;
            }
            started_audio_ = true;
        }
        // Set before the device exists, so the audio thread can't see the source change or find it
        // empty.
        source_ = std::move(source);
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = kDeviceSamples;
        want.callback = &SdlBackend::mix;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts our mono float stream to the device.
        audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!audio_device_) {
            if (error) *error = std::string("no audio device: ") + SDL_GetError();
            return false;
        }
        // SDL opens devices paused; the callbacks begin here.
        SDL_PauseAudioDevice(audio_device_, 0);
        return true;
    }

    // Closing waits for a running callback to end. Zeroing the id makes a repeated stop harmless
    // and lets sound start again.
    void stop_sound() override {
        if (audio_device_) SDL_CloseAudioDevice(audio_device_);
        audio_device_ = 0;
    }

    double now_seconds() const override {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

private:
    // SDL's audio thread.
    static void mix(void* self, Uint8* stream, int bytes) {
        // The source takes a count of samples, not bytes: 4096 bytes are 1024 mono floats. It must
        // fill them all, since SDL doesn't clear the buffer.
        static_cast<SdlBackend*>(self)->source_(reinterpret_cast<float*>(stream),
                                                static_cast<std::size_t>(bytes) / sizeof(float));
    }

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool sdl_ = false, started_audio_ = false;
    std::vector<SDL_GameController*> controllers_;
    SDL_AudioDeviceID audio_device_ = 0;
    SoundSource source_;
};

}  // namespace

std::unique_ptr<PlatformBackend> make_platform_backend() { return std::make_unique<SdlBackend>(); }

}  // namespace client
