/*
 * Mixes on a second thread while the main thread floods the same mixer with plays, music changes
 * and volume changes, and ends once a click is heard in the output.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/client/audio_mixer.h"
#include "platform/client/sound_bank.h"

namespace {

// The game thread asks while the audio thread mixes, as with a real device.
TEST(AudioMixerThreads, RequestsFromTheGameThreadReachTheMixWithoutARace) {
    client::SoundBank bank;
    // The click's 0.25 passes the 0.2 threshold in the audio loop, while the music's 0.1 alone
    // stays below it.
    bank.effects[static_cast<std::size_t>(client::Effect::Click)] = client::Samples(64, 0.25f);
    bank.battle = client::Samples(1000, 0.1f);
    client::AudioMixer mixer(bank);
    std::atomic<bool> done{false};
    std::atomic<bool> heard{false};
    std::thread audio([&] {
        std::vector<float> out(256);
        while (!done.load()) {
            mixer.mix(out.data(), out.size());
            for (const float s : out)
                if (std::fabs(s) > 0.2f) heard = true;
        }
    });
    for (int i = 0; i < 5000; ++i) {
        mixer.play(client::Effect::Click, 1);
        mixer.set_music(i % 2 ? &bank.battle : nullptr);
        mixer.set_master_volume(i % 3 ? 1.0f : 0.9f);
        if (i % 64 == 0) std::this_thread::yield();
    }
    while (!heard.load()) std::this_thread::yield();
    // Stops the loop only after a click was heard; the join must come before the mixer and bank go
    // out of scope.
    done = true;
    audio.join();
    EXPECT_TRUE(heard.load());
}

}  // namespace
