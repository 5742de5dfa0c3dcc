/*
 * Opens one SDL output device and joins the game frame to it: update() turns the world's state
 * into cues and loop choices for the mixer, while SDL's audio thread calls back into mix() for
 * samples. Both sides share the Impl, whose address is the callback's user data, so it stays in
 * one heap object for the player's life. Until open() succeeds, update() does nothing.
 */
#include "platform/client/audio_player.h"

#include <SDL.h>

#include "platform/client/audio_cues.h"
#include "platform/client/audio_mixer.h"
#include "platform/client/sound_bank.h"

namespace client {

namespace {
constexpr Uint16 kDeviceSamples = 1024;  // about 23 ms a callback
}

struct AudioPlayer::Impl {
    SoundBank bank;
    AudioMixer mixer{bank};
    AudioCues cues;
    FrameSound frame;
    SDL_AudioDeviceID device = 0;
    bool started_audio = false;

    ~Impl() {
        // Closing the device ends the callbacks before the mixer and the bank they read are
        // destroyed.
        if (device) SDL_CloseAudioDevice(device);
        if (started_audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static void callback(void* self, Uint8* stream, int bytes) {
        static_cast<Impl*>(self)->mixer.mix(reinterpret_cast<float*>(stream),
                                             static_cast<std::size_t>(bytes) / sizeof(float));
    }
};

AudioPlayer::AudioPlayer() : impl_(std::make_unique<Impl>()) {}
AudioPlayer::~AudioPlayer() = default;

bool AudioPlayer::open(std::string* error) {
    Impl& p = *impl_;
    if (p.device) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = std::string("no audio: ") + SDL_GetError();
            return false;
        }
        p.started_audio = true;
    }
    // Has to be done before the device runs, because the audio thread reads the bank without a
    // lock. A second try after a failed open keeps a bank that is already filled.
    if (p.bank.battle.empty()) p.bank = make_sound_bank();
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kDeviceSamples;
    want.callback = &Impl::callback;
    want.userdata = &p;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our mono float stream to the device.
    p.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!p.device) {
        if (error) *error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    // SDL opens a device paused; the callbacks start here.
    SDL_PauseAudioDevice(p.device, 0);
    return true;
}

void AudioPlayer::update(engine::World& world) {
    Impl& p = *impl_;
    if (!p.device) return;
    p.cues.listen(world, p.frame);
    p.mixer.set_master_volume(p.frame.master_volume);
    p.mixer.set_music(p.frame.music ? p.bank.music(*p.frame.music) : nullptr);
    p.mixer.set_music_gain(p.frame.music_gain);
    p.mixer.set_ambience(p.bank.ambience(p.frame.ambience));
    for (const Cue& cue : p.frame.cues) p.mixer.play(cue.effect, cue.gain);
}

}  // namespace client
