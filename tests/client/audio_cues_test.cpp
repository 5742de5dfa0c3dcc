#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <SDL.h>

#include "platform/client/audio_cues.h"
#include "platform/client/audio_player.h"
#include "platform/client/platform_backend.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/services/sound.h"
#include "tests/client/library_leaks_ignored.h"

namespace {

using client::Effect;

class AudioCuesTest : public ::testing::Test {
protected:
    engine::World world;
    services::SoundService& sound = world.add_service(std::make_shared<services::SoundService>());
    client::AudioCues cues;
    client::FrameSound frame;

    std::vector<Effect> heard() {
        cues.listen(world, frame);
        std::vector<Effect> effects;
        for (const client::Cue& cue : frame.cues) effects.push_back(cue.effect);
        return effects;
    }
    engine::AudioSource& source(const char* clip) {
        engine::GameObject& o = world.create_object(clip);
        auto& s = o.add_component<engine::AudioSource>(clip);
        world.spawn(o);
        return s;
    }
};

TEST_F(AudioCuesTest, SourcesAndUiSoundsSoundOnceWhenTheyStartAndNothingFromBeforePlaysLate) {
    engine::AudioSource& old = source("M4_Fire");
    old.play_from_start();
    sound.play_ui_sound("Button");
    EXPECT_TRUE(heard().empty());  // the first frame only takes note

    old.play_from_start();
    EXPECT_EQ(heard(), std::vector<Effect>{Effect::CarbineShot});
    EXPECT_TRUE(heard().empty());

    source("EnemyDeath").play_from_start();  // made and played in one frame
    sound.play_ui_sound("Button1");
    sound.set_ui_sound_volume("Button1", 0.25);
    EXPECT_EQ(heard(), (std::vector<Effect>{Effect::EnemyDeath, Effect::Click}));
    EXPECT_FLOAT_EQ(frame.cues[1].gain, 0.25f);

    // Two paths to one effect in a frame start it once; an unknown clip is silent.
    source("GrenadeBlast").play_from_start();
    source("GrenadeBlast").play_from_start();
    source("SomethingElse").play_from_start();
    EXPECT_EQ(heard(), std::vector<Effect>{Effect::Explosion});
}

TEST_F(AudioCuesTest, MusicAndMasterVolumeFollowTheWorld) {
    heard();
    EXPECT_FALSE(frame.music);
    sound.play_music("Battle");
    world.set_master_volume(0.3);
    heard();
    EXPECT_EQ(frame.music, "Battle");
    EXPECT_FLOAT_EQ(frame.master_volume, 0.3f);
    sound.stop_music();
    world.set_master_volume(4);
    heard();
    EXPECT_FALSE(frame.music);
    EXPECT_FLOAT_EQ(frame.master_volume, 1.0f);
}

TEST_F(AudioCuesTest, TheFightsCountersAndFootsteps) {
    combat::CombatView view;
    view.player.present = true;
    view.player.weapon_slot = 5;
    view.player.shots_fired = 3;
    view.explosions_total = 1;
    cues.listen_fight(view, 0, frame);
    EXPECT_TRUE(frame.cues.empty());  // counts from before are not replayed

    const auto step = [&](double time) {
        frame.cues.clear();
        cues.listen_fight(view, time, frame);
        std::vector<Effect> effects;
        for (const client::Cue& cue : frame.cues) effects.push_back(cue.effect);
        return effects;
    };
    view.player.shots_fired = 5;
    view.explosions_total = 2;
    view.pickups_total = 1;
    combat::ActorView enemy;
    enemy.shots_fired = 1;
    view.enemies.push_back(enemy);
    EXPECT_EQ(step(0.1), (std::vector<Effect>{Effect::ShotgunShot, Effect::EnemyShot, Effect::Explosion, Effect::Pickup}));
    view.enemies.clear();  // the shooter is gone: no shot, and the count starts over
    view.player.shots_fired = 0;
    EXPECT_TRUE(step(0.2).empty());

    view.player.moving = true;
    EXPECT_EQ(step(1.0), std::vector<Effect>{Effect::Footstep});
    EXPECT_TRUE(step(1.2).empty());
    EXPECT_EQ(step(1.0 + client::AudioCues::kStepSeconds), std::vector<Effect>{Effect::Footstep});
    EXPECT_TRUE(step(1.0 + client::AudioCues::kStepSeconds).empty());  // paused: game time stands still
    view.player.moving = false;
    EXPECT_TRUE(step(3).empty());
}

TEST(AudioPlayer, OpensTheDummyDeviceAndPlaysAFrame) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    [[maybe_unused]] const client_test::LibraryLeaksIgnored leaks_ignored;
    const std::unique_ptr<client::PlatformBackend> backend = client::make_platform_backend();
    client::AudioPlayer player;
    std::string error;
    ASSERT_TRUE(player.open(*backend, &error)) << error;
    engine::World world;
    world.add_service(std::make_shared<services::SoundService>()).play_music("Battle");
    player.update(world);
    world.step(0.016);
    player.update(world);
}

}  // namespace
