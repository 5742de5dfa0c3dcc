/*
 * Makes every sound of the game by calculation: effects, the battle tune and the ambiences. An
 * effect or ambience is a function of time that mixes noise, filters and sines, run through render
 * sample by sample and then scaled to a fixed peak. The tune is instead added up voice by voice in
 * one looping buffer. The generators carry state from one sample to the next, so each must be
 * called once a sample, in order, and fixed seeds make the results repeatable.
 * make_sound_bank_part splits the work into numbered steps, of which the tune's must run in order.
 */
#include "platform/client/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace client {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Peaks the finished sounds are scaled to. Because of this scaling, the levels inside a recipe
// only weigh its layers against each other and may add up to more than 1.
constexpr float kEffectPeak = 0.8f;
constexpr float kMusicPeak = 0.6f;

// Steady white noise in [-1, 1]: the same seed gives the same sound.
class Noise {
public:
    // A state of 0 would stay 0 under the shifts and exclusive ors below and give a constant -1,
    // so seed 0 is replaced by 1.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state to the range: 0 would give -1, and 2147483648, half of the span,
        // gives 0.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// A one-pole low-pass filter.
class LowPass {
public:
    explicit LowPass(double cutoff_hz) { set(cutoff_hz); }
    // The share of the way to the input that the output moves each sample: near 0 for a low
    // cutoff, near 1 for a high one. y_ is untouched, so the cutoff can be changed while a sound
    // runs without a jump.
    void set(double cutoff_hz) { a_ = static_cast<float>(1 - std::exp(-kTwoPi * cutoff_hz / kSampleRate)); }
    // Each call advances the filter by one sample. Subtracting the result from the input, as many
    // recipes here do, leaves the high part: a high-pass from the same filter.
    float operator()(float x) { return y_ += a_ * (x - y_); }

private:
    float a_ = 1, y_ = 0;
};

std::size_t samples_for(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }
double time_of(std::size_t i) { return static_cast<double>(i) / kSampleRate; }

// Fills `seconds` of sound from a function of time.
Samples render(double seconds, const std::function<float(double)>& at) {
    Samples out(samples_for(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = at(time_of(i));
    return out;
}

// Scales up as well as down: with a loudest sample of 2.5 and a peak of 0.8 everything is
// multiplied by 0.32. Pure silence is left alone, as it would divide by zero.
void normalise(Samples& samples, float peak) {
    float loudest = 0;
    for (const float s : samples) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0) return;
    for (float& s : samples) s *= peak / loudest;
}

// A sine whose pitch glides exponentially from `from` to `to` over `glide` s.
class Glide {
public:
    Glide(double from, double to, double glide) : from_(from), to_(to), glide_(glide) {}
    float operator()(double t) {
        const double k = std::min(t / glide_, 1.0);
        // The phase is summed up step by step, since sin(2 pi f t) with a changing f would jump in
        // phase. Time only chooses the pitch: from 70 to 25 Hz over 0.6 s, it is about 42 Hz at
        // 0.3 s, and past 0.6 s it stays at 25.
        phase_ += kTwoPi * from_ * std::pow(to_ / from_, k) / kSampleRate;
        return static_cast<float>(std::sin(phase_));
    }

private:
    double from_, to_, glide_, phase_ = 0;
};

// ---- effects ----------------------------------------------------------------------

struct ShotShape {
    // Length in seconds, fading rate per second, the noise filter's cutoff and the thump's
    // starting pitch in Hz, then the levels of three of the layers. The blast has no level of its
    // own; it is the measure for the others.
    double seconds, decay, cutoff, thump_hz, thump, crack, tail;
};

// Short and bright for small guns, long and low for big ones.
constexpr ShotShape kShots[] = {
    {0.25, 28, 5200, 190, 0.5, 0.6, 0.10},  // sidearm
    {0, 0, 0, 0, 0, 0, 0},                  // grenade slot: a throw, see below
    {0.32, 22, 4200, 140, 0.6, 0.5, 0.15},  // carbine
    {0.65, 12, 6000, 100, 0.7, 0.9, 0.30},  // marksman rifle
    {0.42, 17, 3200, 110, 0.8, 0.6, 0.20},  // battle rifle
    {0.60, 10, 2000, 80, 1.0, 0.4, 0.30},   // shotgun
    {0.32, 20, 3600, 130, 0.6, 0.5, 0.15},  // assault rifle
    {0.38, 18, 2600, 120, 0.7, 0.5, 0.18},  // machine gun
    {0.30, 20, 1800, 120, 0.4, 0.2, 0.20},  // an enemy's shot, heard from afar
};

// Four layers, three of them cut from the same noise and fading at different rates. With the
// sidearm's decay of 28 the blast falls to 37 percent in 1/28 s, about 36 ms, and the crack, four
// times as fast, in 9 ms. The echo fades at 6 a second whatever the gun, so it is what remains at
// the end.
Samples shot(const ShotShape& s, std::uint32_t seed) {
    Noise noise(seed);
    LowPass body(s.cutoff), tail(s.cutoff * 0.3), snap(8000);
    Glide thump(s.thump_hz, s.thump_hz * 0.5, 0.1);
    return render(s.seconds, [&](double t) {
        const float n = noise.next();
        const float crack = (n - snap(n)) * static_cast<float>(s.crack * std::exp(-t * s.decay * 4));
        const float blast = body(n) * static_cast<float>(std::exp(-t * s.decay));
        const float boom = thump(t) * static_cast<float>(s.thump * std::exp(-t * s.decay * 1.5));
        const float echo = tail(n) * static_cast<float>(s.tail * std::exp(-t * 6));
        return crack + blast * 2 + boom + echo;
    });
}

Samples throw_whoosh() {
    Noise noise(11);
    LowPass high(1500), low(300);
    const double length = 0.35;
    return render(length, [&](double t) {
        const float n = noise.next();
        // The difference of the two filters keeps the band between roughly 300 and 1500 Hz. Half a
        // sine wave as the envelope starts and ends at silence, with its height at the middle,
        // 0.175 s.
        return (high(n) - low(n)) * static_cast<float>(std::sin(3.14159265 * t / length));
    });
}

Samples explosion() {
    Noise noise(23);
    LowPass rumble(1200), snap(6000);
    Glide thump(70, 25, 0.6);
    return render(1.8, [&](double t) {
        // The rumble darkens as it fades: its cutoff starts at 1200 Hz, is about 324 Hz after 0.6
        // s and sinks towards 150.
        rumble.set(150 + 1050 * std::exp(-t * 3));
        const float n = noise.next();
        return rumble(n) * static_cast<float>(3 * std::exp(-t * 2.2)) + thump(t) * static_cast<float>(std::exp(-t * 5)) +
               (n - snap(n)) * static_cast<float>(0.5 * std::exp(-t * 30));
    });
}

Samples pickup_chime() {
    constexpr double kNotes[] = {660, 880, 1320};
    return render(0.4, [&](double t) {
        float sum = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            // Time since this note began: the three start 0.07 s apart and ring over each other.
            // Before its start a note must be skipped, since a negative time would make the fading
            // factor larger than 1.
            const double local = t - 0.07 * static_cast<double>(k);
            if (local < 0) continue;
            const double phase = kTwoPi * kNotes[k] * local;
            sum += static_cast<float>((std::sin(phase) + 0.3 * std::sin(2 * phase)) * std::exp(-local * 14));
        }
        return sum;
    });
}

// A fading 1400 Hz tone with a burst of noise on its front. The noise dies two and a half times as
// fast, so it marks only the attack.
Samples click() {
    Noise noise(5);
    return render(0.06, [&](double t) {
        return static_cast<float>(std::sin(kTwoPi * 1400 * t) * std::exp(-t * 80)) +
               noise.next() * static_cast<float>(0.3 * std::exp(-t * 200));
    });
}

Samples footstep() {
    Noise noise(7);
    LowPass thud(400), grit(3000);
    Glide knock(90, 60, 0.05);
    return render(0.14, [&](double t) {
        const float n = noise.next();
        // The three layers fade at rates of 35, 40 and 60, so the gritty high part goes first and
        // the dull thud last.
        return thud(n) * static_cast<float>(2 * std::exp(-t * 35)) + knock(t) * static_cast<float>(0.5 * std::exp(-t * 40)) +
               (n - grit(n)) * static_cast<float>(0.2 * std::exp(-t * 60));
    });
}

// The hammer falling on nothing: a dry, thin tick.
Samples empty_click() {
    Noise noise(13);
    LowPass dull(2500);
    return render(0.05, [&](double t) {
        const float n = noise.next();
        // Only the noise above the filter's cutoff is kept, which leaves no body under the tone.
        return static_cast<float>(std::sin(kTwoPi * 2600 * t) * 0.6 * std::exp(-t * 160)) +
               (n - dull(n)) * static_cast<float>(0.5 * std::exp(-t * 250));
    });
}

// A shot that lands: a short, bright knock the player learns to listen for.
Samples hit_tick() {
    Noise noise(17);
    LowPass body(3000);
    return render(0.07, [&](double t) {
        return static_cast<float>(std::sin(kTwoPi * 1900 * t) * std::exp(-t * 90)) +
               body(noise.next()) * static_cast<float>(0.6 * std::exp(-t * 120));
    });
}

// A few shots far off: dull thuds with a long echo, not quite evenly spaced.
Samples distant_gunfire() {
    Noise noise(29);
    LowPass body(700), echo(300);
    constexpr double kShotsAt[] = {0.0, 0.13, 0.25, 0.41, 0.52, 0.90, 1.02};
    return render(2.0, [&](double t) {
        // Sums the fading envelopes of the shots fired so far and lets them shape one shared
        // noise. By the second shot, at 0.13 s, the first is down to 2 percent, so they stay
        // distinct. The echo below has a single envelope for the whole volley.
        float thud = 0;
        for (const double at : kShotsAt)
            if (t >= at) thud += static_cast<float>(std::exp(-(t - at) * 30));
        const float n = noise.next();
        return body(n) * thud * 2.0f + echo(n) * static_cast<float>(1.5 * std::exp(-t * 1.5));
    });
}

// A voice falling in pitch: a buzzing tone through a dull filter.
Samples cry(double seconds, double from_hz, double to_hz, std::uint32_t seed) {
    Noise noise(seed);
    LowPass voice(900), breath(500);
    // Counted in cycles rather than radians, so that its fractional part directly gives the
    // sawtooth.
    double phase = 0;
    return render(seconds, [&](double t) {
        const double k = t / seconds;
        // An exponential fall with a 2 percent wobble six times a second. From 200 to 110 Hz the
        // halfway pitch is about 148 Hz before the wobble.
        const double hz = from_hz * std::pow(to_hz / from_hz, k) * (1 + 0.02 * std::sin(kTwoPi * 6 * t));
        phase += hz / kSampleRate;
        const float saw = static_cast<float>(2 * (phase - std::floor(phase)) - 1);
        // Rises over 20 ms to avoid a click at the start. The fade is measured against the length,
        // so a cry of any duration ends at about 5 percent.
        const float envelope = static_cast<float>(std::min(t / 0.02, 1.0) * std::exp(-t * 3 / seconds));
        return (voice(saw) + breath(noise.next()) * 0.4f) * envelope;
    });
}

// ---- music --------------------------------------------------------------------------

constexpr double kBeat = 0.5;  // 120 beats a minute
// With half a second a beat the loop is 8 s long and each bar 2 s. The bass and the lead count in
// eighth notes of 0.25 s, 32 to the loop, so a change here needs their tables changed too.
constexpr int kBeats = 16;     // four bars of four
// Marks silence in the melody. It must stay outside the semitones in use, where 0 and negative
// numbers are real notes.
constexpr int kRest = -99;

// Adds a sound starting at `start` seconds into a looping buffer: what rings
// past the end wraps to the start, so the loop has no seam.
void add_looped(Samples& loop, double start, double seconds, const std::function<float(double)>& at) {
    // The loop must already have its full length, since the index is taken modulo its size. Sounds
    // are added to what is there, so voices can go in one after another. In an 8 s loop, a 0.4 s
    // sound at 7.8 s would put its second half at the start.
    const std::size_t first = samples_for(start), count = samples_for(seconds);
    for (std::size_t i = 0; i < count; ++i) loop[(first + i) % loop.size()] += at(time_of(i));
}

// Adds `count` partials, each at 1/h of the loudness. `used` counts those taken while h runs on:
// three odd ones on 440 Hz are 440, 1320 and 2200 Hz, a hollow tone, while taking every one gives
// a fuller, buzzing one.
float harmonics(double hz, double t, int count, bool odd_only) {
    float sum = 0;
    for (int h = 1, used = 0; used < count; ++h) {
        if (odd_only && h % 2 == 0) continue;
        ++used;
        sum += static_cast<float>(std::sin(kTwoPi * hz * h * t) / h);
    }
    return sum;
}

// Twelve semitones double the frequency: 12 above 55 Hz is 110 Hz.
double pitch(double base_hz, int semitones) { return base_hz * std::pow(2.0, semitones / 12.0); }

void add_drums(Samples& loop) {
    for (int beat = 0; beat < kBeats; ++beat) {
        const double at = beat * kBeat;
        // The generators are held inside the lambda, so every stroke begins with fresh state, and
        // `mutable` lets them advance from sample to sample. This one is the kick, on every beat.
        add_looped(loop, at, 0.35, [glide = Glide(150, 45, 0.12)](double t) mutable {
            return glide(t) * static_cast<float>(0.5 * std::exp(-t * 14));
        });
        // Beats count from 0, so the odd ones are the second and fourth of each bar: the snare,
        // noise over a short 190 Hz tone.
        if (beat % 2 == 1)
            add_looped(loop, at, 0.25, [noise = Noise(100 + static_cast<std::uint32_t>(beat)), low = LowPass(1500)](double t) mutable {
                const float n = noise.next();
                return (n - low(n)) * static_cast<float>(0.35 * std::exp(-t * 20)) +
                       static_cast<float>(0.2 * std::sin(kTwoPi * 190 * t) * std::exp(-t * 30));
            });
        // The hi-hat strikes on the beat and halfway to the next. Both strokes of a beat use the
        // same seed and sound alike.
        for (const double half : {0.0, 0.5})
            add_looped(loop, at + half * kBeat, 0.05, [noise = Noise(300 + static_cast<std::uint32_t>(beat)), low = LowPass(7000)](double t) mutable {
                const float n = noise.next();
                return (n - low(n)) * static_cast<float>(0.25 * std::exp(-t * 80));
            });
    }
}

void add_bass(Samples& loop) {
    constexpr int kBarRoots[] = {0, 0, -4, -2};  // Am Am F G, from A1
    constexpr int kFigure[] = {0, 0, 12, 0, 0, 7, 12, 0};
    for (int bar = 0; bar < 4; ++bar)
        for (int step = 0; step < 8; ++step) {
            // Bar 2, step 2 gives -4 + 12 = 8 semitones above 55 Hz, about 87.3 Hz, and starts at
            // 18 * 0.25 = 4.5 s. Each note lasts 0.24 s, just short of the next, and its 5 ms rise
            // avoids a click.
            const double hz = pitch(55, kBarRoots[bar] + kFigure[step]);
            add_looped(loop, (bar * 8 + step) * kBeat / 2, 0.24, [hz](double t) {
                return harmonics(hz, t, 6, false) * static_cast<float>(0.25 * std::min(t / 0.005, 1.0) * std::exp(-t * 6));
            });
        }
}

void add_lead(Samples& loop) {
    // Eighth notes from A4; kRest holds silence.
    constexpr int kMelody[32] = {0,  kRest, 3,  kRest, 7, kRest, 5, 3,     0,  kRest, -2, kRest, 0, kRest, 3, kRest,
                                 -4, kRest, 0,  kRest, 3, kRest, 5, 3,     -2, kRest, 2,  kRest, 7, kRest, 5, kRest};
    for (int step = 0; step < 32; ++step) {
        if (kMelody[step] == kRest) continue;
        // Step 4 holds 7, which is about 659 Hz, and starts at 1 s. Notes last 0.4 s, longer than
        // an eighth, so neighbouring ones overlap.
        const double hz = pitch(440, kMelody[step]);
        add_looped(loop, step * kBeat / 2, 0.4, [hz](double t) {
            return harmonics(hz, t, 3, true) * static_cast<float>(0.1 * std::min(t / 0.01, 1.0) * std::exp(-t * 5));
        });
    }
}

// ---- ambience ------------------------------------------------------------------------

constexpr double kAmbienceSeconds = 8;
// Seconds of overlap in seamless. It must not exceed the sound's own length, because the fade
// works on the first samples of what is kept.
constexpr double kAmbienceFade = 1;
constexpr float kAmbiencePeak = 0.5f;

// `seconds` of sound whose end runs into its start: the extra second made
// past the end is faded in over the first.
Samples seamless(double seconds, const std::function<float(double)>& at) {
    // At i = 0 the weight k is 0, so the first sample is the one that would have followed the last
    // one kept, and the loop's joint is continuous. Over the fade k nears 1 and the original start
    // takes over. The swells of the ambiences need not fit evenly into 8 s for this reason.
    Samples made = render(seconds + kAmbienceFade, at);
    const std::size_t length = samples_for(seconds), fade = made.size() - length;
    for (std::size_t i = 0; i < fade; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(fade);
        made[i] = made[i] * k + made[length + i] * (1 - k);
    }
    made.resize(length);
    return made;
}

Samples warm_wind_and_insects() {
    Noise noise(61), chirp_noise(67);  // the second: a faint grain under the buzz
    LowPass wind(350), hiss(2500);
    return seamless(kAmbienceSeconds, [&](double t) {
        const float n = noise.next();
        // Two slow waves multiplied give gusts between 0.2 and 1 that do not repeat at a plain
        // interval.
        const double gust = 0.6 + 0.4 * std::sin(kTwoPi * t / 4) * std::sin(kTwoPi * t / 2.7);
        // Insects: a high buzz pulsing in short trills.
        const double trill = std::max(0.0, std::sin(kTwoPi * 0.35 * t)) * (0.5 + 0.5 * std::sin(kTwoPi * 28 * t));
        const float buzz = static_cast<float>(std::sin(kTwoPi * 4200 * t) * trill * 0.05);
        // Filtered once and used twice: a second call of wind in the same sample would advance its
        // state again.
        const float w = wind(n);
        return w * static_cast<float>(gust * 2.5) + (hiss(n) - w) * 0.05f + buzz + chirp_noise.next() * 0.002f;
    });
}

Samples cold_wind() {
    Noise noise(71);
    LowPass low(220), high(900);
    return seamless(kAmbienceSeconds, [&](double t) {
        const float n = noise.next();
        // Runs between 0 and 1 and drives both the howl and the whistle, so that they rise
        // together. The noise band never fades out fully: its level goes from 0.8 to 2.4.
        const double swell = 0.5 + 0.5 * std::sin(kTwoPi * t / 5.3) * std::sin(kTwoPi * t / 3.1 + 1);
        // A hollow howl: a band of noise and a faint wavering whistle.
        const float rumble = low(n), band = high(n) - rumble;
        const double waver = 0.6 + 0.4 * std::sin(kTwoPi * t / 2.2);
        const float whistle = static_cast<float>(std::sin(kTwoPi * 520 * t) * 0.04 * swell * waver);
        return band * static_cast<float>(0.8 + 1.6 * swell) + rumble * 0.8f + whistle;
    });
}

}  // namespace

