#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class GameObject;

// What the player's hands did, as the game came to hear of it: the held
// keys and actions, the look axes, the buttons pressed, the sliders dragged
// and the answers given on a stand-in's own screen. A recorder sees each one
// between frames, in order, so that feeding the same ones before the same
// frames plays the same session again. What the game does to its own input
// while a frame runs (a hidden button letting go, the built-in player) is
// not the hands' and is not heard.
class InputRecorder {
public:
    // The answers a press on a stand-in's own screen gives.
    enum class Answer : std::uint8_t { CloseAd, SkipVideo, ConfirmPurchase, CancelPurchase };

    virtual ~InputRecorder() = default;
    virtual void key(std::string_view name, bool down) = 0;
    virtual void axis(std::string_view name, double value) = 0;
    virtual void click(const GameObject& object) = 0;
    virtual void slider(const GameObject& object, double value) = 0;
    virtual void answer(Answer answer) = 0;
};

}  // namespace engine
