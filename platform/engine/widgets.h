#pragma once

#include <optional>
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

namespace engine {

// Where a UI object sits on the 1280x720 canvas, and the caption it shows
// (a button's label, a panel's title), so that a text view or a graphical
// client can present a scene without knowing the game.
class RectTransform : public Component {
public:
    RectTransform() = default;
    RectTransform(Rect r, std::string caption_text = {}) : rect(r), caption(std::move(caption_text)) {}
    Rect rect;
    std::string caption;
};

class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string initial) : text(std::move(initial)) {}
    std::string text;
    Color color = kWhite;
};

// A button calls one handler of one controller by name, with an optional int,
// as the scene binds it. Clicking is refused while it is not clickable.
class Button : public Component {
public:
    bool clickable = true;

    void bind(Behaviour& target, std::string handler, std::optional<int> argument = std::nullopt);
    const std::string& handler() const { return handler_; }
    std::optional<int> argument() const { return argument_; }
    Behaviour* target() const { return target_.get(); }

    // Invokes the bound handler. Returns false when there is no binding.
    bool invoke() const;
    // A press as a player makes it: only while the button's object is active
    // in the hierarchy, the button is clickable and no modal panel covers
    // it. Returns whether the handler ran.
    bool click() const;

private:
    Ref<Behaviour> target_;
    std::string handler_;
    std::optional<int> argument_;
};

class Slider : public Component {
public:
    double min_value = 0;
    double max_value = 1;
    double value() const { return value_; }
    void set_value(double v) { value_ = v < min_value ? min_value : (v > max_value ? max_value : v); }

private:
    double value_ = 1;
};

// A 1x1 texture resource. It belongs to the scene it was made in unless it
// is marked to survive scene loads; the world counts live textures.
class Texture : public Object {
public:
    Color pixel;
    bool survives_scene_loads = false;
    bool applied = false;
};

// The screen-space overlay image: one texture, tinted; its object's depth
// (position.z) decides what it covers.
class Image : public Component {
public:
    Ref<Texture> texture;
    Color color = kWhite;
};

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(std::string clip_name) : clip(std::move(clip_name)) {}
    std::string clip;
    // Plays from the start; counted so that tests and the driver can see it.
    void play_from_start() { ++play_count_; }
    int play_count() const { return play_count_; }

private:
    int play_count_ = 0;
};

class RigidBody : public Component {
public:
    // Continuous torque applied in the current physics step.
    void add_torque(Vec3 torque) {
        last_torque = torque;
        accumulated_torque.x += torque.x;
        accumulated_torque.y += torque.y;
        accumulated_torque.z += torque.z;
        ++torque_calls;
    }
    Vec3 last_torque;
    Vec3 accumulated_torque;
    int torque_calls = 0;
};

// A trigger volume. What enters it is told apart by the tag of its object.
class TriggerVolume : public Component {
public:
    // A body whose centre comes within this many metres (plus its own
    // radius) of the volume's object, on the ground plane, is inside it.
    double radius = 1;
};

}  // namespace engine
