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
    // The sound service's music, if any; else, in a mission, "Battle" under
    // the effects.
    std::optional<std::string> music;
    float music_gain = 1;          // 0 to 1, on top of the mixer's own
    int ambience = 0;              // the level's environment (1 or 2); 0 none
    float master_volume = 1;
};

// The effect an engine audio source's clip sounds as; none for a clip the
// game has no sound for.
std::optional<Effect> effect_for_clip(std::string_view clip);

// Reads, frame by frame, what started since the last frame: the engine's
// audio sources that played, the UI sounds the sound service played, and the
// fight's shots, the player's hits, empty clicks, explosions, pick-ups, footsteps (the player's
// and those of enemies running near) and gunfire far off. Its first frame
// only takes note of what is there, so that nothing from before plays late.
class AudioCues {
public:
    static constexpr double kStepSeconds = 0.42;  // game time between footsteps
    static constexpr double kEnemyStepSeconds = 0.33;  // a running enemy's
    static constexpr double kEnemyStepsHeard = 25;     // metres
    // Game seconds between bursts of distant gunfire in a level.
    static constexpr double kDistantGunfireMin = 6, kDistantGunfireMax = 15;
    static constexpr float kMissionMusicGain = 0.45f;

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
    void listen_steps(const combat::CombatView& view, double game_time, bool primed, FrameSound& out);
    void listen_enemy_steps(const combat::CombatView& view, bool primed, FrameSound& out);
    void listen_far_off(const combat::CombatView& view, double game_time, bool primed, FrameSound& out);
    // A uniform draw in [0, 1) from the cues' own generator (never the game's).
    double draw();

    bool primed_ = false;
    std::map<const engine::AudioSource*, Heard> sources_;
    std::map<std::string, int, std::less<>> ui_plays_;
    bool fight_primed_ = false;
    std::uint64_t shots_ = 0, hits_ = 0, dry_fires_ = 0, enemy_shots_ = 0, explosions_ = 0, pickups_ = 0;
    std::optional<double> next_step_;
    std::vector<long> enemy_steps_;  // per enemy: steps of its run heard, -1 standing
    std::optional<double> next_far_off_;
    std::uint32_t random_ = 0x9e3779b9u;
};

}  // namespace client
