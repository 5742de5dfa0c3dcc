/*
 * Runs driver script lines against a small probe scene and checks both the answer to each line and
 * the state it leaves in the engine. A line goes through the session and comes back as an outcome:
 * ok, a fail with what was expected and what was found, or an error with a message. The tests then
 * read the effects straight from the world, the preference store and the live probe object. Most
 * of them depend on the order of lines, since presses, logs, frames and flushes add up within a
 * session.
 */
#include <gtest/gtest.h>

#include "driver/run/session.h"
#include "tests/driver/probe_scene.h"

namespace {

using commando::driver::Outcome;
using commando::driver::Session;
using probe::DriverProbe;
using probe::run_line;
using probe::run_lines;

// Gives the kind as a word, so that a failed comparison prints something readable.
std::string kind_of(const Outcome& o) {
    switch (o.kind) {
        case Outcome::Kind::Ok: return "ok";
        case Outcome::Kind::Fail: return "fail";
        case Outcome::Kind::Error: return "error";
    }
    return "?";
}

// Puts the whole outcome on one line for assertion messages; the fields that the outcome's kind
// does not use may be empty.
std::string explain(const Outcome& o) {
    return kind_of(o) + " expected [" + o.expected + "] got [" + o.got + "] " + o.message;
}

class DriverSession : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with its own session at
    // frame zero.
    Session session{probe::probe_config()};
    // The instance is looked up on each call, since a relaunch or a scene change can replace it.
    // It is dereferenced unchecked, so call this only while a probe is alive.
    DriverProbe& probe() { return *DriverProbe::instance.get(); }
};

TEST(DriverTime, FramesAndWaitStepByOneFrameOfRealTime) {
    struct Case {
        int fps;
        const char* line;
        std::uint64_t frames;
    };
    // A wait is rounded up to whole frames and takes at least one, while frames 0 takes none. At
    // 60 fps, 0.025 s is 1.5 frames and runs 2, 0.01 s is 0.6 and runs 1, and wait 0 still runs 1.
    const Case cases[] = {
        {60, "frames 3", 3}, {60, "frames 0", 0},   {60, "wait 0.5", 30},   {60, "wait 0", 1},
        {60, "wait 0.001", 1}, {60, "wait 0.01", 1}, {60, "wait 0.025", 2}, {30, "wait 1", 30},
    };
    for (const Case& c : cases) {
        // A new session per row keeps the counts from adding up across rows.
        Session s(probe::probe_config(c.fps));
        ASSERT_TRUE(run_line(s, c.line).is_ok()) << c.line;
        EXPECT_EQ(s.world().frame_count(), c.frames) << c.line << " at " << c.fps;
        EXPECT_NEAR(s.world().real_time(), static_cast<double>(c.frames) / c.fps, 1e-9) << c.line;
    }
}

// A frame budget bounds the whole session: a command that would pass it is
// an error and runs none of its frames; awaiting stops where it runs out.
TEST(DriverTime, AFrameBudgetRefusesWhatWouldPassIt) {
    commando::driver::SessionConfig config = probe::probe_config();
    // With ten frames allowed, 6 fit, 5 more would make 11 and are refused whole, and 4 then fill
    // the budget exactly.
    config.frame_budget = 10;
    Session s(config);
    ASSERT_TRUE(run_line(s, "frames 6").is_ok());
    const Outcome over = run_line(s, "frames 5");
    EXPECT_EQ(kind_of(over), "error");
    EXPECT_EQ(over.message, "the run may take 10 frames in all; 6 have run and 5 more were asked for");
    EXPECT_EQ(s.world().frame_count(), 6u);
    ASSERT_TRUE(run_line(s, "frames 4").is_ok());
    // The budget is already spent here, yet the call succeeds because it runs no frame. The await
    // needs frames to bring the scene up, so it ends in an error with the count still at 10.
    ASSERT_TRUE(run_line(s, "call DriverProbe.go_other").is_ok());
    EXPECT_EQ(kind_of(run_line(s, "await scene Other")), "error");
    EXPECT_EQ(s.world().frame_count(), 10u);
}

