// What the game answers the window: whether a level is in play, and which
// button pauses it. The window decides neither.
#include "platform/engine/play_state.h"

#include "platform/engine/widgets.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace commando::testing {
namespace {

using PlayState = GameplayTest;

TEST_F(PlayState, TheMenuPlaysNoLevel) {
    frames(1);
    EXPECT_FALSE(engine::level_in_play(world()));
    EXPECT_EQ(engine::pause_button(world()), nullptr);
}

TEST_F(PlayState, ALevelIsInPlayUntilItsPauseButtonPausesIt) {
    play_level(1);
    EXPECT_TRUE(engine::level_in_play(world()));
    EXPECT_EQ(engine::pause_button(world()), nullptr) << "hidden behind the objective";
    run_seconds(1.1);
    ui().hide_objectivedailoug();
    engine::Button* pause = engine::pause_button(world());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->game_object().name(), "PauseButton");
    // Its caption is the player's to read, not the window's to look for.
    pause->game_object().get_component<engine::RectTransform>()->caption = "||";
    EXPECT_EQ(engine::pause_button(world()), pause);

    ASSERT_TRUE(pause->click());
    EXPECT_EQ(world().time_scale(), engine::World::kPauseTimeScale);
    EXPECT_FALSE(engine::level_in_play(world()));
    ui().resume();
    // The pause brought up the cross-promotion: until it is closed, it holds the level.
    EXPECT_FALSE(engine::level_in_play(world()));
    ui().CrossAd_Exit();
    EXPECT_TRUE(engine::level_in_play(world()));
}

// A result screen ends the play, whatever a level's flow did with the buttons.
TEST_F(PlayState, NoLevelIsInPlayBehindAResultScreen) {
    play_level(1);
    run_seconds(1.1);
    ui().hide_objectivedailoug();
    for (engine::ObjectRef UI_Custom::*panel : {&UI_Custom::RewardPanal, &UI_Custom::LevelComplete, &UI_Custom::LevelFailed}) {
        engine::show(ui().*panel);
        EXPECT_FALSE(ui().level_in_play());
        engine::hide(ui().*panel);
        EXPECT_TRUE(ui().level_in_play());
    }
}

TEST_F(PlayState, NoPauseButtonWhileTheGameplayButtonsAreHidden) {
    play_level(1);
    ui().hide_GPbuttons();
    EXPECT_EQ(engine::pause_button(world()), nullptr);
    ui().show_GPbuttons();
    EXPECT_NE(engine::pause_button(world()), nullptr);
}

TEST(PlayStateWithoutAGame, AWorldWithoutAnAnswerPlaysNoLevel) {
    engine::World world;
    EXPECT_FALSE(engine::level_in_play(world));
    EXPECT_EQ(engine::pause_button(world), nullptr);
}

}  // namespace
}  // namespace commando::testing
