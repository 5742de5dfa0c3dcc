#include "platform/client/game_window.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/client/audio_player.h"
#include "platform/client/canvas_frame.h"
#include "platform/client/canvas_layout.h"
#include "platform/client/frame_renderer.h"
#include "platform/client/input_router.h"
#include "platform/client/render_scale.h"
#include "platform/engine/play_state.h"
#include "platform/engine/screen_reach.h"
#include "platform/engine/world.h"
#include "platform/services/player_settings.h"

namespace client {

struct GameWindow::Impl {
    std::unique_ptr<PlatformBackend> backend;
    WindowOptions options;
    std::unique_ptr<FrameRenderer> renderer;
    AudioPlayer audio;
    InputRouter input;
    CanvasFrame last_frame;
    bool captured = false;
    std::uint64_t steps = 0;      // game steps taken, for drawing between them
    double frame_interval = 0;    // seconds between draws when vsync is not granted
    std::string save_error;
    std::vector<InputEvent> events;  // from the back end, not yet handled
    std::vector<PadState> pads;
    std::optional<unsigned> settings_applied;  // the settings' version the window shows
    RenderScale view_scale;  // how finely the 3D view draws, picture by picture
    std::string notice;
    double notice_until = 0;
    // The frame-rate counter: the pictures drawn in the second under way,
    // and the count of the last whole one.
    int draws_this_second = 0;
    double second_began = -1;
    int shown_rate = 0;

    // Counts this draw, and answers the reading the counter shows (negative: hidden).
    int frame_rate(const engine::World& world) {
        const double now = backend->now_seconds();
        if (second_began < 0 || now - second_began >= 1) {
            if (second_began >= 0) shown_rate = static_cast<int>(draws_this_second / (now - second_began) + 0.5);
            second_began = now;
            draws_this_second = 0;
        }
        ++draws_this_second;
        const auto* s = world.service<services::PlayerSettingsService>();
        return s && s->settings.show_frame_rate ? shown_rate : -1;
    }

    // The player's window settings, each time they change: vsync and full screen.
    void apply_settings(const engine::World& world) {
        const auto* s = world.service<services::PlayerSettingsService>();
        if (!s || !options.visible || settings_applied == s->version) return;
        const bool first = !settings_applied;
        settings_applied = s->version;
        backend->set_vsync(s->settings.vsync);
        // --fullscreen at launch wins over the setting; afterwards the setting decides.
        if (first && options.fullscreen) return;
        backend->set_fullscreen(s->settings.fullscreen);
    }

    ~Impl() {
        audio.close();     // the sound callback stops before the mixer goes
        renderer.reset();  // its GL objects go while the context is current
        backend.reset();
    }

    // Events come in window points; the viewport is in drawable pixels.
    Viewport viewport_in_points() const {
        const PixelSize s = backend->window_size();
        return letterbox(s.w, s.h);
    }

    void set_captured(bool on) {
        if (on == captured || !options.visible) return;
        captured = on;
        backend->capture_pointer(on);
    }

    // The 3D view's share of the drawable's pixels for the next picture,
    // and the drawable's density from the next poll on. A picture made to
    // be kept (a screenshot) is always drawn whole.
    double world_scale(const engine::World& world, bool kept) {
        if (kept) return 1;
        const auto* s = world.service<services::PlayerSettingsService>();
        const services::RenderQuality quality = s ? s->settings.quality : services::RenderQuality::Auto;
        const double device_ratio = backend->pixel_ratio();
        const double share = view_scale.update(backend->now_seconds(), quality, device_ratio, backend->scales_backing());
        backend->scale_backing(view_scale.backing());
        // The view's pixels are a share of the display's; the drawable may
        // hold fewer than the display (a lowered or capped backing store).
        const PixelSize points = backend->window_size(), pixels = backend->framebuffer_size();
        const double drawable_ratio = points.w > 0 ? static_cast<double>(pixels.w) / points.w : device_ratio;
        return drawable_ratio > 0 ? std::min(1.0, share * device_ratio / drawable_ratio) : 1.0;
    }

    // The reach beside the picture that the canvas lays its edges into.
    void set_reach(engine::World& world) {
        const PixelSize fb = backend->framebuffer_size();
        const PixelSize points = backend->window_size();
        const double px_per_point = points.w > 0 ? static_cast<double>(fb.w) / points.w : 1;
        const SideInsets safe = backend->safe_insets();
        const CanvasReach r =
            reach_beside(letterbox(fb.w, fb.h), fb.w, safe.left * px_per_point, safe.right * px_per_point);
        auto* reach = world.service<engine::ScreenReach>();
        if (!reach) reach = &world.add_service(std::make_shared<engine::ScreenReach>());
        reach->left = r.left;
        reach->right = r.right;
    }

