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
#include "scenes/launch.h"

namespace commando::driver {

class DriverExtensions;

// Makes one fresh launch on a device. The game uses commando::launch; tests
// hand in a launcher that builds a scene of their own.
using Launcher = std::function<std::unique_ptr<engine::World>(Device&, const LaunchOptions&)>;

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

// One run of the program as a script sees it: the device (what outlives a
// launch), the current launch, and the counting window that `mark` opens.
// Counts since the mark add up across restart-app and crash-app. The log
// lines before the mark are dropped (nothing counts them again), so a long
// run that marks now and then holds a bounded log.
class Session {
public:
    explicit Session(SessionConfig config);  // the first launch; no frame run
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    engine::World& world() { return *world_; }
    Device& device() { return device_; }
    const SessionConfig& config() const { return config_; }
    int fps() const { return config_.fps; }

    // Throws DriverError, running none of them, when they would pass the frame budget.
    void run_frames(std::uint64_t count);
    // One frame of `dt` seconds. A level whose map is found broken ends the
    // game: the session exits in order first (what the player had is
    // saved), then the combat::MapError goes on to the caller.
    void step(double dt);
    // Frames for S real seconds: rounded to the nearest whole frame, at least one.
    std::uint64_t frames_for_seconds(double seconds) const;

    // Orderly exit (the store flushes), then a fresh launch on the same device.
    // A launch that finds no usable store throws StoreOpenError and leaves
    // the session without a world: the run must end.
    void restart_app();
    // As restart_app, the new launch with these options (a recording's own).
    void relaunch(const LaunchOptions& options);
    // The process dies: nothing is flushed; then a fresh launch on the same
    // device (throwing as restart_app does).
    void crash_app();
    // Orderly exit at the end of a session; the session is not used afterwards.
    void exit();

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
    void launch();
    // Folds the ending launch's counts into the session's totals and drops it.
    void end_launch();
    std::map<std::string, int, std::less<>> sound_totals() const;

    SessionConfig config_;
    Device device_;
    std::unique_ptr<engine::World> world_;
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
    bool exited_ = false;
};

}  // namespace commando::driver
