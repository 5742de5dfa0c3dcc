// The browser platform: the page's canvas with a WebGL2 context at the
// device's pixel ratio, emscripten's html5 events (keyboard, mouse with
// pointer lock, touch, gamepads, visibility, focus), Web Audio fed by our
// mixer, and the page's clock. Every handler runs on the page's one thread.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/client/platform_backend.h"
#include "platform/client/sound_bank.h"

namespace client {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr std::size_t kSoundFrames = 2048;  // about 46 ms a callback at 44.1 kHz

// An event's time stamp (milliseconds on the page's clock, the one
// emscripten_get_now reads) as seconds; unknown (-1) where the browser
// stamps events on another clock, as old ones did with the epoch.
double event_seconds(double stamp_ms) {
    return stamp_ms > 0 && stamp_ms <= emscripten_get_now() + 1000 ? stamp_ms / 1000 : -1;
}

Key key_of(std::string_view code) {
    struct Name {
        std::string_view code;
        Key key;
    };
    static constexpr Name names[] = {
        {"KeyW", Key::W},        {"KeyA", Key::A},          {"KeyS", Key::S},         {"KeyD", Key::D},
        {"ArrowUp", Key::Up},    {"ArrowDown", Key::Down},  {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
        {"ShiftLeft", Key::Shift}, {"ShiftRight", Key::Shift}, {"KeyR", Key::R},      {"KeyG", Key::G},
        {"KeyH", Key::H},        {"Space", Key::Space},     {"Escape", Key::Escape},  {"F11", Key::F11},
    };
    for (const Name& n : names)
        if (n.code == code) return n.key;
    return Key::None;
}

// The standard gamepad layout's button numbers.
constexpr struct {
    int index;
    PadButton button;
} kPadButtons[] = {{0, PadButton::A},  {1, PadButton::B},           {2, PadButton::X},
                   {3, PadButton::Y},  {4, PadButton::LeftShoulder}, {5, PadButton::RightShoulder},
                   {9, PadButton::Start}, {10, PadButton::LeftStick}};
constexpr int kRightTrigger = 7;

}  // namespace

// The page side: the first tap (touch, click or key) starts Web Audio, which
// browsers allow only then, and a touch also asks for full screen and a
// landscape lock where the browser grants them. pagehide comes to us as a
// call, since the page stops right after it.
EM_JS(void, commando_install_page_hooks, (int sample_rate, int frames), {
    const start = function(event) {
        if (!Module.commandoAudio && Module.commandoWantsSound) {
            try {
                const context = new AudioContext({sampleRate: sample_rate});
                const node = context.createScriptProcessor(frames, 0, 1);
                node.onaudioprocess = function(e) {
                    const out = e.outputBuffer.getChannelData(0);
                    const at = _commando_sound_fill(out.length);
                    if (at) out.set(HEAPF32.subarray(at >> 2, (at >> 2) + out.length));
                    else out.fill(0);
                };
                node.connect(context.destination);
                context.resume();
                Module.commandoAudio = context;
            } catch (e) {
                console.log('commando: no sound: ' + e);
            }
        } else if (Module.commandoAudio && Module.commandoAudio.state !== 'running') {
            Module.commandoAudio.resume();
        }
        if (event.type === 'touchend' && !document.fullscreenElement && document.documentElement.requestFullscreen) {
            document.documentElement.requestFullscreen({navigationUI: 'hide'})
                .then(function() { return screen.orientation && screen.orientation.lock('landscape'); })
                .catch(function() {});
        }
    };
    ['touchend', 'mouseup', 'keydown'].forEach(function(type) { window.addEventListener(type, start, true); });
    window.addEventListener('pagehide', function() { _commando_page_hidden(); });
});

EM_JS(void, commando_want_sound, (), { Module.commandoWantsSound = true; });

// The canvas's box in CSS pixels (kept by canvas_pre.js between changes of
// the window), the device's pixel ratio, and its backing store, fitted to
// the box first at `density` of that ratio.
EM_JS(void, commando_canvas_fit, (double density, double* css, int* backing), {
    commandoCanvas.fit(density);
    const box = commandoCanvas.box();
    HEAPF64[css >> 3] = box.width;
    HEAPF64[(css >> 3) + 1] = box.height;
    HEAPF64[(css >> 3) + 2] = window.devicePixelRatio || 1;
    HEAP32[backing >> 2] = commandoCanvas.canvas.width;
    HEAP32[(backing >> 2) + 1] = commandoCanvas.canvas.height;
});

// The page's safe-area insets at the sides (env(safe-area-inset-*)), in CSS
// pixels, read through a probe that the page's style pads by them.
EM_JS(void, commando_safe_insets, (double* sides), {
    let probe = document.getElementById('commando-safe-area');
    if (!probe) {
        probe = document.createElement('div');
        probe.id = 'commando-safe-area';
        probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
                              'padding-left:env(safe-area-inset-left,0px);padding-right:env(safe-area-inset-right,0px)';
        document.body.appendChild(probe);
    }
    const style = getComputedStyle(probe);
    HEAPF64[sides >> 3] = parseFloat(style.paddingLeft) || 0;
    HEAPF64[(sides >> 3) + 1] = parseFloat(style.paddingRight) || 0;
});

class Html5Backend;
Html5Backend* the_backend = nullptr;  // for the page's calls into us

class Html5Backend final : public PlatformBackend {
public:
    ~Html5Backend() override {
        if (the_backend == this) the_backend = nullptr;
        if (context_) emscripten_webgl_destroy_context(context_);
    }

