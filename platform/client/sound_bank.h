#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// Every effect and tune the game plays, synthesized by code (at start-up,
// or a part at a time once the window shows): mono float samples at one
// rate, peaks below full scale.
namespace client {

inline constexpr int kSampleRate = 44100;

enum class Effect : std::size_t {
    // The player's shots, one per weapon slot (slot 1, the grenade, is a throw).
    SidearmShot,
    GrenadeThrow,
    CarbineShot,
    MarksmanShot,
    BattleRifleShot,
    ShotgunShot,
    AssaultRifleShot,
    MachineGunShot,
    EnemyShot,
    Explosion,
    Pickup,
    Click,
    Footstep,
    EnemyDeath,
    PlayerDeath,
    EmptyClick,      // the trigger on an empty magazine
    HitTick,         // the player's shot landed
    DistantGunfire,  // a burst from a fight far off
    Count
};

inline constexpr std::size_t kEffectCount = static_cast<std::size_t>(Effect::Count);

using Samples = std::vector<float>;

// The shot of a weapon slot (0 to 7; others read as slot 0).
Effect shot_for_slot(int slot);

Samples synthesize_effect(Effect effect);
// "Battle": four bars of drums, bass and lead at 120 beats a minute, made
// to loop without a seam.
Samples synthesize_battle_music();
// The air of an environment, made to loop without a seam: 1 warm wind and
// insects over sand at midday, 2 a cold wind at dusk over snow.
Samples synthesize_ambience(int environment);

struct SoundBank {
    std::array<Samples, kEffectCount> effects;
    Samples battle;
    std::array<Samples, 2> ambiences;
    Samples tune_in_making;  // the tune's voices added so far, while it is made in parts

    const Samples& effect(Effect e) const { return effects[static_cast<std::size_t>(e)]; }
    // The tune for a music name; nullptr for a name the game has no tune for.
    const Samples* music(std::string_view name) const;
    // The ambience of environment 1 or 2; nullptr for any other.
    const Samples* ambience(int environment) const;
};

SoundBank make_sound_bank();

// The bank made a part at a time, so that no one frame waits for all of it:
// the effects (the menu's click first), the tune (its drums, bass and lead
// one part each), then each ambience. What is not made yet is empty.
inline constexpr std::size_t kTuneParts = 3;
inline constexpr std::size_t kSoundBankParts = kEffectCount + kTuneParts + 2;
// Synthesizes part `part` (0 to kSoundBankParts - 1) into the bank.
void make_sound_bank_part(SoundBank& bank, std::size_t part);

}  // namespace client