// Counts on the shot effects following SidearmShot in the order of the slots: slot 2 gives the
// effect two places after it. A slot outside 0 to 7 gets the sidearm's.
Effect shot_for_slot(int slot) {
    if (slot < 0 || slot > 7) slot = 0;
    return static_cast<Effect>(static_cast<std::size_t>(Effect::SidearmShot) + static_cast<std::size_t>(slot));
}

Samples synthesize_effect(Effect effect) {
    Samples out;
    switch (effect) {
        case Effect::GrenadeThrow: out = throw_whoosh(); break;
        case Effect::Explosion: out = explosion(); break;
        case Effect::Pickup: out = pickup_chime(); break;
        case Effect::Click: out = click(); break;
        case Effect::Footstep: out = footstep(); break;
        case Effect::EnemyDeath: out = cry(0.6, 200, 110, 41); break;
        case Effect::PlayerDeath: out = cry(1.4, 260, 70, 43); break;
        case Effect::EmptyClick: out = empty_click(); break;
        case Effect::HitTick: out = hit_tick(); break;
        case Effect::DistantGunfire: out = distant_gunfire(); break;
        // Not a sound but the end of the list: it gives an empty buffer.
        case Effect::Count: return out;
        // Whatever has no case above is taken for a shot, and its distance from SidearmShot picks
        // the row in kShots. A new effect therefore needs a case here or a matching row, or the
        // index leaves the table. The index also sets the seed, so no two guns share their noise.
        default: {
            const auto index = static_cast<std::size_t>(effect) - static_cast<std::size_t>(Effect::SidearmShot);
            out = shot(kShots[index], 1000 + static_cast<std::uint32_t>(index));
        }
    }
    normalise(out, kEffectPeak);
    return out;
}

