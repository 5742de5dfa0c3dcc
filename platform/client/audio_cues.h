#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/client/sound_bank.h"
#include "platform/combat/combat_view.h"
#include "platform/engine/ref.h"

namespace engine {
class AudioSource;
class World;
}  // namespace engine

namespace client {

struct Cue {
    Effect effect;
    float gain;
};

// What one game frame asks to be heard.
struct FrameSound {
    std::vector<Cue> cues;         // effects that start now, each at most once
    std::optional<std::string> music;  // the sound service's music, if any
    float master_volume = 1;
};

// The effect an engine audio source's clip sounds as; none for a clip the
// game has no sound for.
std::optional<Effect> effect_for_clip(std::string_view clip);

// Reads, frame by frame, what started since the last frame: the engine's
// audio sources that played, the UI sounds the sound service played, and the
// fight's shots, explosions, pick-ups and footsteps. Its first frame only
// takes note of what is there, so that nothing from before plays late.
class AudioCues {
public:
    static constexpr double kStepSeconds = 0.42;  // game time between footsteps

    void listen(engine::World& world, FrameSound& out);
    // The fight's part of listen(), for a view and game time given.
    void listen_fight(const combat::CombatView& view, double game_time, FrameSound& out);

private:
    struct Heard {
        engine::Ref<engine::AudioSource> source;
        int plays = 0;
    };
    void listen_sources(engine::World& world, FrameSound& out);
    void listen_ui(engine::World& world, FrameSound& out);

    bool primed_ = false;
    std::map<const engine::AudioSource*, Heard> sources_;
    std::map<std::string, int, std::less<>> ui_plays_;
    bool fight_primed_ = false;
    std::uint64_t shots_ = 0, enemy_shots_ = 0, explosions_ = 0, pickups_ = 0;
    std::optional<double> next_step_;
};

}  // namespace client
