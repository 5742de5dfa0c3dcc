#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "driver/run/recording.h"
#include "scenes/game_session.h"
#include "platform/client/game_window.h"

namespace commando {

// The game's main loop, one turn of the window at a time: the step
// function every platform calls
// (the desktop in its own loop, a browser once an animation frame): the events (focus loss pauses through
// the scene's pause button and saves), the game frames that real time calls
// for at the fixed step (a slow draw never slows the game), the notice of a
// refused save, and the picture. turn() is false once the game should end
// (the window closed, a quit asked for, a stop signal). F5 reads the level
// maps again; F12 saves a screenshot; the player's frame-rate cap holds back the pictures.
class WindowLoop {
public:
    // Steps the game's session at the fixed step (seconds of real time a
    // game frame stands for).
    WindowLoop(GameSession& session, client::GameWindow& window, double step_seconds);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;
    bool turn(bool stop_signal = false);
    // The window was left (focus lost, a hidden tab): the player's hands let
    // go, a level in play pauses through its pause button, and the game saves.
    void background();
    // Lets the Settings panel's Record button record the session. Turned on,
    // the game launches afresh on its store and the recording starts with
    // that launch; turned off, or at end_recording, the recording goes to
    // `sink` as a scenario's text.
    void record_to(std::function<void(const std::string&)> sink);
    // The game is ending: a recording under way goes to the sink.
    void end_recording();

private:
    enum class RecordStep : std::uint8_t { None, Start, Stop };
    GameSession& session_;
    client::GameWindow& window_;
    double step_;
    double owed_ = 0;
    std::uint64_t flushes_seen_;
    double last_;       // the back end's clock at the last turn
    double last_draw_;  // the back end's clock at the last picture
    std::function<void(const std::string&)> record_sink_;
    std::unique_ptr<driver::Recording> recording_;
    // Asked for by the Record button, taken between turns: a relaunch
    // must not happen under the click that asked for it.
    RecordStep record_step_ = RecordStep::None;
    void take_record_step();
    // The window's events that happened by `until`; false once the game should end.
    bool handle_events(double until);
    // F12: the picture as the window shows it, into the player's pictures
    // folder; where it went (or why not) is said on screen and on stderr.
    void save_screenshot(engine::World& world);
    // The player's frame-rate cap: waits out the rest of the frame's share.
    void cap_frame_rate(const engine::World& world);
};

}  // namespace commando