// One voice of the tune into the loop (made empty at the first), and with
// the last the loop at its loudness.
void add_tune_part(Samples& loop, std::size_t part) {
    // Part 0 has to come first, as the other voices need the buffer at its full length. The
    // loudness is set only after the last voice: scaling earlier would shift the balance between
    // voices.
    if (part == 0) loop.assign(samples_for(kBeat * kBeats), 0.0f);
    if (part == 0) add_drums(loop);
    if (part == 1) add_bass(loop);
    if (part == 2) {
        add_lead(loop);
        normalise(loop, kMusicPeak);
    }
}

Samples synthesize_battle_music() {
    Samples loop;
    for (std::size_t part = 0; part < kTuneParts; ++part) add_tune_part(loop, part);
    return loop;
}

Samples synthesize_ambience(int environment) {
    // Environment 2 has the cold wind; every other number gets the warm one.
    Samples out = environment == 2 ? cold_wind() : warm_wind_and_insects();
    normalise(out, kAmbiencePeak);
    return out;
}

// Knows one tune and gives nullptr for any other name. The pointer refers to the bank's own
// buffer, so it must not outlive the bank.
const Samples* SoundBank::music(std::string_view name) const { return name == "Battle" ? &battle : nullptr; }

const Samples* SoundBank::ambience(int environment) const {
    // Environments count from 1 and the array from 0; anything outside gives nullptr.
    if (environment < 1 || environment > static_cast<int>(ambiences.size())) return nullptr;
    return &ambiences[static_cast<std::size_t>(environment - 1)];
}