// Making the session already loads the scene and wakes its objects; the frame counter moves only
// when a command runs frames.
TEST_F(DriverSession, NothingRunsBeforeTheFirstFrame) {
    EXPECT_EQ(session.world().frame_count(), 0u);
    EXPECT_EQ(session.world().active_scene(), "Probe");
    EXPECT_NE(DriverProbe::instance.get(), nullptr);  // created and awake
}

TEST_F(DriverSession, AwaitSceneRunsUntilTheTargetHasStarted) {
    // The scene is active from the beginning but counts as started only after a frame, so this
    // await runs exactly one.
    ASSERT_TRUE(run_line(session, "await scene Probe").is_ok());
    EXPECT_EQ(session.world().frame_count(), 1u);  // its first frame

    ASSERT_TRUE(run_line(session, "call DriverProbe.go_other").is_ok());
    // The change passes through the Loading scene. At 60 fps 0.2 s is 12 frames, too few to get
    // past it, so the wait fails and reports where the world stood.
    const Outcome early = run_line(session, "await scene Other 0.2");
    EXPECT_EQ(kind_of(early), "fail");
    EXPECT_EQ(early.expected, "scene Other started within 0.2 s");
    EXPECT_EQ(early.got, "scene Loading with a scene change pending");

    // This picks up the change left pending by the wait that timed out. The look command runs only
    // if the assertion fails, so it does not disturb the session otherwise.
    ASSERT_TRUE(run_line(session, "await scene Other").is_ok()) << explain(run_line(session, "look"));
    EXPECT_EQ(session.world().active_scene(), "Other");
    EXPECT_GE(session.world().frames_in_scene(), 1u);
    EXPECT_FALSE(session.world().scene_change_pending());

    // A name that is no scene at all is answered with a message instead of being waited for.
    EXPECT_EQ(run_line(session, "await scene Nowhere").message, "await scene: unknown scene \"Nowhere\"");
}

TEST_F(DriverSession, CallRunsHandlersByNameOnTheLiveInstance) {
    ASSERT_TRUE(run_lines(session, {"call DriverProbe.press", "call DriverProbe.press", "call DriverProbe.pick -4"}).is_ok());
    EXPECT_EQ(probe().presses, 2);
    EXPECT_EQ(probe().picked, -4);

    // A frame is run after the destroy so that the removal has gone through before the call. The
    // class and handler are still known, so the missing instance makes this a fail and not an
    // error.
    session.world().destroy(*session.world().find("Probe"));
    session.run_frames(1);
    const Outcome gone = run_line(session, "call DriverProbe.press");
    EXPECT_EQ(kind_of(gone), "fail");
    EXPECT_EQ(gone.expected, "a live DriverProbe");
}

TEST_F(DriverSession, ClickPressesOnlyAShownClickableBoundButton) {
    struct Case {
        const char* line;
        const char* got;  // empty: the click went through
    };
    // Two paths lead to clicks that go through: by object name, and by a field of the probe
    // followed by a child index. The other rows each break one condition and name it in the
    // answer.
    const Case cases[] = {
        {"click @PressBtn", ""},
        {"click DriverProbe.panel/0", ""},
        {"click @LockedBtn", "an unclickable button"},
        {"click @Canvas/2/0", "an object under a hidden parent"},
        {"click @HiddenBtn", "no active object named \"HiddenBtn\""},
        {"click @Label", "no button"},
        {"click @Unbound", "a button bound to nothing"},
        {"click DriverProbe.nothing", "DriverProbe.nothing is empty"},
    };
    // The count the probe should show after each row. It grows only on rows that go through, so a
    // refused click that still reached the handler would be caught.
    int presses = 0;
    for (const Case& c : cases) {
        const Outcome o = run_line(session, c.line);
        if (*c.got == '\0') {
            EXPECT_TRUE(o.is_ok()) << c.line << ": " << explain(o);
            ++presses;
        } else {
            EXPECT_EQ(kind_of(o), "fail") << c.line;
            EXPECT_EQ(o.got, c.got) << c.line;
        }
        EXPECT_EQ(probe().presses, presses) << c.line;
    }
    // The panel's first child is PressBtn itself. A lookup by name finds only active objects, so
    // hiding it would read as no such object; the path through the field still reaches it and
    // reports it as hidden.
    session.world().find("PressBtn")->hide();
    EXPECT_EQ(run_line(session, "click DriverProbe.panel/0").got, "a hidden object");
}

