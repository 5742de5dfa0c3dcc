/*
 * Connects the cues, the sound bank and the mixer to a back end. Each update() lets the cues fill
 * one FrameSound and passes it to the mixer, which the back end's callback drains through mix().
 * Until open() succeeds, and again after close(), update() and after_draw() do nothing.
 */
#include "platform/client/audio_player.h"

#include "platform/client/audio_cues.h"
#include "platform/client/audio_mixer.h"
#include "platform/client/platform_backend.h"
#include "platform/client/sound_bank.h"
#include "platform/services/player_settings.h"

namespace client {

struct AudioPlayer::Impl {
    // Declared before the mixer, which holds a reference to it.
    SoundBank bank;
    AudioMixer mixer{bank};
    AudioCues cues;
    FrameSound frame;
    PlatformBackend* backend = nullptr;
    std::size_t draws = 0;
    std::size_t parts_made = 0;

    // The mixer is handed only what is made: a part is written before any
    // request for it reaches the sound callback, and never again.
    const Samples* made(const Samples* samples) const { return samples && !samples->empty() ? samples : nullptr; }
};

AudioPlayer::AudioPlayer() : impl_(std::make_unique<Impl>()) {}
// The sound callback refers to the mixer inside impl_, so it is stopped before impl_ goes.
AudioPlayer::~AudioPlayer() { close(); }

bool AudioPlayer::open(PlatformBackend& backend, std::string* error) {
    Impl& p = *impl_;
    if (p.backend) return true;
    AudioMixer& mixer = p.mixer;
    if (!backend.start_sound([&mixer](float* out, std::size_t frames) { mixer.mix(out, frames); }, error))
        return false;
    // Set only on success, so a failed open() can be tried again.
    p.backend = &backend;
    return true;
}

void AudioPlayer::close() {
    if (impl_->backend) impl_->backend->stop_sound();
    impl_->backend = nullptr;
}

void AudioPlayer::update(engine::World& world) {
    Impl& p = *impl_;
    if (!p.backend) return;
    p.cues.listen(world, p.frame);
    p.mixer.set_master_volume(p.frame.master_volume);
    if (const auto* settings = world.service<services::PlayerSettingsService>()) {
        p.mixer.set_music_volume(static_cast<float>(settings->settings.music_volume));
        p.mixer.set_effects_volume(static_cast<float>(settings->settings.effects_volume));
    }
    // Asked anew each frame, so a tune not yet made begins from its start once it is.
    p.mixer.set_music(p.frame.music ? p.made(p.bank.music(*p.frame.music)) : nullptr);
    p.mixer.set_music_gain(p.frame.music_gain);
    p.mixer.set_ambience(p.made(p.bank.ambience(p.frame.ambience)));
    for (const Cue& cue : p.frame.cues)
        if (p.made(&p.bank.effect(cue.effect))) p.mixer.play(cue.effect, cue.gain);
}

void AudioPlayer::after_draw() {
    Impl& p = *impl_;
    // The order of the tests matters: draws are counted only while a back end is open, and the
    // first one counted makes nothing.
    if (!p.backend || p.draws++ == 0 || p.parts_made == kSoundBankParts) return;
    make_sound_bank_part(p.bank, p.parts_made++);
}

}  // namespace client