    bool open(const WindowOptions&, std::string* error) override {
        EmscriptenWebGLContextAttributes attrs;
        emscripten_webgl_init_context_attributes(&attrs);
        attrs.majorVersion = 2;
        attrs.minorVersion = 0;
        attrs.alpha = EM_FALSE;
        attrs.depth = EM_TRUE;
        attrs.stencil = EM_FALSE;
        attrs.antialias = EM_FALSE;
        attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
        // The renderer draws with WebGL2's core alone: asking for every
        // extension the browser has costs the start tens of milliseconds.
        attrs.enableExtensionsByDefault = EM_FALSE;
        context_ = emscripten_webgl_create_context(kCanvas, &attrs);
        if (context_ <= 0) {
            if (error) *error = "this browser gives the page no WebGL2";
            return false;
        }
        emscripten_webgl_make_context_current(context_);
        the_backend = this;
        resize();
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Html5Backend::on_key);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Html5Backend::on_key);
        emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &Html5Backend::on_mouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Html5Backend::on_mouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Html5Backend::on_mouse);
        emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &Html5Backend::on_touch);
        emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &Html5Backend::on_touch);
        emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &Html5Backend::on_touch);
        emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &Html5Backend::on_touch);
        emscripten_set_visibilitychange_callback(this, EM_TRUE, &Html5Backend::on_visibility);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Html5Backend::on_blur);
        commando_install_page_hooks(kSampleRate, static_cast<int>(kSoundFrames));
        return true;
    }

    void poll(std::vector<InputEvent>& events) override {
        resize();
        sample_pads();
        events.insert(events.end(), queue_.begin(), queue_.end());
        queue_.clear();
    }

    void pads(std::vector<PadState>& pads) override { pads.insert(pads.end(), pads_.begin(), pads_.end()); }

    PixelSize framebuffer_size() const override { return backing_; }
    double pixel_ratio() const override { return device_ratio_; }
    bool scales_backing() const override { return true; }
    void scale_backing(double share) override { density_ = share > 0 && share < 1 ? share : 1; }
    PixelSize window_size() const override {
        return {static_cast<int>(std::lround(css_w_)), static_cast<int>(std::lround(css_h_))};
    }

    SideInsets safe_insets() const override {
        double sides[2] = {};
        commando_safe_insets(sides);
        return {sides[0], sides[1]};
    }

    void present() override {}  // the browser shows the frame when the animation frame returns

    void capture_pointer(bool on) override {
        // Granted only inside a player's gesture: deferred to the next one.
        if (on) emscripten_request_pointerlock(kCanvas, EM_TRUE);
        else emscripten_exit_pointerlock();
    }

    void toggle_fullscreen() override {
        EmscriptenFullscreenChangeEvent now;
        if (emscripten_get_fullscreen_status(&now) == EMSCRIPTEN_RESULT_SUCCESS && now.isFullscreen)
            emscripten_exit_fullscreen();
        else
            emscripten_request_fullscreen(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, EM_TRUE);
    }

    bool start_sound(SoundSource source, std::string*) override {
        source_ = std::move(source);
        commando_want_sound();  // the page starts it at the player's first tap
        return true;
    }
    void stop_sound() override { source_ = nullptr; }

    double now_seconds() const override { return emscripten_get_now() / 1000.0; }

    // ---- the page's calls ----
    float* fill_sound(std::size_t frames) {
        if (!source_) return nullptr;
        sound_.resize(frames);
        source_(sound_.data(), frames);
        return sound_.data();
    }
    void hidden() {
        if (background_) background_();
        else queue_.push_back(InputEvent::of(InputEvent::Type::FocusLost));
    }