TEST_F(DriverSession, SetWritesPrefsFieldsAndSliders) {
    // The lines cover the two kinds of preference, whole and fractional numbers, a bool, plain and
    // optional text, a static field and a slider.
    ASSERT_TRUE(run_lines(session, {
                                       "set pref coins 250",
                                       "set pref name \"Ann Lee\"",
                                       "set field DriverProbe.presses 12",
                                       "set field DriverProbe.speed 2",
                                       "set field DriverProbe.armed true",
                                       "set field DriverProbe.title \"New title\"",
                                       "set field DriverProbe.note \"a note\"",
                                       "set field DriverProbe.level 3",
                                       "set slider @Volume 0.25",
                                   })
                    .is_ok());
    // Only the two preference lines touch the store, which is why two changes are pending below;
    // fields and sliders are set on the live objects.
    const auto& store = session.world().store();
    EXPECT_EQ(store.get_int("coins"), 250);
    EXPECT_EQ(store.get_string("name"), "Ann Lee");
    EXPECT_EQ(store.pending_changes(), 2u);  // written as the game writes: no flush
    EXPECT_EQ(probe().presses, 12);
    EXPECT_EQ(probe().speed, 2.0);
    EXPECT_TRUE(probe().armed);
    EXPECT_EQ(probe().title, "New title");
    EXPECT_EQ(probe().note, "a note");
    // level is static, so it is read through the class although the script names it like any other
    // field.
    EXPECT_EQ(DriverProbe::level, 3);
    EXPECT_EQ(probe().volume->value(), 0.25);

    // The word none empties an optional field. The slider is asked for 7 and the volume is read
    // after a frame has run.
    ASSERT_TRUE(run_lines(session, {"set field DriverProbe.note none", "set slider @Volume 7", "frames 1"}).is_ok());
    EXPECT_EQ(probe().note, std::nullopt);
    EXPECT_EQ(session.world().master_volume(), 1.0);  // the slider keeps to its range
    // A label exists but has no slider on it, so the line is well formed and fails when it runs.
    EXPECT_EQ(kind_of(run_line(session, "set slider @Label 1")), "fail");
}

TEST_F(DriverSession, KeysAreHeldFromTheNextFrameUntilReleased) {
    // Pressing a key runs no frame by itself, so the probe has not seen Escape yet.
    ASSERT_TRUE(run_lines(session, {"frames 1", "key down Escape"}).is_ok());
    EXPECT_EQ(probe().escapes, 0);
    // The probe counts each frame in which the key is held: three before the release, none in the
    // two after it.
    ASSERT_TRUE(run_lines(session, {"frames 3", "key up Escape", "frames 2"}).is_ok());
    EXPECT_EQ(probe().escapes, 3);
}

