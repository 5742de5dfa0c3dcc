/*
 * Checks generated sound in two stages: the bank that synthesizes every sample, then the mixer
 * that plays from it. The bank tests measure loudness, peak and seams, and compare samples exactly
 * to show that synthesis repeats and that building in parts gives the same result as building at
 * once. The mixer tests each start from a fresh mixer, set its sources and volumes, pull frames
 * through mixed() and compare them with the bank or with another mix. One bank, built on first
 * use, is shared by the tests and read without being changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/client/audio_mixer.h"
#include "platform/client/sound_bank.h"

namespace {

using client::Effect;
using client::Samples;

// Root mean square, the measure of loudness used throughout. The sum is kept in double to limit
// rounding over long buffers, and an empty buffer gives 0 instead of a division by zero.
double rms(const float* s, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / double(n)) : 0;
}
double rms(const Samples& s) { return rms(s.data(), s.size()); }
// Largest absolute sample. A NaN slips through, because std::max keeps p when the comparison is
// false, so the bank test checks isfinite separately.
float peak(const Samples& s) {
    float p = 0;
    for (const float x : s) p = std::max(p, std::fabs(x));
    return p;
}

// Built once, on the first call, and kept until the program ends, so pointers into it, such as the
// battle tune given to a mixer, stay valid.
const client::SoundBank& bank() {
    static const client::SoundBank made = client::make_sound_bank();
    return made;
}

TEST(SoundBank, EveryEffectAndTheBattleTuneAreAudibleUnclippedAndRepeatable) {
    for (std::size_t e = 0; e < client::kEffectCount; ++e) {
        const Samples& s = bank().effects[e];
        ASSERT_FALSE(s.empty()) << e;
        EXPECT_GT(rms(s), 0.02) << e;
        EXPECT_LE(peak(s), 0.81f) << e;
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float x) { return std::isfinite(x); })) << e;
        // Synthesizing again must give the same samples bit for bit, so any noise in an effect has
        // to come from a repeatable sequence.
        EXPECT_EQ(client::synthesize_effect(static_cast<Effect>(e)), s) << e;
    }
    const Samples& battle = bank().battle;
    // Four bars of four beats are 16 beats, and at half a second a beat that is 8 seconds.
    EXPECT_EQ(battle.size(), std::size_t(8 * client::kSampleRate));  // four bars at 120 beats a minute
    EXPECT_GT(rms(battle), 0.05);
    EXPECT_LE(peak(battle), 0.61f);
    EXPECT_EQ(bank().music("Battle"), &battle);
    EXPECT_EQ(bank().music("Nonesuch"), nullptr);
}

TEST(SoundBank, EachEnvironmentHasItsOwnAirThatLoopsWithoutASeam) {
    for (int environment : {1, 2}) {
        const Samples* air = bank().ambience(environment);
        ASSERT_NE(air, nullptr) << environment;
        EXPECT_GT(air->size(), std::size_t(4 * client::kSampleRate)) << environment;
        EXPECT_GT(rms(*air), 0.03) << environment;
        EXPECT_LE(peak(*air), 0.51f) << environment;
        // Round the loop the step is no larger than the steps within it.
        double largest_step = 0;
        for (std::size_t i = 1; i < air->size(); ++i)
            largest_step = std::max(largest_step, double(std::fabs((*air)[i] - (*air)[i - 1])));
        EXPECT_LE(std::fabs(air->front() - air->back()), largest_step) << environment;
    }
    // The samples are compared, not the pointers, which would differ even if both environments
    // sounded the same.
    EXPECT_NE(*bank().ambience(1), *bank().ambience(2));
    EXPECT_EQ(bank().ambience(0), nullptr);
    EXPECT_EQ(bank().ambience(3), nullptr);
}

TEST(SoundBank, EachWeaponSlotSoundsItsOwnShot) {
    for (int a = 0; a < 8; ++a) {
        // The first eight effects must stay in slot order, since a slot's number is also its
        // effect's number. Reordering them in the enum breaks this.
        EXPECT_EQ(client::shot_for_slot(a), static_cast<Effect>(a));
        for (int b = 0; b < a; ++b)
            EXPECT_NE(bank().effect(client::shot_for_slot(a)), bank().effect(client::shot_for_slot(b))) << a << " " << b;
    }
    // A slot outside 0 to 7, negative ones included, falls back to the sidearm.
    EXPECT_EQ(client::shot_for_slot(8), Effect::SidearmShot);
    EXPECT_EQ(client::shot_for_slot(-1), Effect::SidearmShot);
}

// What the window makes a part a frame: each effect and ambience fills a
// slot of its own, the tune shows only once its last part is made, the
// menu's click comes first, and the whole is the bank made at once.
TEST(SoundBank, MadeAPartAtATimeItIsTheWholeBankWithTheClickFirst) {
    client::SoundBank parts;
    // Counts the filled effects and ambiences. The tune is left out because it is made over
    // several parts and is checked by itself.
    const auto slots_made = [&parts] {
        std::size_t n = 0;
        for (const Samples& s : parts.effects) n += !s.empty();
        for (const Samples& s : parts.ambiences) n += !s.empty();
        return n;
    };
    // Parts run through the effects, then the tune, then the ambiences; this is the first part
    // after the tune.
    constexpr std::size_t kTuneEnd = client::kEffectCount + client::kTuneParts;
    std::size_t slots = 0;
    for (std::size_t part = 0; part < client::kSoundBankParts; ++part) {
        client::make_sound_bank_part(parts, part);
        if (part < client::kEffectCount || part >= kTuneEnd) ++slots;
        EXPECT_EQ(slots_made(), slots) << part;
        // With 3 effects and 4 tune parts, for example, kTuneEnd would be 7: the tune stays empty
        // through part 5 and appears with part 6.
        EXPECT_EQ(parts.battle.empty(), part + 1 < kTuneEnd) << part;
        // Effects 0 to 7 are the weapon shots, so a part's number is not the number of the effect
        // it makes.
        if (part == 0) {
            EXPECT_FALSE(parts.effect(Effect::Click).empty());
        }
    }
    EXPECT_TRUE(parts.tune_in_making.empty());
    EXPECT_EQ(parts.effects, bank().effects);
    EXPECT_EQ(parts.battle, bank().battle);
    EXPECT_EQ(parts.ambiences, bank().ambiences);
}

// ---- the mixer -------------------------------------------------------------------------

Samples mixed(client::AudioMixer& mixer, std::size_t frames) {
    // The buffer starts at 99, far outside the range of sound, so a mixer that added to it or left
    // frames unwritten would fail even the silence checks.
    Samples out(frames, 99.0f);
    mixer.mix(out.data(), frames);
    return out;
}

TEST(AudioMixer, SilentUntilAskedThenPlaysTheEffectOnce) {
    client::AudioMixer mixer(bank());
    EXPECT_EQ(rms(mixed(mixer, 512)), 0.0);
    mixer.play(Effect::Explosion, 1);
    const Samples first = mixed(mixer, 4096);
    EXPECT_GT(rms(first), 0.05);
    // The start of the mix is the effect itself (it is below the knee).
    for (std::size_t i = 0; i < 64; ++i) EXPECT_FLOAT_EQ(first[i], bank().effect(Effect::Explosion)[i]);
    // With the 4096 frames already taken, this runs past the effect's end whatever its length, so
    // the silence after it shows that it does not repeat.
    mixed(mixer, bank().effect(Effect::Explosion).size());
    EXPECT_EQ(rms(mixed(mixer, 512)), 0.0);
}

TEST(AudioMixer, MasterVolumeScalesEverythingAndZeroSilences) {
    // A new mixer for each call starts the tune and the shot at their first sample, which lets the
    // results be compared index by index.
    const auto loudness = [](float master) {
        client::AudioMixer mixer(bank());
        mixer.set_master_volume(master);
        mixer.set_music(&bank().battle);
        mixer.play(Effect::CarbineShot, 0.5f);
        return mixed(mixer, 8192);
    };
    const Samples full = loudness(1), half = loudness(0.5f), none = loudness(0);
    // Samples at 0.8 or above are skipped: the limiter bends them, so half the volume no longer
    // gives exactly half the sample.
    for (std::size_t i = 0; i < full.size(); i += 97)
        if (std::fabs(full[i]) < 0.8f) {
            EXPECT_NEAR(half[i], full[i] * 0.5f, 1e-6) << i;
        }
    EXPECT_EQ(rms(none), 0.0);
    EXPECT_EQ(loudness(7), full);                        // above 1 reads as 1
    EXPECT_EQ(rms(loudness(std::nanf(""))), 0.0);        // nonsense reads as silence
}

TEST(AudioMixer, TheMusicAndTheEffectsVolumesEachScaleOnlyTheirOwn) {
    const auto mix = [](bool music, bool effect, float music_volume, float effects_volume) {
        client::AudioMixer mixer(bank());
        mixer.set_music_volume(music_volume);
        mixer.set_effects_volume(effects_volume);
        if (music) mixer.set_music(&bank().battle);
        if (effect) mixer.play(Effect::CarbineShot, 0.5f);
        return mixed(mixer, 8192);
    };
    // The volume of the source that is not playing is left at 1, and the two mixes must match
    // exactly, so a silenced source may leave no trace.
    EXPECT_EQ(mix(true, true, 0, 1), mix(false, true, 1, 1)) << "the music silenced leaves the effect as it was";
    EXPECT_EQ(mix(true, true, 1, 0), mix(true, false, 1, 1)) << "the effects silenced leave the music as it was";
    const Samples full = mix(false, true, 1, 1), half = mix(false, true, 1, 0.5f);
    for (std::size_t i = 0; i < full.size(); i += 97)
        if (std::fabs(full[i]) < 0.8f) {
            EXPECT_NEAR(half[i], full[i] * 0.5f, 1e-6) << i;
        }
    EXPECT_EQ(rms(mix(true, true, std::nanf(""), std::nanf(""))), 0.0);  // nonsense reads as silence
}

TEST(AudioMixer, ManyEffectsAtOnceStayWithinFullScale) {
    client::AudioMixer mixer(bank());
    mixer.set_music(&bank().battle);
    // Nothing is mixed between these calls, so the effects start on the same frame and pile up at
    // their loudest.
    for (int i = 0; i < 40; ++i) mixer.play(static_cast<Effect>(i % int(client::kEffectCount)), 1);
    const Samples out = mixed(mixer, 16384);
    EXPECT_LE(peak(out), 1.0f);
    // Without this the bound above could pass on a quiet mix that never needed limiting.
    EXPECT_GT(peak(out), 0.8f);  // loud enough to reach the knee
    EXPECT_FLOAT_EQ(client::soft_limit(0.5f), 0.5f);
    EXPECT_LE(client::soft_limit(50), 1.0f);
    EXPECT_LT(client::soft_limit(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(client::soft_limit(-50), -client::soft_limit(50));
}

TEST(AudioMixer, MusicLoopsKeepsPlayingWhenAskedAgainAndStops) {
    client::AudioMixer mixer(bank());
    mixer.set_music(&bank().battle);
    const Samples start = mixed(mixer, 1000);
    mixer.set_music(&bank().battle);  // the menu asks again: no restart
    // 1000 frames and then the rest of the tune bring the position back to its start. Had the
    // second set_music restarted it, the next mix would hold the tune's last 1000 samples instead.
    mixed(mixer, bank().battle.size() - 1000);
    EXPECT_EQ(mixed(mixer, 1000), start);  // round the loop, the same again
    mixer.set_music(nullptr);
    EXPECT_EQ(rms(mixed(mixer, 512)), 0.0);
}

TEST(AudioMixer, TheAirLoopsBesideTheTuneAndATuneCanPlayUnderTheEffects) {
    client::AudioMixer mixer(bank());
    const Samples* air = bank().ambience(2);
    mixer.set_ambience(air);
    const Samples alone = mixed(mixer, 2000);
    // The mix equals the air times its gain from the first frame, so the ambience starts without a
    // fade.
    for (std::size_t i = 0; i < alone.size(); i += 101)
        EXPECT_FLOAT_EQ(alone[i], (*air)[i] * client::AudioMixer::kAmbienceGain) << i;
    mixer.set_ambience(nullptr);
    EXPECT_EQ(rms(mixed(mixer, 512)), 0.0);

    const auto tune = [](float gain) {
        client::AudioMixer m(bank());
        m.set_music(&bank().battle);
        m.set_music_gain(gain);
        return rms(mixed(m, 8192));
    };
    // The tolerance is one hundredth of the full loudness: if that were 0.2, anything from 0.098
    // to 0.102 would pass.
    EXPECT_NEAR(tune(0.5f), tune(1) * 0.5, tune(1) * 0.01);
    EXPECT_EQ(tune(std::nanf("")), 0.0);
}

}  // namespace
