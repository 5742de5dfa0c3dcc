#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"
#include "platform/services/player_settings.h"

namespace services {

// The PC settings on the game's Settings panel: sliders for the mouse's
// sensitivity, the field of view and the frame-rate cap, buttons that switch
// invert Y, vsync and full screen, one that steps through the view's
// quality (auto, low, high), one that steps through the difficulties, and a
// button per action that takes the next key pressed as its key; on a touch
// screen, in place of the keys, a slider for a finger's look and buttons
// that switch its invert Y and the aim assist; beside the master volume,
// the music's and the effects' own, and a switch for the frame-rate
// counter. Changes take effect at once; closing the
// panel (it is hidden) saves them, once, when any changed.
class SettingsPanel : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> sensitivity, field_of_view, frame_rate_cap;
    engine::Ref<engine::RectTransform> invert_y_button, vsync_button, fullscreen_button, quality_button;
    engine::Ref<engine::RectTransform> difficulty_button;
    std::vector<engine::Ref<engine::RectTransform>> key_buttons;  // in the order of the key bindings
    // On a touch screen the touch rows (a finger's look sensitivity, its
    // invert Y, the aim assist) stand in place of the desktop's rows (the
    // mouse, the window, the key bindings).
    std::vector<engine::ObjectRef> desktop_rows;
    engine::ObjectRef touch_rows;
    engine::Ref<engine::Slider> touch_sensitivity;
    engine::Ref<engine::RectTransform> touch_invert_y_button, aim_assist_button;
    engine::Ref<engine::Slider> music_volume, effects_volume;
    engine::Ref<engine::RectTransform> frame_rate_button;
    engine::Ref<engine::RectTransform> record_button;  // shown where the front end records

    void toggle_invert_y();
    void toggle_vsync();
    void toggle_fullscreen();
    void cycle_quality();  // auto, low, high, auto...
    void next_difficulty();  // easy, normal, hard, then easy again
    void bind_key(int index);  // the next key pressed is that action's
    void toggle_touch_invert_y();
    void toggle_aim_assist();
    void toggle_frame_rate();
    void toggle_record();

    void on_enable() override;
    void update() override;
    void on_disable() override;

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    PlayerSettingsService* service() const;
    void show_captions(const PlayerSettingsService& s);
    void show_rows(const PlayerSettingsService& s);
    void flip(bool PlayerSettings::*setting);
    unsigned version_at_open_ = 0;
};

}  // namespace services
