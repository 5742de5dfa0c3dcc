/*
 * Keeps one device through a run and replaces the world on it: each new launch first tells the
 * watcher, then destroys the old world, then calls the launcher. An orderly exit comes before that
 * in restart and relaunch, but not in crash.
 */
#include "scenes/game_session.h"

#include <utility>

#include "platform/combat/level_map.h"

namespace commando {

GameSession::GameSession(Device device, LaunchOptions options, Launcher launcher)
    : device_(std::move(device)), options_(std::move(options)), launcher_(std::move(launcher)) {
    launch();
}

GameSession::~GameSession() = default;

void GameSession::watch(Watcher* watcher) {
    watcher_ = watcher;
    if (watcher_ && world_) watcher_->launched(*world_);
}

void GameSession::launch() {
    world_ = launcher_(device_, options_);
    if (watcher_) watcher_->launched(*world_);
}

void GameSession::end_launch() {
    if (watcher_) watcher_->ending(*world_);
    world_.reset();
}

void GameSession::step(double dt) {
    try {
        world_->step(dt);
    } catch (const combat::MapError&) {
        exit();
        throw;
    }
}

void GameSession::restart() {
    exit_orderly(*world_);
    end_launch();
    launch();
}

void GameSession::relaunch(LaunchOptions options) {
    exit_orderly(*world_);
    end_launch();
    // Replaced before launch(), which passes options_ to the launcher.
    options_ = std::move(options);
    launch();
}

void GameSession::crash() {
    end_launch();
    launch();
}

void GameSession::exit() {
    // The world is null after a launch that threw, leaving nothing to flush.
    if (exited_ || !world_) return;
    exited_ = true;
    exit_orderly(*world_);
}

}  // namespace commando
