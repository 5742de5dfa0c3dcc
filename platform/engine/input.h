#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/ref.h"

namespace engine {

class GameObject;

// Key and pointer state as the current frame sees it. Tools (the driver, a
// client) change it between frames.
class Input {
public:
    bool key_held(std::string_view key) const { return held_.find(key) != held_.end(); }
    void press_key(std::string key) { held_.insert(std::move(key)); }
    void release_key(std::string_view key) {
        if (auto it = held_.find(key); it != held_.end()) held_.erase(it);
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
    // set between frames is seen by the next frame only, as a movement is.
    double axis(std::string_view name) const {
        auto it = axes_.find(name);
        return it == axes_.end() ? 0.0 : it->second;
    }
    void set_axis(std::string name, double value) { axes_[std::move(name)] = value; }

    // Called by the world at the end of each frame.
    void end_frame() {
        released_ = false;
        axes_.clear();
    }

private:
    std::set<std::string, std::less<>> held_;
    bool released_ = false;
    Ref<GameObject> drag_;
    std::map<std::string, double, std::less<>> axes_;
};

}  // namespace engine
