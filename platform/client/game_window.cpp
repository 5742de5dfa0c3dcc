/*
 * Runs the game's window around its step loop. Polling turns SDL events into game input and window
 * changes, each step is bracketed by the input router and the sound, and drawing describes the
 * canvas, renders it and swaps buffers. The window must be opened successfully before polling or
 * drawing, because both use the SDL window, context and renderer made there. The frame described
 * by one render is kept, and the next poll tests presses against it, so a click lands on what was
 * last drawn. Hidden windows take the same path but draw offscreen and never swap.
 */
#include "platform/client/game_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <optional>

#include "platform/client/audio_player.h"
#include "platform/client/canvas_frame.h"
#include "platform/client/frame_renderer.h"
#include "platform/client/gl_debug.h"
#include "platform/client/input_router.h"
#include "platform/engine/play_state.h"
#include "platform/engine/world.h"
#include "platform/services/player_settings.h"

namespace client {

struct GameWindow::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Set once SDL_Init has succeeded, so the destructor calls SDL_Quit only then.
    bool sdl = false;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<AudioPlayer> audio = std::make_unique<AudioPlayer>();
    bool audio_open = false;
    InputRouter input;
    // Written by render and read by poll for hit tests and for whether a modal is up.
    CanvasFrame last_frame;
        // Mirrors SDL's relative mouse mode; change it only through set_captured so the two stay
        // in step.
        bool captured = false;
    std::uint64_t steps = 0;      // game steps taken, for drawing between them
    double frame_interval = 0;    // seconds between draws when vsync is not granted
    std::string save_error;
    std::optional<unsigned> settings_applied;  // the settings' version the window shows

