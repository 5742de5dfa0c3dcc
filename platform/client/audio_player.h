#pragma once

#include <memory>
#include <string>

namespace engine {
class World;
}

namespace client {

class PlatformBackend;

// The game's sound: effects and music synthesized a part a frame once the
// window shows its first frame (what is not made yet stays silent), played as
// the engine's audio sources, the sound service's music and UI sounds, and
// the fight (shots, explosions, pick-ups, footsteps) ask, at the world's
// master volume, mixed on the platform's own audio callback. The player
// outlives no back end it opened on: close() (or the back end's
// stop_sound()) comes first.
class AudioPlayer {
public:
    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Starts the back end's sound; false with a reason when there is none.
    bool open(PlatformBackend& backend, std::string* error);
    void close();
    // Once per game frame, after the frame ran: starts what the frame asked for.
    void update(engine::World& world);
    // After each picture the window shows: from the second on, makes the
    // next part of the sound bank, so that none of it holds up the first.
    void after_draw();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace client
