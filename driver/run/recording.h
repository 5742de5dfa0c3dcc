#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "scenes/game_session.h"
#include "platform/engine/input_recorder.h"

namespace commando::driver {

// A session written down as a scenario that plays it again: the store and
// the launch options it began with (a `launch` line), each thing the hands
// did on the frame it came (`frames N` between), and at the end what the
// game then held, as expectations (`expect scene`, `expect pref` for every
// key, and in a level the player's hit points, ammunition and weapon and the
// living enemies). `commando run` on the text replays the session and fails
// at the first expectation the replay does not meet.
//
// Attached to the session's current launch from construction to
// destruction; the session must not relaunch meanwhile.
class Recording : public engine::InputRecorder {
public:
    explicit Recording(GameSession& session);
    ~Recording() override;
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    void key(std::string_view name, bool down) override;
    void axis(std::string_view name, double value) override;
    void click(const engine::GameObject& object) override;
    void slider(const engine::GameObject& object, double value) override;
    void answer(Answer answer) override;

    // The scenario so far, ended by the expectations of the state now.
    std::string text() const;
    // Leaves out the line heard last (the click that stops the recording).
    void drop_last_line();

private:
    // The frames run since the last line, as a `frames` line, after the look
    // the first of them turned by.
    void catch_up();
    void line(std::string text);
    std::string look_line() const;

    GameSession& session_;
    std::string text_;
    std::uint64_t frame_;  // the world's frame count at the last line
    std::optional<double> look_x_, look_y_;  // for the next frame
};

// Why a recording cannot be written at path (its folder is missing, or
// something other than a regular file stands there), else empty; asked
// before the session starts, so that nothing is played for nothing.
std::string recording_path_problem(const std::filesystem::path& path);

// Writes the recording beside path and renames it into place, so that an
// earlier recording there is replaced whole or not at all. The reason on
// failure, naming the file, else empty.
std::string write_recording(const std::filesystem::path& path, const std::string& text);

}  // namespace commando::driver