// Every expectation, holding and not, against one prepared state.
TEST_F(DriverSession, ExpectationsHoldOrSayWhatTheyGot) {
    // The save stands between the preferences on purpose: coins and name are written out by it,
    // while unsaved is set later and stays pending. That is what sets the durable rows apart from
    // the pref rows, and it is the one flush counted.
    ASSERT_TRUE(run_lines(session, {
                                       "set pref coins 5",
                                       "set pref name \"Ann\"",
                                       "call DriverProbe.save",
                                       "set pref unsaved 1",
                                       "call DriverProbe.press",
                                       "call DriverProbe.complain",
                                       "call DriverProbe.beep",
                                       "call DriverProbe.open_page",
                                       "frames 1",
                                   })
                    .is_ok());
    // got: null when the expectation holds
    const std::vector<std::pair<std::string, const char*>> rows = {
        {"expect shown @Panel", nullptr},
        {"expect hidden @Panel", "shown"},
        {"expect hidden @Canvas/2", nullptr},
        {"expect shown DriverProbe.items[1]", "hidden"},
        {"expect shown @Nowhere", "no active object named \"Nowhere\""},
        {"expect shown-count DriverProbe.items 2", nullptr},
        {"expect shown-count DriverProbe.items 3", "2 shown of 4"},
        {"expect text @Label \"Hello\"", nullptr},
        {"expect text @Label hello", "\"Hello\""},
        {"expect text @Panel \"x\"", "no text widget on @Panel"},
        {"expect clickable @PressBtn", nullptr},
        {"expect unclickable @LockedBtn", nullptr},
        {"expect clickable @LockedBtn", "unclickable"},
        {"expect unclickable @Label", "no button"},
        {"expect color @Label 1 0 0 1", nullptr},
        {"expect color @Label 1 0.0009 0 1", nullptr},
        {"expect color @Label 1 0.002 0 1", "1 0 0 1"},
        {"expect pref coins 5", nullptr},
        {"expect pref coins \"5\"", "5"},
        {"expect pref name \"Ann\"", nullptr},
        {"expect pref name \"ann\"", "\"Ann\""},
        {"expect pref missing absent", nullptr},
        {"expect pref coins absent", "5"},
        {"expect pref unsaved 1", nullptr},
        {"expect durable coins 5", nullptr},
        {"expect durable unsaved absent", nullptr},
        {"expect durable unsaved 1", "absent"},
        {"expect flushes 1", nullptr},
        {"expect flushes 0", "1"},
        {"expect field DriverProbe.presses 1", nullptr},
        {"expect field DriverProbe.presses 2", "1"},
        {"expect field DriverProbe.speed 1.5", nullptr},
        {"expect field DriverProbe.speed 1.6", "1.5"},
        {"expect field DriverProbe.armed false", nullptr},
        {"expect field DriverProbe.title \"Probe\"", nullptr},
        {"expect field DriverProbe.title none", "\"Probe\""},
        {"expect field DriverProbe.note none", nullptr},
        {"expect field DriverProbe.nothing none", nullptr},
        {"expect field DriverProbe.panel Panel", nullptr},
        {"expect field DriverProbe.panel none", "object \"Panel\""},
        {"expect field DriverProbe.label Label", nullptr},
        {"expect field DriverProbe.items[3] none", nullptr},
        {"expect field DriverProbe.items[0] Item0", nullptr},
        {"expect field DriverProbe.level 0", nullptr},
        {"expect scene Probe", nullptr},
        {"expect scene probe", "Probe"},
        {"expect timescale 1", nullptr},
        {"expect timescale 0.9999999", "1"},
        {"expect volume 1", nullptr},
        {"expect log \"pressed\"", nullptr},
        {"expect log error \"broken\"", nullptr},
        {"expect log \"broken\"", "it at level error"},
        {"expect log error \"pressed\"", "it at level info"},
        {"expect log \"never\"", "none since the mark"},
        {"expect no-log \"never\"", nullptr},
        {"expect no-log \"pressed\"", "1 line"},
        {"expect log-count \"pressed\" 1", nullptr},
        {"expect log-count \"pressed\" 2", "1"},
        {"expect music none", nullptr},
        {"expect music Battle", "none"},
        {"expect sound Click 1", nullptr},
        {"expect sound Click 2", "1"},
        {"expect played @Probe 1", nullptr},
        {"expect played @Label 1", "no audio source on @Label"},
        {"expect url \"https://example.org/a\"", nullptr},
        {"expect url \"https://example.org/b\"", "\"https://example.org/a\""},
        {"expect url-count 1", nullptr},
        {"expect no-quit", nullptr},
        {"expect quit", "none"},
    };
    // The rows share one session, so an expectation must not change what a later one reads. Colour
    // channels have a small tolerance, as 0.0009 off passes and 0.002 off does not, while a time
    // scale of 0.9999999 does not pass for 1. Type counts for preferences: the number 5 is not the
    // text "5". An empty array slot counts in the total, hence 2 shown of 4.
    for (const auto& [line, got] : rows) {
        const Outcome o = run_line(session, line);
        if (!got) {
            EXPECT_TRUE(o.is_ok()) << line << ": " << explain(o);
        } else {
            // An expectation that does not hold is a fail; an error here would mean the line
            // itself could not be carried out.
            EXPECT_EQ(kind_of(o), "fail") << line << ": " << explain(o);
            EXPECT_EQ(o.got, got) << line;
        }
    }
}

