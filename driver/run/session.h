#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "driver/lang/statement.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "scenes/game_session.h"
#include "scenes/launch.h"

namespace commando::driver {

class DriverExtensions;

using commando::Launcher;

struct SessionConfig {
    LaunchOptions launch;
    int fps = 60;
    std::optional<std::filesystem::path> prefs_path;  // empty: storage in memory
    Launcher launcher = commando::launch;
    const DriverExtensions* extensions = nullptr;  // commands and hooks of the game's stand-ins
    // The window's part, when there is one: called after every frame the
    // session runs (run --window shows each), and by the `screenshot`
    // command, which answers empty when the PNG was written, else why not.
    std::function<void(engine::World&)> after_frame;
    std::function<std::string(engine::World&, const std::string& png)> screenshot;

    // The window's play: the scenario file its session is written to as it
    // ends (a recording that `run` plays again); empty: none.
    std::optional<std::filesystem::path> record;

    // The most frames the whole session may run, launches together; a
    // command that would pass it is an error. Unbounded for players and
    // scenarios; the fuzzer bounds each input with it.
    std::optional<std::uint64_t> frame_budget;

    CompileContext compile_context() const { return {extensions, fps}; }
};

// One run of the program as a script sees it: the game's session (the
// device, what outlives a launch, and the current launch), wrapped with the
// counting window that `mark` opens and the extensions' state. Counts since
// the mark add up across restart-app and crash-app. The log lines before the
// mark are dropped (nothing counts them again), so a long run that marks now
// and then holds a bounded log.
class Session final : private GameSession::Watcher {
public:
    explicit Session(SessionConfig config);  // the first launch; no frame run
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    engine::World& world() { return game_.world(); }
    Device& device() { return game_.device(); }
    // The game's own session, which the window's loop steps.
    GameSession& game() { return game_; }
    const SessionConfig& config() const { return config_; }
    int fps() const { return config_.fps; }

    // Throws DriverError, running none of them, when they would pass the frame budget.
    void run_frames(std::uint64_t count);
    // One frame of `dt` seconds, as GameSession::step.
    void step(double dt) { game_.step(dt); }
    // Frames for S real seconds: rounded to the nearest whole frame, at least one.
    std::uint64_t frames_for_seconds(double seconds) const;

    // restart-app, crash-app and the end of a run: the game session's
    // restart, crash and exit.
    void restart_app() { game_.restart(); }
    // As restart_app, the new launch with these options (the `launch` word).
    void relaunch(const LaunchOptions& options) {
        config_.launch = options;
        game_.relaunch(options);
    }
    void crash_app() { game_.crash(); }
    void exit() { game_.exit(); }

    // The `quit` command: the script is done.
    void end_script() { script_ended_ = true; }
    bool script_ended() const { return script_ended_; }

    // ---- counting window --------------------------------------------------------
    void mark();
    std::vector<engine::LogLine> log_since_mark() const;
    int sound_plays_since_mark(std::string_view name) const;
    int audio_plays_since_mark(const engine::AudioSource& source) const;
    std::vector<std::string> urls_since_mark() const;
    std::uint64_t flushes_since_mark() const;
    // Error lines of the debug log since the session began, marks and
    // relaunches included.
    std::uint64_t log_errors() const;

    // State that an extension keeps for the whole session, made on first use.
    template <class T>
    T& state() {
        std::shared_ptr<void>& slot = states_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    // A launch began: its log is heard, and the extensions told.
    void launched(engine::World& world) override;
    // A launch ends: its counts are folded into the session's totals.
    void ending(engine::World& world) override;
    std::map<std::string, int, std::less<>> sound_totals() const;

    SessionConfig config_;
    GameSession game_;
    std::unique_ptr<engine::MemoryLogSink> log_;  // of the current launch; dies before it

    // What ended launches left behind (their log since the mark).
    std::vector<engine::LogLine> past_log_;
    std::uint64_t errors_before_mark_ = 0;
    std::map<std::string, int, std::less<>> past_sounds_;
    std::vector<std::string> past_urls_;
    std::uint64_t past_flushes_ = 0;

    // The mark.
    std::map<std::string, int, std::less<>> sounds_mark_;
    std::size_t urls_mark_ = 0;
    std::uint64_t flushes_mark_ = 0;
    std::vector<std::pair<engine::Ref<engine::AudioSource>, int>> audio_mark_;

    std::map<std::type_index, std::shared_ptr<void>> states_;
    std::uint64_t frames_run_ = 0;
    bool script_ended_ = false;
};

}  // namespace commando::driver
