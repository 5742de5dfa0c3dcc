#pragma once

#include <memory>
#include <string>

namespace engine {
class World;
}

namespace client {

// The game's sound through SDL's audio: effects and music synthesized at
// start-up, played as the engine's audio sources, the sound service's music
// and UI sounds, and the fight (shots, explosions, pick-ups, footsteps) ask,
// at the world's master volume. open() initialises SDL's audio subsystem
// when nobody has (and the player shuts what it started); the dummy driver
// (SDL_AUDIODRIVER=dummy) serves where there is no sound device.
class AudioPlayer {
public:
    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the audio device; false with a reason when there is none.
    bool open(std::string* error);
    // Once per game frame, after the frame ran: starts what the frame asked for.
    void update(engine::World& world);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace client