    // The player's window settings, each time they change: vsync and full screen.
    void apply_settings(const engine::World& world) {
        // An empty settings_applied equals no version, so the first call with a settings service
        // always gets past this test. Later calls return here until the version changes, which
        // makes it cheap to call on every poll.
        const auto* s = world.service<services::PlayerSettingsService>();
        if (!s || !options.visible || settings_applied == s->version) return;
        const bool first = !settings_applied;
        settings_applied = s->version;
        SDL_GL_SetSwapInterval(s->settings.vsync ? 1 : 0);
        // The window is asked for its real state, because F11 can change it without touching the
        // setting.
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        // --fullscreen at launch wins over the setting; afterwards the setting decides.
        if (first && options.fullscreen) return;
        if (full != s->settings.fullscreen) SDL_SetWindowFullscreen(window, s->settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    // open can fail at several points, so each handle is checked before it is released. The order
    // is the reverse of creation: the context goes before its window, and SDL itself goes last.
    ~Impl() {
        renderer.reset();  // its GL objects go while the context is current
        audio.reset();     // and the sound while SDL's audio is up
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (sdl) SDL_Quit();
    }

    // The size in pixels that is rendered and read back. For a visible window it can exceed the
    // window size: 1280x720 points on a 2x display gives 2560x1440.
    void framebuffer_size(int& w, int& h) const {
        if (!options.visible) {
            w = options.width;
            h = options.height;
            return;
        }
        SDL_GL_GetDrawableSize(window, &w, &h);
    }

    // Mouse coordinates come in window points; the viewport is in drawable pixels.
    Viewport viewport_in_points() const {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        framebuffer_size(pw, ph);
        SDL_GetWindowSize(window, &ww, &wh);
        // On that same 2x display a click in the middle arrives as x = 640, so the letterbox must
        // be fitted to 1280 and not to 2560.
        return options.visible ? letterbox(ww, wh) : letterbox(pw, ph);
    }

    // Does nothing when the state is unchanged, so poll can call it freely. A hidden window is
    // never captured.
    void set_captured(bool on) {
        if (on == captured || !options.visible) return;
        captured = on;
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    }

    // Whether a 3D view lies underneath is asked first, because the canvas description depends on
    // it. The step count and the share of the next step travel together as the phase, which places
    // motion between two steps.
    void render(engine::World& world, double between_steps = 1) {
        FrameOptions frame_options;
        frame_options.pointer = input.pointer();
        frame_options.world_underneath = renderer->has_world(world);
        frame_options.save_error = save_error;
        last_frame = describe_canvas(world, frame_options);
        int w = 0, h = 0;
        framebuffer_size(w, h);
        renderer->render(world, last_frame, w, h, StepPhase{steps, between_steps});
    }
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}
GameWindow::~GameWindow() = default;

bool GameWindow::playing(engine::World& world) { return engine::level_in_play(world); }

// Each stage needs the one before it: hints, SDL_Init, GL attributes, window, context, renderer. A
// failure returns at once and leaves what was already made to the destructor of Impl.
bool GameWindow::open(const WindowOptions& options, std::string* error) {
    Impl& i = *impl_;
    i.options = options;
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
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        if (error) *error = std::string("no display for a window: ") + SDL_GetError();
        return false;
    }
    i.sdl = true;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (options.gl_debug) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN;
    if (options.visible && options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    i.window = SDL_CreateWindow("Commando", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    if (!i.window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    i.context = SDL_GL_CreateContext(i.window);
    if (!i.context) {
        if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    // Comes after context creation, since the error reports belong to the current context.
    if (options.gl_debug) gl::watch_errors();
    // Without a swap that waits for the display, the caller has to pace the drawing itself. The
    // interval is one display frame, so 144 Hz gives about 0.0069 s; a hidden window or an unknown
    // refresh rate falls back to 60 Hz, about 0.0167 s.
    if (!options.visible || SDL_GL_SetSwapInterval(1) != 0) {
        SDL_DisplayMode mode{};
        const int hz = options.visible && SDL_GetWindowDisplayMode(i.window, &mode) == 0 && mode.refresh_rate > 0
                           ? mode.refresh_rate
                           : 60;
        i.frame_interval = 1.0 / hz;
    }
    // The renderer makes GL objects, so it needs the context that SDL_GL_CreateContext has just
    // made current.
    i.renderer = std::make_unique<FrameRenderer>();
    if (!i.renderer->init(error)) return false;
    if (!options.visible && !i.renderer->use_offscreen(options.width, options.height, error)) return false;
    // Sound is welcome but not needed: without a device the game plays
    // silent, and pictures need none.
    if (options.visible && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) i.audio_open = i.audio->open(nullptr);
    return true;
}

GameWindow::Events GameWindow::poll(engine::World& world) {
    Impl& i = *impl_;
    Events events;
    // Taken once, so every event of this batch is judged by the same state; the check after the
    // loop asks again, because an event may have paused the level.
    const bool is_playing = playing(world);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) events.quit = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            events.focus_lost = true;
            // The releases of keys held now may go to another window, so everything is let go
            // here, or the player would keep running or firing.
            i.input.release_all(world);
            i.set_captured(false);
            continue;
        }
        const InputRouter::Wants wants =
            i.input.handle(e, world, i.last_frame, i.viewport_in_points(), is_playing, i.captured);
        if (wants.capture_pointer) i.set_captured(true);
        if (wants.reload_map) events.reload_map = true;
        // Handled after capture_pointer, so a release wins if both are asked for.
        if (wants.release_pointer) {
            i.input.release_all(world);  // nothing stays held (a fire button) once the pointer is free
            i.set_captured(false);
        }
        if (wants.toggle_fullscreen && i.options.visible) {
            const bool full = (SDL_GetWindowFlags(i.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(i.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }
    // Runs after the events, so a setting changed by one of them takes effect in this poll.
    i.apply_settings(world);
    // The pointer is the player's again whenever the level is not being played.
    if (!playing(world) || i.last_frame.modal) {
        // Guarded by captured so that it happens once, on leaving capture; otherwise every poll in
        // a menu would let go of the keys held there.
        if (i.captured) i.input.release_all(world);
        i.set_captured(false);
    }
    return events;
}

void GameWindow::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void GameWindow::before_step(engine::World& world, double step_seconds) { impl_->input.before_step(world, step_seconds); }

void GameWindow::after_step(engine::World& world) {
    // Counted even without sound, because render passes the count on with each frame.
    ++impl_->steps;
    if (impl_->audio_open) impl_->audio->update(world);
}

void GameWindow::draw(engine::World& world, double between_steps) {
    Impl& i = *impl_;
    i.render(world, between_steps);
    if (i.options.visible) SDL_GL_SwapWindow(i.window);
}

bool GameWindow::screenshot(engine::World& world, const std::string& path, std::string* error) {
    Impl& i = *impl_;
    // Draws afresh with between_steps at its default of 1, so the picture does not depend on when
    // the last draw happened. The size is asked for again afterwards, to read back the same pixels
    // that render filled.
    i.render(world);
    int w = 0, h = 0;
    i.framebuffer_size(w, h);
    return write_png(path, i.renderer->read_pixels(w, h), w, h, error);
}

double GameWindow::frame_interval() const { return impl_->frame_interval; }

void GameWindow::set_save_error(std::string error) { impl_->save_error = std::move(error); }

const std::string& GameWindow::save_error() const { return impl_->save_error; }

}  // namespace client
