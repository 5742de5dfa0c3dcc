/*
 * Checks the kit's command words in two stages: how a line is read, and what it does in the real
 * game. The misuse table needs no game, as those lines are refused on reading. The other tests
 * start a level from the menu, send lines through the session, and compare the outcome's expected
 * and found texts. In a level the briefing must be closed with its OK button before the words that
 * aim, fire or walk will work, so tests that play for real do that first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/vocab/kit.h"
#include "tests/driver/game_fixture.h"

namespace {

using commando::driver::Outcome;
using probe::expect_fail;

// Misuse is found when the line is read, before anything runs.
TEST(DriverKit, MisuseIsReportedWhenTheLineIsRead) {
    // Many of the expected texts stop short of the full message, such as "kit: " alone, and leave
    // the rest of the wording open. The table also pins down finer rules: a quoted "kill" is not
    // taken as the command word, action names are case sensitive, and a look is limited to 3600
    // degrees either way.
    const probe::MisuseCase cases[] = {
        {"kit", "kit: missing kill|hit-dead|damage-player|kill-player|grenade|enter|aim|restart|walk-to|fire|reload|"
                "hold|release|look|autoplay (usage: kit kill N"},
        {"kit fly", "unknown command \"kit fly\""},
        {"kit \"kill\" 1", "unknown command \"kit kill\""},
        {"kit kill", "kit: missing N"},
        {"kit kill x", "kit: bad number \"x\" for N"},
        {"kit kill -1", "kit: N must not be negative, got -1"},
        {"kit kill 1 2", "kit: extra argument \"2\""},
        {"kit hit-dead 1", "kit: extra argument \"1\""},
        {"kit damage-player", "kit: missing N"},
        {"kit damage-player -5", "kit: N must not be negative, got -5"},
        {"kit kill-player now", "kit: extra argument \"now\""},
        {"kit grenade 2", "kit: extra argument \"2\""},
        {"kit enter", "kit: missing TAG"},
        {"kit enter tank truck", "kit: extra argument \"truck\""},
        {"kit aim", "kit: missing use|weapon|PATH"},
        {"kit aim @", "kit: "},
        {"kit walk-to", "kit: missing PATH"},
        {"kit walk-to @Enemy0 now", "kit: extra argument \"now\""},
        {"kit fire", "kit: missing N"},
        {"kit fire -2", "kit: N must not be negative, got -2"},
        {"kit reload 3", "kit: extra argument \"3\""},
        {"kit hold", "kit: missing ACTION"},
        {"kit look 2", "kit: missing DY"},
        {"kit look left 2", "kit: bad number \"left\" for DX"},
        {"kit look 0 -1e300", "kit: a look of -1e+300 degrees; at most 3600 either way"},
        {"kit hold jump", "kit: bad action \"jump\" (forward, back, left, right, fire or run)"},
        {"kit release Forward", "kit: bad action \"Forward\""},
        {"kit autoplay", "kit: missing on|off"},
        {"kit autoplay yes", "kit: bad switch \"yes\" (on or off)"},
        {"kit aim sideways", "kit: bad crosshair \"sideways\" (use or weapon)"},
        {"kit restart 1", "kit: extra argument \"1\""},
        {"expect kit", "expect kit: missing weapon|hand-grenades|hp|ammo|alive|enemy-hp|near (usage: expect kit weapon SLOT"},
        {"expect kit ammo 3", "expect kit: missing RESERVE"},
        {"expect kit ammo <x 3", "expect kit: bad comparison \"<x\" for MAG (<N, <=N, >N or >=N)"},
        {"expect kit alive", "expect kit: missing N"},
        {"expect kit enemy-hp @Enemy0", "expect kit: missing N"},
        {"expect kit near @Enemy0 -1", "expect kit: METRES must not be negative"},
        {"expect kit near Enemy0 3", "expect kit: "},
        {"expect kit weapon", "expect kit: missing SLOT"},
        {"expect kit weapon two", "expect kit: bad number \"two\" for SLOT"},
        {"expect kit weapon -1", "expect kit: SLOT must not be negative"},
        {"expect kit hand-grenades 1.5", "expect kit: bad number \"1.5\" for N"},
        {"expect kit hp full", "expect kit: bad number \"full\" for N"},
        {"expect kit hp 100 200", "expect kit: extra argument \"200\""},
    };
    probe::expect_misuse(probe::words_of<commando::driver::register_kit_commands>(), cases);
}

// The real game on a fresh store, with the kit's words.
class DriverKitGame : public probe::GameWithWords<commando::driver::register_kit_commands> {
protected:
    void play_level(int level) {
        // One frame runs before the menu is called, and the await holds the test until the level's
        // scene is there.
        const Outcome o = probe::run_lines(
            session_, {"frames 1", "call Main_Menu.playLevel " + std::to_string(level), "await scene GamePlay"});
        // A failed assertion here leaves only this helper. The calling test carries on with its
        // next line, so later failures may merely follow from this one.
        ASSERT_TRUE(o.is_ok()) << o.message << o.expected << o.got;
    }
};

// The menu has no player and no enemies: each command that needs one says so.
TEST_F(DriverKitGame, WithoutPlayerOrEnemiesTheCommandsFail) {
    expect_fail(run("kit kill 1"), "a living enemy for hit 1", "none left");
    expect_fail(run("kit hit-dead"), "a dead enemy to hit", "none");
    expect_fail(run("kit enter tank"), "an active trigger volume tagged \"tank\"", "no player");
    expect_fail(run("expect kit weapon 0"), "weapon slot 0", "no player");
    expect_fail(run("expect kit hand-grenades 0"), "0 grenades in hand", "no grenade weapon");
    expect_fail(run("expect kit hp 100"), "hit points 100", "no player");
    // The player's own commands do nothing without a player, as in the kit.
    for (const char* line : {"kit damage-player 5", "kit kill-player", "kit grenade", "kit aim use", "kit restart"})
        EXPECT_TRUE(run(line).is_ok()) << line;
}

// A kill that runs out of enemies lands every hit it can, then names the
// hit that found none.
TEST_F(DriverKitGame, KillStopsAtTheFirstHitWithNoEnemyLeft) {
    play_level(1);
    // Nothing has been killed yet, so there is no body to hit. The same command succeeds further
    // down, after the kills.
    expect_fail(run("kit hit-dead"), "a dead enemy to hit", "none");
    // Hit 11 is the first to find nobody, so ten hits landed and the count of enemies is down to 0
    // even though the command failed. Hitting a body afterwards must leave it at 0, not count the
    // same enemy twice.
    expect_fail(run("kit kill 11"), "a living enemy for hit 11", "none left");
    EXPECT_TRUE(run("expect field LevelHandler.totalEnemies 0").is_ok());
    EXPECT_TRUE(run("kit hit-dead").is_ok());
    EXPECT_TRUE(run("expect field LevelHandler.totalEnemies 0").is_ok());
}

TEST_F(DriverKitGame, EnterNeedsAnActiveVolumeWithThatTag) {
    play_level(1);
    // Level 1 has no vehicle; its pick-ups are there.
    expect_fail(run("kit enter tank"), "an active trigger volume tagged \"tank\"", "none");
    // Tags are matched by exact case: "Healthing" finds nothing where "healthing" finds the
    // pick-up.
    expect_fail(run("kit enter Healthing"), "an active trigger volume tagged \"Healthing\"", "none");
    EXPECT_TRUE(run("kit enter healthing").is_ok());
}

TEST_F(DriverKitGame, ExpectationsNameWhatTheyFound) {
    // The pref is set before the level starts, and the level then begins with those two grenades
    // in hand.
    ASSERT_TRUE(probe::run_lines(session_, {"set pref grenades 2"}).is_ok());
    play_level(1);
    // The damage is a fraction on purpose of the check: 100 - 12.5 = 87.5 shows that hit points
    // are not rounded. Aiming at "use" shows the hint text and aiming at "weapon" hides it again.
    EXPECT_TRUE(probe::run_lines(session_, {"expect kit weapon 2", "expect kit hand-grenades 2", "expect kit hp 100",
                                            "kit damage-player 12.5", "expect kit hp 87.5", "kit aim use",
                                            "expect shown UI_Custom.hintText", "kit aim weapon",
                                            "expect hidden UI_Custom.hintText"})
                    .is_ok());
    // The failing outcome carries the value actually found, which is what makes a failed script
    // readable: slot 2, 2 grenades and the 87.5 left by the damage above.
    expect_fail(run("expect kit weapon 0"), "weapon slot 0", "slot 2");
    expect_fail(run("expect kit hand-grenades 3"), "3 grenades in hand", "2");
    expect_fail(run("expect kit hp 100"), "hit points 100", "87.5");
}

// The words that play for real: aim, fire and walk over the frames that follow.
TEST_F(DriverKitGame, PlayingForRealAimsFiresAndWalks) {
    play_level(1);
    // Closing the briefing comes first, because the playing words are refused while it is open.
    ASSERT_TRUE(probe::run_lines(session_, {"wait 1.1", "click @ObjectiveOkButton"}).is_ok());
    // The order matters: the shots go where the aim was set, and the 120 frames let them be fired
    // before the ammunition is read. The magazine is then below 30 with 120 still in reserve, so
    // no reload has taken place. The health pref turns to 1 after the walk to the pick-up.
    EXPECT_TRUE(probe::run_lines(session_, {"expect kit ammo 30 120", "expect kit alive 5", "kit aim @Enemy2",
                                            "kit fire 12", "frames 120", "expect kit ammo <30 120",
                                            "expect kit enemy-hp @Enemy2 <100", "kit walk-to @HealthPickup",
                                            "wait 8", "expect pref health 1", "expect kit near @GrenadePickup 11"})
                    .is_ok());
    // These must come out as failed expectations, not as errors: the lines are well formed and
    // merely untrue after the firing and the walk.
    for (const char* line : {"expect kit near @Enemy4 2", "expect kit ammo 30 120"})
        EXPECT_EQ(run(line).kind, Outcome::Kind::Fail) << line;
    expect_fail(run("expect kit enemy-hp @GrenadePickup 100"), "enemy hit points 100", "no enemy on @GrenadePickup");
}

// The briefing and the pause hold the player: the playing words refuse,
// and neither a held trigger nor a tap of a key acts until play resumes.
TEST_F(DriverKitGame, NothingActsWhileTheBriefingOrThePauseHoldsThePlayer) {
    ASSERT_TRUE(probe::run_lines(session_, {"set pref grenades 2"}).is_ok());
    play_level(1);
    // The list is tried twice, once under the briefing and once under the pause, and must give the
    // same refusal both times.
    const char* const playing[] = {"kit fire 1", "kit hold fire", "kit walk-to @HealthPickup", "kit aim @Enemy2"};
    for (const char* line : playing)
        expect_fail(run(line), "a level in play", "the player held by a pause or a dialog");
    // Fire is held for a full second under the briefing and the magazine stays at 30. The aim that
    // succeeds after the OK button shows that play did resume in between. Under the pause, Fire
    // and Grenade are tapped and a second passes, with ammunition and grenades unchanged.
    ASSERT_TRUE(probe::run_lines(session_, {"wait 1.1", "key down Fire", "wait 1", "key up Fire",
                                            "expect kit ammo 30 120", "click @ObjectiveOkButton", "kit aim @Enemy2",
                                            "click @PauseButton", "key down Fire", "key up Fire", "key down Grenade",
                                            "key up Grenade", "wait 1", "expect kit ammo 30 120",
                                            "expect kit hand-grenades 2"})
                    .is_ok());
    for (const char* line : playing)
        expect_fail(run(line), "a level in play", "the player held by a pause or a dialog");
    EXPECT_EQ(run("expect kit ammo 30 120").kind, Outcome::Kind::Ok) << "nothing kept for after the pause";
    // The pause brought up the cross-promotion, which holds the screen until it is closed.
    ASSERT_TRUE(probe::run_lines(session_, {"expect unclickable @ResumeButton", "click @CrossAdCloseButton",
                                            "click @ResumeButton", "frames 5", "expect kit ammo 30 120"})
                    .is_ok());
}

// A down and its up with no frame between is a tap the next frame sees.
TEST_F(DriverKitGame, AKeyTappedBetweenTwoFramesIsOnePress) {
    play_level(1);
    // The tap costs exactly one round, 30 to 29, and 30 more frames cost none, so the key does not
    // stay down. The reload then moves only the missing round: the magazine returns to 30 and the
    // reserve goes from 120 to 119.
    ASSERT_TRUE(probe::run_lines(session_, {"wait 1.1", "click @ObjectiveOkButton", "kit aim @Enemy2",
                                            "key down Fire", "key up Fire", "frames 1", "expect kit ammo 29 120",
                                            "frames 30", "expect kit ammo 29 120", "key down Reload",
                                            "key up Reload", "wait 2.5", "expect kit ammo 30 119"})
                    .is_ok());
}

// Every numeric expectation takes a comparison in place of its number.
TEST_F(DriverKitGame, ComparisonsStandInForNumbers) {
    ASSERT_TRUE(probe::run_lines(session_, {"set pref grenades 2"}).is_ok());
    play_level(1);
    // Several bounds sit right at the value, so that they tell the inclusive forms from the strict
    // ones: >=2 holds for 2 grenades, and <3 and >1 hold on either side of it.
    EXPECT_TRUE(probe::run_lines(session_, {"expect pref grenades >=2", "expect pref grenades <3",
                                            "expect field LevelHandler.totalEnemies >9", "expect timescale <=1",
                                            "expect kit hp >99.5", "expect kit hand-grenades >1",
                                            "expect kit weapon >=2", "expect log-count \"no such line\" <1",
                                            "expect flushes >=0", "expect shown-count UI_Custom.levels <2"})
                    .is_ok());
    // A strict bound fails on equality, as 2 is not >2 and 100 is not <100.
    expect_fail(run("expect pref grenades >2"), ">2", "2");
    expect_fail(run("expect kit hp <100"), "hit points <100", "100");
    // A pref that was never set does not count as 0: it fails even >=0 and is reported as absent.
    expect_fail(run("expect pref nothing >=0"), ">=0", "absent");
}

}  // namespace