void make_sound_bank_part(SoundBank& bank, std::size_t part) {
    constexpr auto kFirst = static_cast<std::size_t>(Effect::Click);
    // The parts run through the effects, then the voices of the tune, then the ambiences; a number
    // past the last does nothing.
    if (part < kEffectCount) {
        // The click first, then the rest in their own order.
        const std::size_t e = part == 0 ? kFirst : part <= kFirst ? part - 1 : part;
        // If the click were effect 12, part 0 would make 12, parts 1 to 12 would make 0 to 11, and
        // part 13 would make 13, so each effect is made exactly once.
        bank.effects[e] = synthesize_effect(static_cast<Effect>(e));
    } else if (part < kEffectCount + kTuneParts) {
        // The tune grows in a buffer of its own and moves to `battle` only when its last voice is
        // in, so music() does not hand out a half-mixed loop.
        add_tune_part(bank.tune_in_making, part - kEffectCount);
        if (part + 1 == kEffectCount + kTuneParts) bank.battle = std::move(bank.tune_in_making);
    } else if (part < kSoundBankParts) {
        const std::size_t air = part - kEffectCount - kTuneParts;
        // Slot 0 holds environment 1, the same shift that SoundBank::ambience undoes.
        bank.ambiences[air] = synthesize_ambience(static_cast<int>(air) + 1);
    }
}

// Runs all the parts in one go, in the ascending order that the tune requires.
SoundBank make_sound_bank() {
    SoundBank bank;
    for (std::size_t part = 0; part < kSoundBankParts; ++part) make_sound_bank_part(bank, part);
    return bank;
}

}  // namespace client