    void render(engine::World& world, double between_steps = 1, bool kept = false) {
        set_reach(world);
        FrameOptions frame_options;
        frame_options.pointer = input.pointer();
        frame_options.world_underneath = renderer->has_world(world);
        frame_options.save_error = save_error;
        frame_options.stick = input.touch_stick();
        frame_options.frames_per_second = frame_rate(world);
        if (backend->now_seconds() < notice_until) frame_options.notice = notice;
        last_frame = describe_canvas(world, frame_options);
        const PixelSize s = backend->framebuffer_size();
        renderer->render(world, last_frame, s.w, s.h, StepPhase{steps, between_steps}, world_scale(world, kept));
    }
};

GameWindow::GameWindow() : GameWindow(make_platform_backend()) {}
GameWindow::GameWindow(std::unique_ptr<PlatformBackend> backend) : impl_(std::make_unique<Impl>()) {
    impl_->backend = std::move(backend);
}
GameWindow::~GameWindow() = default;

bool GameWindow::playing(engine::World& world) { return engine::level_in_play(world); }

bool GameWindow::open(const WindowOptions& options, std::string* error) {
    Impl& i = *impl_;
    i.options = options;
    if (!i.backend->open(options, error)) return false;
    if (!options.visible || !i.backend->set_vsync(true)) i.frame_interval = 1.0 / i.backend->refresh_rate();
    i.renderer = std::make_unique<FrameRenderer>();
    if (!i.renderer->init(error)) return false;
    if (!options.visible && !i.renderer->use_offscreen(options.width, options.height, error)) return false;
    // Sound is welcome but not needed: without a device the game plays
    // silent, and pictures need none.
    if (options.visible) i.audio.open(*i.backend, nullptr);
    return true;
}

GameWindow::Events GameWindow::poll(engine::World& world, double until) {
    Impl& i = *impl_;
    Events events;
    const bool is_playing = playing(world);
    i.backend->poll(i.events);
    // In the order they came: none is handled before one that came earlier.
    const auto later = std::find_if(i.events.begin(), i.events.end(),
                                    [until](const InputEvent& e) { return e.time >= 0 && e.time > until; });
    const std::vector<InputEvent> due(i.events.begin(), later);
    i.events.erase(i.events.begin(), later);
    for (const InputEvent& e : due) {
        if (e.type == InputEvent::Type::Quit) events.quit = true;
        if (e.type == InputEvent::Type::FocusLost) {
            events.focus_lost = true;
            let_go(world);
            continue;
        }
        const InputRouter::Wants wants =
            i.input.handle(e, world, i.last_frame, i.viewport_in_points(), is_playing, i.captured);
        if (wants.capture_pointer) i.set_captured(true);
        if (wants.reload_map) events.reload_map = true;
        if (wants.screenshot) events.screenshot = true;
        if (wants.release_pointer) {
            i.input.release_all(world);  // nothing stays held (a fire button) once the pointer is free
            i.set_captured(false);
        }
        if (wants.toggle_fullscreen && i.options.visible) i.backend->toggle_fullscreen();
    }
    i.apply_settings(world);
    // The pointer is the player's again whenever the level is not being played.
    if (!playing(world) || i.last_frame.modal) {
        if (i.captured) i.input.release_all(world);
        i.set_captured(false);
    }
    return events;
}

void GameWindow::pump() {
    impl_->backend->poll(impl_->events);
    impl_->events.clear();
}

void GameWindow::before_step(engine::World& world, double step_seconds) {
    Impl& i = *impl_;
    i.pads.clear();
    i.backend->pads(i.pads);
    i.input.before_step(world, step_seconds, i.pads);
}

void GameWindow::after_step(engine::World& world) {
    ++impl_->steps;
    impl_->audio.update(world);
}

void GameWindow::draw(engine::World& world, double between_steps) {
    Impl& i = *impl_;
    i.render(world, between_steps);
    i.backend->present();
    i.audio.after_draw();
}

bool GameWindow::screenshot(engine::World& world, const std::string& path, std::string* error) {
    Impl& i = *impl_;
    i.render(world, 1, true);
    const PixelSize s = i.backend->framebuffer_size();
    return write_png(path, i.renderer->read_pixels(s.w, s.h), s.w, s.h, error);
}

void GameWindow::let_go(engine::World& world) {
    impl_->input.release_all(world);
    impl_->set_captured(false);
}

double GameWindow::frame_interval() const { return impl_->frame_interval; }

void GameWindow::set_save_error(std::string error) { impl_->save_error = std::move(error); }

void GameWindow::show_notice(std::string text, double seconds) {
    impl_->notice = std::move(text);
    impl_->notice_until = impl_->backend->now_seconds() + seconds;
}

const std::string& GameWindow::save_error() const { return impl_->save_error; }

engine::Rect GameWindow::to_window(const engine::Rect& r) const {  // r as placed on the screen
    const Viewport vp = impl_->viewport_in_points();
    const double k = vp.scale();
    return {vp.x + r.x * k, vp.y + r.y * k, r.w * k, r.h * k};
}

PlatformBackend& GameWindow::backend() { return *impl_->backend; }

}  // namespace client
