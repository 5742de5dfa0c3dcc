/*
 * Connects the settings screen's sliders and buttons to the player's settings, which live in a
 * service of the world. Opening the panel places the sliders from the settings; from then on
 * update polls the sliders each frame and stores what moved, while buttons change the settings
 * through their handlers. Changes to the settings are announced with changed(), and the captions
 * are redrawn from the service's state. Closing the panel saves once, and only if the service's
 * version differs from the one noted at opening.
 */
#include "platform/services/settings_panel.h"

#include <cmath>

#include "platform/engine/world.h"

namespace services {

namespace {

std::string on_off(const char* name, bool on) { return std::string(name) + (on ? ": On" : ": Off"); }

// Normal shares the last return with any value outside the enum, so there is always a caption.
std::string difficulty_caption(combat::Difficulty d) {
    switch (d) {
        case combat::Difficulty::Easy: return "Difficulty: Easy";
        case combat::Difficulty::Hard: return "Difficulty: Hard";
        case combat::Difficulty::Normal: break;
    }
    return "Difficulty: Normal";
}

// A slider's value stored when it moved; true when it did.
template <class T>
bool take(const engine::Ref<engine::Slider>& slider, T& value) {
    if (!slider) return false;
    // Whole-number settings take the nearest integer, and the comparison is made after the
    // conversion: a slider at 60.3 over a stored 60 has not moved, while 60.6 stores 61.
    const T moved = std::is_integral_v<T> ? static_cast<T>(std::lround(slider->value())) : static_cast<T>(slider->value());
    if (moved == value) return false;
    value = moved;
    return true;
}

}  // namespace

// Looked up anew on each call and null when the world has no such service, so every caller tests
// it first.
PlayerSettingsService* SettingsPanel::service() const { return world().service<PlayerSettingsService>(); }

void SettingsPanel::on_enable() {
    PlayerSettingsService* s = service();
    if (!s) return;
    // Noted before anything can change, as the mark on_disable compares against.
    version_at_open_ = s->version;
    // Sets the range first, so that the value is placed on its final scale. A slider the scene
    // does not supply is skipped.
    const auto place = [](const engine::Ref<engine::Slider>& slider, SettingRange range, double value) {
        if (!slider) return;
        slider->min_value = range.min;
        slider->max_value = range.max;
        slider->set_value(value);
    };
    place(sensitivity, kSensitivityRange, s->settings.mouse_sensitivity);
    place(field_of_view, kFieldOfViewRange, s->settings.field_of_view);
    place(frame_rate_cap, kFrameRateCapRange, s->settings.frame_rate_cap);
    place(touch_sensitivity, kSensitivityRange, s->settings.touch_sensitivity);
    show_rows(*s);
    // The button shows only where the host has supplied a way to record.
    if (record_button) record_button->game_object().set_active(static_cast<bool>(s->set_recording));
    place(music_volume, kVolumeRange, s->settings.music_volume);
    place(effects_volume, kVolumeRange, s->settings.effects_volume);
    show_captions(*s);
}

void SettingsPanel::update() {
    PlayerSettingsService* s = service();
    if (!s) return;
    PlayerSettings& p = s->settings;
    bool moved = take(sensitivity, p.mouse_sensitivity);
    // take stands before || on purpose: the other way round, one moved slider would keep the later
    // ones from being read in that frame.
    moved = take(field_of_view, p.field_of_view) || moved;
    moved = take(touch_sensitivity, p.touch_sensitivity) || moved;
    moved = take(music_volume, p.music_volume) || moved;
    moved = take(effects_volume, p.effects_volume) || moved;
    // Works on a copy, so a slider position under kLowestFrameRateCap never reaches the settings;
    // 0 is stored in its place and means no cap.
    if (int cap = p.frame_rate_cap; take(frame_rate_cap, cap)) {
        // Between no cap and the lowest useful one the slider snaps to no cap.
        p.frame_rate_cap = cap < kLowestFrameRateCap ? 0 : cap;
        moved = true;
    }
    if (moved) s->changed();
    // Repeated each frame because the touch flag, the bindings and the awaited key belong to the
    // service and can change while the panel is open.
    show_rows(*s);
    show_captions(*s);
}

void SettingsPanel::on_disable() {
    PlayerSettingsService* s = service();
    if (!s) return;
    // A rebinding begun but not finished ends with the panel; otherwise the service would go on
    // waiting for a key.
    s->awaiting_key.clear();
    if (s->version != version_at_open_ && s->save) s->save(s->settings);
    // Moves the mark up, so that another disable with no change in between does not save again.
    version_at_open_ = s->version;
}

// Takes a pointer to the bool member, so one body serves all the on/off settings: invert, announce
// the change, redraw the captions.
void SettingsPanel::flip(bool PlayerSettings::*setting) {
    if (PlayerSettingsService* s = service()) {
        s->settings.*setting = !(s->settings.*setting);
        s->changed();
        show_captions(*s);
    }
}

void SettingsPanel::toggle_invert_y() { flip(&PlayerSettings::invert_y); }
void SettingsPanel::toggle_vsync() { flip(&PlayerSettings::vsync); }
void SettingsPanel::toggle_fullscreen() { flip(&PlayerSettings::fullscreen); }
void SettingsPanel::toggle_touch_invert_y() { flip(&PlayerSettings::touch_invert_y); }
void SettingsPanel::toggle_aim_assist() { flip(&PlayerSettings::aim_assist); }

// Desktop rows are active exactly when the screen is not a touch screen, and the touch rows the
// other way round. As update calls this every frame, set_active is called only on a row whose
// state is wrong.
void SettingsPanel::show_rows(const PlayerSettingsService& s) {
    for (const engine::ObjectRef& rows : desktop_rows)
        if (engine::GameObject* o = rows.get(); o && o->active_self() == s.touch_screen) o->set_active(!s.touch_screen);
    if (engine::GameObject* o = touch_rows.get(); o && o->active_self() != s.touch_screen) o->set_active(s.touch_screen);
}

void SettingsPanel::cycle_quality() {
    if (PlayerSettingsService* s = service()) {
        RenderQuality& q = s->settings.quality;
        // Goes Auto, Low, High and back to Auto.
        q = q == RenderQuality::Auto ? RenderQuality::Low : q == RenderQuality::Low ? RenderQuality::High : RenderQuality::Auto;
        s->changed();
        show_captions(*s);
    }
}

void SettingsPanel::next_difficulty() {
    PlayerSettingsService* s = service();
    if (!s) return;
    combat::Difficulty& d = s->settings.difficulty;
    // Uses the enum's value as its index in kDifficulties, so the two must keep the same order.
    // The remainder wraps the last entry to the first: with three entries, (2 + 1) % 3 = 0.
    d = combat::kDifficulties[(static_cast<std::size_t>(d) + 1) % combat::kDifficulties.size()];
    s->changed();
    show_captions(*s);
}

void SettingsPanel::toggle_frame_rate() { flip(&PlayerSettings::show_frame_rate); }

// Recording is a state of the service, not one of the saved settings, so changed() is not called
// here. The flag is flipped first because both the callback and the caption use the new value.
void SettingsPanel::toggle_record() {
    PlayerSettingsService* s = service();
    if (!s || !s->set_recording) return;
    s->recording = !s->recording;
    s->set_recording(s->recording);
    show_captions(*s);
}

// Stores no key: it only names the action now waiting for one, and a press on another row replaces
// that name. The index counts into key_bindings; one out of range is ignored, and the negative
// test has to come before the cast to an unsigned type.
void SettingsPanel::bind_key(int index) {
    PlayerSettingsService* s = service();
    if (!s || index < 0 || static_cast<std::size_t>(index) >= s->settings.key_bindings.size()) return;
    s->awaiting_key = s->settings.key_bindings[static_cast<std::size_t>(index)].first;
    show_captions(*s);
}

void SettingsPanel::show_captions(const PlayerSettingsService& s) {
    const PlayerSettings& p = s.settings;
    if (invert_y_button) invert_y_button->caption = on_off("Invert Y", p.invert_y);
    if (vsync_button) vsync_button->caption = on_off("Vsync", p.vsync);
    if (fullscreen_button) fullscreen_button->caption = on_off("Full Screen", p.fullscreen);
    if (quality_button) {
        const std::string_view name = quality_name(p.quality);
        // Raises the first letter by ASCII arithmetic, so "low" would read "Low". The name must
        // not be empty and must begin with a lowercase letter.
        quality_button->caption = "Quality: " + std::string(1, static_cast<char>(name[0] - 'a' + 'A')) + std::string(name.substr(1));
    }
    if (difficulty_button) difficulty_button->caption = difficulty_caption(p.difficulty);
    if (touch_invert_y_button) touch_invert_y_button->caption = on_off("Touch Invert Y", p.touch_invert_y);
    if (aim_assist_button) aim_assist_button->caption = on_off("Aim Assist", p.aim_assist);
    if (frame_rate_button) frame_rate_button->caption = on_off("FPS Counter", p.show_frame_rate);
    if (record_button) record_button->caption = on_off("Record", s.recording);
    const auto caption = [](const engine::Ref<engine::Slider>& slider, const std::string& text) {
        // The text goes on the RectTransform of the slider's own object, which must therefore have
        // one.
        if (slider) slider->game_object().get_component<engine::RectTransform>()->caption = text;
    };
    // The longest label here takes 19 characters, which leaves 12 for the number and one for the
    // terminator; snprintf would cut anything longer.
    char number[32];
    std::snprintf(number, sizeof number, "Mouse Sensitivity: %.2f", p.mouse_sensitivity);
    caption(sensitivity, number);
    std::snprintf(number, sizeof number, "Touch Sensitivity: %.2f", p.touch_sensitivity);
    caption(touch_sensitivity, number);
    std::snprintf(number, sizeof number, "Field of View: %.0f", p.field_of_view);
    caption(field_of_view, number);
    // Rounded, not truncated: in double arithmetic 0.29 * 100 falls just below 29 and would
    // otherwise read 28%.
    caption(music_volume, "Music: " + std::to_string(std::lround(p.music_volume * 100)) + "%");
    caption(effects_volume, "Effects: " + std::to_string(std::lround(p.effects_volume * 100)) + "%");
    caption(frame_rate_cap, p.frame_rate_cap == 0 ? std::string("Frame Rate Cap: None")
                                                  : "Frame Rate Cap: " + std::to_string(p.frame_rate_cap));
    // Button k belongs to binding k, the same index bind_key takes. The loop ends with the shorter
    // list, so surplus buttons keep their caption and surplus bindings are not shown.
    for (std::size_t k = 0; k < key_buttons.size() && k < p.key_bindings.size(); ++k) {
        const auto& [action, key] = p.key_bindings[k];
        if (key_buttons[k]) key_buttons[k]->caption = action + ": " + (s.awaiting_key == action ? "press a key" : key);
    }
}

const engine::ClassInfo& SettingsPanel::reflect() {
    using P = SettingsPanel;
    // Built once, on the first call, and shared afterwards. A new button handler has to be added
    // to this list to be found by name; the strings are independent of the methods, so renaming a
    // method does not rename its handler.
    static const engine::ClassInfo info = engine::ClassBuilder<P>("SettingsPanel")
                                              .handler("toggle_invert_y", &P::toggle_invert_y)
                                              .handler("toggle_vsync", &P::toggle_vsync)
                                              .handler("toggle_fullscreen", &P::toggle_fullscreen)
                                              .handler("cycle_quality", &P::cycle_quality)
                                              .handler("next_difficulty", &P::next_difficulty)
                                              .handler("bind_key", &P::bind_key)
                                              .handler("toggle_touch_invert_y", &P::toggle_touch_invert_y)
                                              .handler("toggle_aim_assist", &P::toggle_aim_assist)
                                              .handler("toggle_frame_rate", &P::toggle_frame_rate)
                                              .handler("toggle_record", &P::toggle_record)
                                              .build();
    return info;
}

}  // namespace services