private:
    // The backing store follows the canvas's CSS size at the device's pixel
    // ratio, so the picture stays sharp on any phone (or at the share of it
    // the auto quality asks for when frames run long).
    void resize() {
        double css[3] = {};
        int backing[2] = {};
        commando_canvas_fit(density_, css, backing);
        css_w_ = css[0];
        css_h_ = css[1];
        device_ratio_ = css[2] > 0 ? css[2] : 1;
        backing_ = {backing[0], backing[1]};
    }

    void sample_pads() {
        pads_.clear();
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
        const int count = std::min(emscripten_get_num_gamepads(), 4);
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent g;
            if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
            if (std::strcmp(g.mapping, "standard") != 0 || g.numAxes < 4) continue;
            PadState p;
            p.left_x = g.axis[0];
            p.left_y = g.axis[1];
            p.right_x = g.axis[2];
            p.right_y = g.axis[3];
            p.right_trigger = g.numButtons > kRightTrigger ? g.analogButton[kRightTrigger] : 0;
            pads_.push_back(p);
            for (const auto& b : kPadButtons) {
                const bool down = b.index < g.numButtons && g.digitalButton[b.index];
                bool& was = pad_buttons_[i][b.index];
                if (down == was) continue;
                was = down;
                InputEvent e = InputEvent::of(down ? InputEvent::Type::PadDown : InputEvent::Type::PadUp);
                e.pad = b.button;
                queue_.push_back(e);
            }
        }
    }

    static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* self) {
        const Key key = key_of(e->code);
        if (key == Key::None) return EM_FALSE;  // the page keeps the keys we do not use
        InputEvent k = InputEvent::key_event(key, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat != 0);
        k.time = event_seconds(e->timestamp);
        static_cast<Html5Backend*>(self)->queue_.push_back(k);
        return EM_TRUE;
    }

    static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto& b = *static_cast<Html5Backend*>(self);
        EmscriptenPointerlockChangeEvent lock;
        const bool locked =
            emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS && lock.isActive;
        using Type = InputEvent::Type;
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            InputEvent m = InputEvent::at(locked ? Type::MouseLook : Type::MouseMove, e->targetX, e->targetY);
            m.dx = e->movementX;
            m.dy = e->movementY;
            m.time = event_seconds(e->timestamp);
            b.queue_.push_back(m);
            return EM_FALSE;
        }
        if (e->button != 0) return EM_FALSE;
        InputEvent press =
            InputEvent::at(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Type::MouseDown : Type::MouseUp, e->targetX, e->targetY);
        press.time = event_seconds(e->timestamp);
        b.queue_.push_back(press);
        return EM_FALSE;  // the page's first-tap hook sees the click too
    }

    static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto& b = *static_cast<Html5Backend*>(self);
        using Type = InputEvent::Type;
        const Type t = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Type::TouchDown
                       : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Type::TouchMove
                                                            : Type::TouchUp;
        for (int k = 0; k < e->numTouches; ++k) {
            const EmscriptenTouchPoint& p = e->touches[k];
            if (!p.isChanged) continue;
            InputEvent finger = InputEvent::at(t, p.targetX, p.targetY, p.identifier);
            finger.time = event_seconds(e->timestamp);
            b.queue_.push_back(finger);
        }
        // No mouse copies of touches, no scrolling or zooming of the page;
        // the end still reaches the page's first-tap hook on the window.
        return type != EMSCRIPTEN_EVENT_TOUCHEND;
    }

    static EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        if (e->hidden) static_cast<Html5Backend*>(self)->hidden();
        return EM_FALSE;
    }

    static EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* self) {
        static_cast<Html5Backend*>(self)->queue_.push_back(InputEvent::of(InputEvent::Type::FocusLost));
        return EM_FALSE;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    double css_w_ = 0, css_h_ = 0;
    double device_ratio_ = 1;
    double density_ = 1;  // the backing store's share of the device's pixel ratio
    PixelSize backing_;
    std::vector<InputEvent> queue_;
    std::vector<PadState> pads_;
    bool pad_buttons_[4][16] = {};
    SoundSource source_;
    std::vector<float> sound_;
};

std::unique_ptr<PlatformBackend> make_platform_backend() { return std::make_unique<Html5Backend>(); }

}  // namespace client

extern "C" {

// Web Audio asks for `frames` samples: where they are in the heap, or 0.
EMSCRIPTEN_KEEPALIVE float* commando_sound_fill(int frames) {
    return client::the_backend ? client::the_backend->fill_sound(static_cast<std::size_t>(frames)) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void commando_page_hidden() {
    if (client::the_backend) client::the_backend->hidden();
}
}
