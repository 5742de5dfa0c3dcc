#pragma once

#include <functional>
#include <memory>

#include "platform/engine/world.h"
#include "scenes/launch.h"

namespace commando {

// Makes one fresh launch on a device. The game uses commando::launch; tests
// hand in a launcher that builds a scene of their own.
using Launcher = std::function<std::unique_ptr<engine::World>(Device&, const LaunchOptions&)>;

// One run of the game, as the desktop's and the browser's loops drive it:
// the device (what outlives a launch) and the current launch, stepped one
// frame at a time. The game owns its loop this way; the window only calls
// step() at the rate it wants, and a harness (the scenario driver) wraps a
// session with its own counters through the watcher.
class GameSession {
public:
    // Hears each launch begin (its world made, no frame run) and end (its
    // world about to go, after an orderly exit or a crash, for a new
    // launch). The session's own end is no launch ending: a watcher lets go
    // of the world before the session goes.
    struct Watcher {
        virtual void launched(engine::World& world) = 0;
        virtual void ending(engine::World& world) = 0;

    protected:
        ~Watcher() = default;
    };

    // The first launch; no frame run. A launch that finds no usable store
    // throws StoreOpenError.
    GameSession(Device device, LaunchOptions options, Launcher launcher = commando::launch);
    // Drops the launch without flushing: exit() is the orderly end, and a
    // session that was not exited ends as a crash would.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Set before anything else happens to the session; it hears the launch
    // that is running now at once.
    void watch(Watcher* watcher);

    engine::World& world() { return *world_; }
    const engine::World& world() const { return *world_; }
    Device& device() { return device_; }
    // The options the current launch was made with.
    const LaunchOptions& options() const { return options_; }

    // One frame of `dt` seconds. A level whose map is found broken ends the
    // game: the session exits in order first (what the player had is
    // saved), then the combat::MapError goes on to the caller.
    void step(double dt);
    // Orderly exit (the store flushes), then a fresh launch on the same
    // device. A launch that finds no usable store throws StoreOpenError and
    // leaves the session without a world: the run must end.
    void restart();
    // As restart, the new launch with these options (a recording's own).
    void relaunch(LaunchOptions options);
    // The process dies: nothing is flushed; then a fresh launch on the same
    // device (throwing as restart does).
    void crash();
    // Orderly exit at the end of the run; only once, and the session is not
    // stepped afterwards.
    void exit();
    bool exited() const { return exited_; }

private:
    void launch();
    void end_launch();

    Device device_;
    LaunchOptions options_;
    Launcher launcher_;
    std::unique_ptr<engine::World> world_;
    Watcher* watcher_ = nullptr;
    bool exited_ = false;
};

}  // namespace commando
