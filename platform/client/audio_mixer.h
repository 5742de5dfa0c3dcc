#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/client/sound_bank.h"

namespace client {

// Mixes the bank's effects, one looping tune and one looping ambience into
// mono float samples.
// The game thread asks (play, set_music, set_master_volume); the audio
// thread mixes. They meet only in a single-producer, single-consumer ring
// of requests and two atomics, so mix() never locks and never allocates.
class AudioMixer {
public:
    static constexpr std::size_t kVoices = 24;
    static constexpr float kMusicGain = 0.45f;
    static constexpr float kAmbienceGain = 0.3f;

    explicit AudioMixer(const SoundBank& bank) : bank_(bank) {}

    // ---- game thread ----
    // Starts an effect at a gain (0 to 1); dropped when the ring is full.
    void play(Effect effect, float gain);
    // Loops a tune of the bank from its start; the same tune again keeps
    // playing; nullptr stops the music.
    void set_music(const Samples* tune) { music_.store(tune, std::memory_order_release); }
    // The tune's loudness on top of kMusicGain (0 to 1): a mission's tune
    // plays under its effects.
    void set_music_gain(float gain);
    // Loops an ambience, as set_music loops a tune; nullptr stops it.
    void set_ambience(const Samples* air) { ambience_.store(air, std::memory_order_release); }
    void set_master_volume(float volume);
    // The player's own balance under the master volume (0 to 1 each): the
    // tune, and the effects with the ambience.
    void set_music_volume(float volume);
    void set_effects_volume(float volume);

    // ---- audio thread ----
    // Writes `frames` samples: the effects and the tune at the master
    // volume, kept within [-1, 1] by a soft knee rather than hard clipping.
    void mix(float* out, std::size_t frames);

private:
    struct Request {
        Effect effect;
        float gain;
    };
    struct Voice {
        const Samples* samples = nullptr;
        std::size_t at = 0;
        float gain = 0;
    };
    static constexpr std::size_t kRing = 64;

    void take_requests();
    void start_voice(const Request& request);

    const SoundBank& bank_;
    std::array<Request, kRing> ring_{};
    std::atomic<std::uint32_t> ring_head_{0};  // written by the game thread
    std::atomic<std::uint32_t> ring_tail_{0};  // written by the audio thread
    std::atomic<const Samples*> music_{nullptr};
    std::atomic<float> music_gain_{1.0f};
    std::atomic<const Samples*> ambience_{nullptr};
    std::atomic<float> master_{1.0f};
    std::atomic<float> music_volume_{1.0f};
    std::atomic<float> effects_volume_{1.0f};

    // A looping buffer as the audio thread plays it.
    struct Loop {
        const Samples* playing = nullptr;
        std::size_t at = 0;
        // Restarts on a new buffer, then adds `frames` of it at `gain`.
        void add(const Samples* wanted, float gain, float* out, std::size_t frames);
    };

    // The audio thread's own.
    std::array<Voice, kVoices> voices_{};
    Loop music_loop_, ambience_loop_;
};

// The soft knee: unchanged below 0.8, bending smoothly toward 1 above it.
float soft_limit(float x);

}  // namespace client
