/*
 * Drives the sound cue logic by hand, without a device, then opens the real player once on SDL's
 * dummy driver. Sounds come in two ways: listen reads the world's audio sources, music and volume,
 * while listen_fight compares the running totals of a CombatView with those it saw before. Both
 * report into one FrameSound, which the tests inspect after each simulated frame. The first call
 * of either only sets a baseline, so a test makes one before it expects effects.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <SDL.h>

#include "platform/client/audio_cues.h"
#include "platform/client/audio_player.h"
#include "platform/combat/combat_kit.h"
#include "platform/client/platform_backend.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/services/sound.h"
#include "tests/client/library_leaks_ignored.h"
#include "tests/combat/test_map.h"

namespace {

using client::Effect;

// The order of the members matters: sound is created inside world, so world has to be constructed
// first.
class AudioCuesTest : public ::testing::Test {
protected:
    engine::World world;
    services::SoundService& sound = world.add_service(std::make_shared<services::SoundService>());
    client::AudioCues cues;
    client::FrameSound frame;

    // Leaves clearing to listen: a second call in a row returning nothing shows that listen starts
    // the cue list afresh. The listen_fight tests clear the list themselves.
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
    // Set after the sound was played, yet in the same frame, so the volume still reaches the cue.
    // That cue is at index 1 because the source's effect comes before the UI sound's.
    sound.set_ui_sound_volume("Button1", 0.25);
    EXPECT_EQ(heard(), (std::vector<Effect>{Effect::EnemyDeath, Effect::Click}));
    EXPECT_FLOAT_EQ(frame.cues[1].gain, 0.25f);

    // Two paths to one effect in a frame start it once; an unknown clip is silent.
    source("GrenadeBlast").play_from_start();
    source("GrenadeBlast").play_from_start();
    source("SomethingElse").play_from_start();
    EXPECT_EQ(heard(), std::vector<Effect>{Effect::Explosion});
}

// Music is a state that stays in the frame until stopped, not a cue heard once. The master volume
// is capped: 4 comes out as 1.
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
    // Going from 3 shots to 5 in one frame gives one shot cue, not two, and slot 5 selects the
    // shotgun's sound. The enemy is new to the view, so its count of 1 is measured from zero and
    // is heard.
    view.player.shots_fired = 5;
    view.explosions_total = 2;
    view.pickups_total = 1;
    combat::ActorView enemy;
    enemy.shots_fired = 1;
    view.enemies.push_back(enemy);
    EXPECT_EQ(step(0.1), (std::vector<Effect>{Effect::ShotgunShot, Effect::EnemyShot, Effect::Explosion, Effect::Pickup}));
    view.enemies.clear();  // the shooter is gone: no shot, and the count starts over
    // A total that falls, here from 5 to 0, must be taken as a fresh start and not as shots.
    view.player.shots_fired = 0;
    EXPECT_TRUE(step(0.2).empty());

    view.player.moving = true;
    // The first step sounds at once and starts the interval: 1.2 comes too early, and 1.0 +
    // kStepSeconds is exactly due.
    EXPECT_EQ(step(1.0), std::vector<Effect>{Effect::Footstep});
    EXPECT_TRUE(step(1.2).empty());
    EXPECT_EQ(step(1.0 + client::AudioCues::kStepSeconds), std::vector<Effect>{Effect::Footstep});
    EXPECT_TRUE(step(1.0 + client::AudioCues::kStepSeconds).empty());  // paused: game time stands still
    view.player.moving = false;
    EXPECT_TRUE(step(3).empty());
}

TEST_F(AudioCuesTest, AMissionPlaysBattleUnderItsEffectsAndEachLevelTheAirOfItsEnvironment) {
    world.add_service(std::make_shared<combat::CombatKit>());
    for (const char* root : {"Level4", "SurvivalLevel", "Menu"})
        world.register_scene(root, [root](engine::World& w) {
            // The menu builds no level, which is why its rows expect ambience 0. The other two
            // scenes expect the environment number given to their map.
            if (std::string_view(root) == "Menu") return;
            combat::LevelMap map = combat_test::open_square();
            map.environment = std::string_view(root) == "Level4" ? 2 : 1;
            combat_test::level_root(w, map, root);
        });
    struct Case {
        const char* scene;
        // Null makes the loop stop the music explicitly, since one sound service serves all the
        // rows and an earlier row's Battle could otherwise carry over.
        const char* service_music;  // what the game asked for, if anything
        std::optional<std::string> music;
        // True when music_gain must be below 1: the level supplied Battle itself, so it plays
        // quieter beneath the effects.
        bool under_effects;
        int ambience;
    };
    const Case cases[] = {
        {"Level4", nullptr, "Battle", true, 2},
        {"Level4", "Battle", "Battle", false, 2},  // the game's own music plays as it asked
        {"SurvivalLevel", nullptr, std::nullopt, false, 1},
        {"Menu", "Battle", "Battle", false, 0},
        {"Menu", nullptr, std::nullopt, false, 0},
    };
    for (const Case& c : cases) {
        world.load_scene_now(c.scene);
        world.step(1.0 / 60);
        if (c.service_music) sound.play_music(c.service_music);
        else sound.stop_music();
        heard();
        EXPECT_EQ(frame.music, c.music) << c.scene;
        EXPECT_EQ(frame.music_gain < 1, c.under_effects) << c.scene;
        EXPECT_EQ(frame.ambience, c.ambience) << c.scene;
    }
}

TEST_F(AudioCuesTest, HitsEmptyClicksTheStepsOfEnemiesRunningNearAndGunfireFarOff) {
    combat::CombatView view;
    view.player.present = true;
    view.player.eye = {0, 1.7, 0};
    view.player.marked_hits = 4;  // hits from before are not heard again
    cues.listen_fight(view, 0, frame);
    // Returns a copy of the cues, so that set_off keeps its gain for comparison after later calls
    // clear the frame.
    const auto at = [&](double time) {
        frame.cues.clear();
        cues.listen_fight(view, time, frame);
        return frame.cues;
    };
    const auto effects = [](const std::vector<client::Cue>& cues) {
        std::vector<Effect> out;
        for (const client::Cue& cue : cues) out.push_back(cue.effect);
        return out;
    };
    view.player.dry_fires = 1;
    view.player.marked_hits = 5;
    EXPECT_EQ(effects(at(0.1)), (std::vector<Effect>{Effect::EmptyClick, Effect::HitTick}));
    EXPECT_TRUE(at(0.2).empty());

    combat::ActorView runner;
    runner.pose = combat::ActorView::Pose::Walk;
    runner.feet = {0, 0, 5};
    combat::ActorView far_runner = runner;
    far_runner.feet = {0, 0, client::AudioCues::kEnemyStepsHeard + 5};
    // Nearest to the player but left in its default pose, so it must add no footstep.
    combat::ActorView guard;
    guard.feet = {1, 0, 1};
    view.enemies = {guard, runner, far_runner};
    const std::vector<client::Cue> set_off = at(0.25);
    ASSERT_EQ(effects(set_off), std::vector<Effect>{Effect::Footstep});  // the near runner sets off
    view.enemies[1].pose_seconds = view.enemies[2].pose_seconds = 0.1;
    EXPECT_TRUE(at(0.3).empty());
    // An enemy's next step is due when its pose_seconds reaches the step interval. The far runner
    // stays at 0.1 and out of earshot, so the one cue belongs to the runner now at distance 20.
    view.enemies[1].pose_seconds = client::AudioCues::kEnemyStepSeconds;
    view.enemies[1].feet = {0, 0, 20};
    const std::vector<client::Cue> farther = at(0.4);
    ASSERT_EQ(effects(farther), std::vector<Effect>{Effect::Footstep});
    EXPECT_LT(farther[0].gain, set_off[0].gain);  // quieter the farther it runs

    // In a level, bursts far off now and then: never two close together.
    view.enemies.clear();
    std::vector<double> bursts;
    for (int step = 0; step < 600; ++step) {
        // Samples run from 1 to 60.9 in steps of 0.1. Step 500 falls at 51, where the environment
        // becomes 0, hence the bound on the last burst. A burst is noticed only at a sample, so
        // the spacing checks allow one step of slack.
        const double time = 1 + step * 0.1;
        view.environment = step < 500 ? 1 : 0;  // the level ends after 50 s
        for (const client::Cue& cue : at(time))
            if (cue.effect == Effect::DistantGunfire) bursts.push_back(time);
    }
    // Has to be an assertion that stops the test, because front and back below are undefined on an
    // empty vector.
    ASSERT_GE(bursts.size(), 3u);
    EXPECT_GE(bursts.front() - 1, client::AudioCues::kDistantGunfireMin - 0.1);
    for (std::size_t i = 1; i < bursts.size(); ++i) {
        EXPECT_GE(bursts[i] - bursts[i - 1], client::AudioCues::kDistantGunfireMin - 0.1);
        EXPECT_LE(bursts[i] - bursts[i - 1], client::AudioCues::kDistantGunfireMax + 0.1);
    }
    EXPECT_LT(bursts.back(), 51);
}

TEST(AudioPlayer, OpensTheDummyDeviceAndPlaysAFrame) {
    // Must come before the audio device is opened, as SDL picks its driver then; the final 1
    // overrides a value already in the environment.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    [[maybe_unused]] const client_test::LibraryLeaksIgnored leaks_ignored;
    // Declared before the player so that it is destroyed after it.
    const std::unique_ptr<client::PlatformBackend> backend = client::make_platform_backend();
    client::AudioPlayer player;
    std::string error;
    ASSERT_TRUE(player.open(*backend, &error)) << error;
    engine::World world;
    world.add_service(std::make_shared<services::SoundService>()).play_music("Battle");
    // Updates on both sides of a step cover the first frame and a following one; beyond the
    // successful open, the test asks only that they run through.
    player.update(world);
    world.step(0.016);
    player.update(world);
}

}  // namespace
