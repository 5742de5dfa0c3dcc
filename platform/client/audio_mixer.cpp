/*
 * Turns play requests and loop choices into blocks of mono samples. play() puts a request in the
 * ring; mix() first drains the ring into voices, then sums the tune, the ambience and the voices,
 * and last scales and limits the total. Volumes and loop pointers cross as atomics that mix()
 * loads once per block, so a change is heard from the next block on.
 */
#include "platform/client/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace client {

namespace {
constexpr float kKnee = 0.8f;
}

// At the knee tanh starts from 0 with slope 1, so the curve joins the straight part without a step
// or kink. An input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.95.
float soft_limit(float x) {
    const float size = std::fabs(x);
    if (size <= kKnee) return x;
    const float bent = kKnee + (1 - kKnee) * std::tanh((size - kKnee) / (1 - kKnee));
    return std::copysign(bent, x);
}

void AudioMixer::play(Effect effect, float gain) {
    // Written as !(gain > 0) so that NaN is refused along with zero and negative gains.
    if (effect == Effect::Count || !(gain > 0)) return;
    const std::uint32_t head = ring_head_.load(std::memory_order_relaxed);
    // Head and tail count up without being reduced, so their unsigned difference is the number
    // waiting, even after the counters wrap.
    if (head - ring_tail_.load(std::memory_order_acquire) >= kRing) return;
    ring_[head % kRing] = {effect, std::min(gain, 1.0f)};
    // The release store comes after the slot is filled; the acquire load in take_requests() then
    // sees a whole request.
    ring_head_.store(head + 1, std::memory_order_release);
}

namespace {

// A loudness the mixer can use: 0 to 1, silence for one that is no number.
float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

void AudioMixer::set_master_volume(float volume) { master_.store(unit(volume), std::memory_order_relaxed); }
void AudioMixer::set_music_gain(float gain) { music_gain_.store(unit(gain), std::memory_order_relaxed); }
void AudioMixer::set_music_volume(float volume) { music_volume_.store(unit(volume), std::memory_order_relaxed); }
void AudioMixer::set_effects_volume(float volume) { effects_volume_.store(unit(volume), std::memory_order_relaxed); }

void AudioMixer::Loop::add(const Samples* wanted, float gain, float* out, std::size_t frames) {
    if (wanted != playing) {
        playing = wanted;
        at = 0;
    }
    // The empty check also keeps the index below in range.
    if (!playing || playing->empty()) return;
    for (std::size_t i = 0; i < frames; ++i) {
        out[i] += (*playing)[at] * gain;
        if (++at == playing->size()) at = 0;
    }
}

void AudioMixer::take_requests() {
    std::uint32_t tail = ring_tail_.load(std::memory_order_relaxed);
    const std::uint32_t head = ring_head_.load(std::memory_order_acquire);
    for (; tail != head; ++tail) start_voice(ring_[tail % kRing]);
    ring_tail_.store(tail, std::memory_order_release);
}

void AudioMixer::start_voice(const Request& request) {
    const Samples& samples = bank_.effect(request.effect);
    if (samples.empty()) return;
    // A free voice, else the one nearest its end gives way.
    Voice* chosen = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.samples) {
            chosen = &v;
            break;
        }
        // Compares samples left: with every voice busy, one with 100 left gives way before one
        // with 5000.
        if (v.samples->size() - v.at < chosen->samples->size() - chosen->at) chosen = &v;
    }
    *chosen = {&samples, 0, request.gain};
}

void AudioMixer::mix(float* out, std::size_t frames) {
    take_requests();
    const float master = master_.load(std::memory_order_relaxed);
    const float music = music_volume_.load(std::memory_order_relaxed);
    const float effects = effects_volume_.load(std::memory_order_relaxed);
    std::fill(out, out + frames, 0.0f);
    music_loop_.add(music_.load(std::memory_order_acquire),
                    kMusicGain * music_gain_.load(std::memory_order_relaxed) * music, out, frames);
    ambience_loop_.add(ambience_.load(std::memory_order_acquire), kAmbienceGain * effects, out, frames);
    for (Voice& v : voices_) {
        if (!v.samples) continue;
        const std::size_t n = std::min(frames, v.samples->size() - v.at);
        const float* from = v.samples->data() + v.at;
        const float gain = v.gain * effects;
        for (std::size_t i = 0; i < n; ++i) out[i] += from[i] * gain;
        v.at += n;
        // Freeing a voice at its end keeps its position below its size for start_voice().
        if (v.at == v.samples->size()) v = Voice{};
    }
    for (std::size_t i = 0; i < frames; ++i) out[i] = soft_limit(out[i] * master);
}

}  // namespace client