TEST_F(DriverSession, AQuitRequestIsRecordedAndTheRunGoesOn) {
    // The game's own request to quit is only noted, and it is still on record two frames later.
    // The script ends by its own quit command, tested below.
    ASSERT_TRUE(run_lines(session, {"call DriverProbe.leave", "expect quit", "frames 2", "expect quit"}).is_ok());
    EXPECT_FALSE(session.script_ended());
    ASSERT_TRUE(run_line(session, "quit").is_ok());
    EXPECT_TRUE(session.script_ended());
}

TEST_F(DriverSession, CountsRunFromTheMarkAcrossRestarts) {
    // One of each countable event happens before the mark, so the zeros below show that the mark
    // set every one of these counts back.
    ASSERT_TRUE(run_lines(session, {"call DriverProbe.press", "call DriverProbe.beep", "call DriverProbe.open_page",
                                    "call DriverProbe.save", "mark"})
                    .is_ok());
    const Outcome zero = run_lines(session, {"expect log-count \"pressed\" 0", "expect sound Click 0", "expect played @Probe 0",
                                             "expect url-count 0", "expect flushes 0"});
    EXPECT_TRUE(zero.is_ok()) << explain(zero);

    // Sounds, logs, links and flushes are counted for the run, but plays belong to one audio
    // source. Two beeps before the restart and one after make 3 for Click, while the new source
    // has played once. The restart adds a flush and the crash does not, so that count stays at 1.
    const Outcome counted = run_lines(session, {
                                                   "call DriverProbe.press",
                                                   "call DriverProbe.beep",
                                                   "call DriverProbe.beep",
                                                   "call DriverProbe.open_page",
                                                   "expect played @Probe 2",
                                                   "restart-app",  // flushes on its way out
                                                   "call DriverProbe.beep",
                                                   "expect log-count \"pressed\" 1",
                                                   "expect sound Click 3",
                                                   "expect played @Probe 1",  // a new launch, a new source
                                                   "expect url-count 1",
                                                   "expect flushes 1",
                                                   "crash-app",
                                                   "expect flushes 1",
                                               });
    EXPECT_TRUE(counted.is_ok()) << explain(counted);
}

// stats reads this launch's clock and contents and counts the run's error
// lines through marks (which drop the lines before them) and relaunches.
TEST_F(DriverSession, StatsCountsTheRunsErrorLinesThroughMarksAndRelaunches) {
    // Asks through the script as a user would, and hands back the text for an exact comparison.
    const auto answer = [&] {
        const Outcome o = run_line(session, "stats");
        EXPECT_TRUE(o.is_ok()) << explain(o);
        return o.value;
    };
    // The sizes are turned into text now, because this reference must not be used once a restart
    // has replaced the world. The same numbers are expected after the relaunches, since the same
    // scene is loaded again.
    engine::World& w = session.world();  // of the first launch only
    const std::string objects = std::to_string(w.objects().size());
    const std::string sequences = std::to_string(w.sequences().size());
    EXPECT_EQ(answer(), "frames 0 game-seconds 0 objects " + objects + " sequences " + sequences + " log-errors 0");
    // Thirty frames at 60 fps make half a second of game time. The two complaints count as errors
    // even though the mark dropped the first from log-count; the press logs at info level and adds
    // nothing.
    ASSERT_TRUE(run_lines(session, {"frames 30", "call DriverProbe.complain", "call DriverProbe.press", "mark",
                                    "call DriverProbe.complain", "expect log-count \"broken\" 1",
                                    "expect log-count \"pressed\" 0"})
                    .is_ok());
    EXPECT_EQ(answer(), "frames 30 game-seconds 0.5 objects " + objects + " sequences " + sequences + " log-errors 2");
    // One complaint is lost with the crash and one follows it, which brings the total from 2 to 4.
    // The clock reads zero because no frame has run in this launch, and marking twice takes
    // nothing from the total.
    ASSERT_TRUE(run_lines(session, {"restart-app", "call DriverProbe.complain", "crash-app", "call DriverProbe.complain",
                                    "mark", "mark", "expect log-count \"broken\" 0"})
                    .is_ok());
    EXPECT_EQ(answer(), "frames 0 game-seconds 0 objects " + objects + " sequences " + sequences + " log-errors 4");
    // stats takes no argument, so this is an error and not a fail.
    EXPECT_EQ(kind_of(run_line(session, "stats now")), "error");
}

}  // namespace
