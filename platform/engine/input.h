#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/input_recorder.h"
#include "platform/engine/ref.h"

namespace engine {

class GameObject;

// The back key: a phone's back button, Escape on a keyboard.
inline constexpr std::string_view kBackKey = "Escape";

// Key and pointer input as events: tools (the driver, a client) report each
// press and release between frames, and the current frame sees both what is
// held and what was pressed since the last frame ended. A press released
// before the frame that reads it still counts as one press.
class Input {
public:
    bool key_held(std::string_view key) const { return held_.find(key) != held_.end(); }
    // Presses of the key since the last frame ended, held or already let go.
    int key_presses(std::string_view key) const {
        auto it = presses_.find(key);
        return it == presses_.end() ? 0 : it->second;
    }
    bool key_pressed(std::string_view key) const { return key_presses(key) > 0; }
    // A press of a key already held is no new press.
    void press_key(std::string key) {
        if (key_held(key)) return;
        if (hearing()) recorder_->key(key, true);
        ++presses_[key];
        held_.insert(std::move(key));
    }
    void release_key(std::string_view key) {
        const auto it = held_.find(key);
        if (it == held_.end()) return;
        if (hearing()) recorder_->key(key, false);
        held_.erase(it);
    }
    // A press and its release at once: a tap the next frame still sees.
    void tap_key(std::string key) {
        release_key(key);
        ++presses_[std::move(key)];
    }

    // Primary pointer button released in the current frame.
    bool pointer_released(int button = 0) const { return button == 0 && released_; }
    void release_pointer() { released_ = true; }

    // The object the pointer drags, if any.
    GameObject* drag_target() const { return drag_.get(); }
    void begin_drag(GameObject& target) { drag_ = Ref<GameObject>(&target); }
    void end_drag() {
        drag_.reset();
        released_ = true;
    }

    // Named axes ("Mouse X": horizontal pointer movement this frame). A value
    // given between frames is seen by the next frame only, as a movement is;
    // movements given before one frame add up.
    double axis(std::string_view name) const {
        auto it = axes_.find(name);
        return it == axes_.end() ? 0.0 : it->second;
    }
    void set_axis(std::string name, double value) {
        if (hearing()) recorder_->axis(name, value);
        axes_[std::move(name)] = value;
    }
    void add_axis(std::string name, double value) { axes_[std::move(name)] += value; }

    // The recorder that hears the hands' input from now on (nullptr: none).
    // It must outlive its attachment.
    void set_recorder(InputRecorder* recorder) { recorder_ = recorder; }
    // The recorder, while it is listening.
    InputRecorder* recorder() const { return hearing() ? recorder_ : nullptr; }
    // While one lives, the recorder hears nothing: the input that a frame,
    // or a recorded click, makes of its own.
    class Unheard {
    public:
        explicit Unheard(Input& input) : input_(input) { ++input_.unheard_; }
        ~Unheard() { --input_.unheard_; }
        Unheard(const Unheard&) = delete;
        Unheard& operator=(const Unheard&) = delete;

    private:
        Input& input_;
    };

    // Called by the world at the end of each frame.
    void end_frame() {
        released_ = false;
        axes_.clear();
        presses_.clear();
    }

private:
    std::set<std::string, std::less<>> held_;
    std::map<std::string, int, std::less<>> presses_;
    bool released_ = false;
    Ref<GameObject> drag_;
    std::map<std::string, double, std::less<>> axes_;
    InputRecorder* recorder_ = nullptr;
    int unheard_ = 0;

    bool hearing() const { return recorder_ && unheard_ == 0; }
};

}  // namespace engine
