/*
 * Takes driver sessions through the ways a launch can end and checks what the next launch, or the
 * store left behind, still holds. Script lines go through the probe helpers, which report the
 * first outcome that is not ok, and the state is then read from the session's world or from the
 * committed side of its in-memory store. The tests loop over the endings or launch options, with a
 * new session for each case, so one case cannot lend its preferences to the next.
 */
#include <gtest/gtest.h>

#include "driver/run/session.h"
#include "platform/combat/combat_kit.h"
#include "tests/driver/probe_scene.h"

namespace {

using commando::driver::Session;

// Flushed changes survive both ends of a launch; unflushed ones survive only
// the orderly one.
TEST(DriverLifecycle, RestartKeepsUnflushedChangesCrashLosesThem) {
    // The ending is both the last script line and the label on a failed check; the flag says
    // whether changes made after the save are still there in the next launch.
    struct Case {
        const char* end;
        bool unflushed_survives;
    };
    for (const Case c : {Case{"restart-app", true}, Case{"crash-app", false}}) {
        Session session(probe::probe_config());
        // The order matters: the save commits flushed as 1, and the later value 2 and the key
        // unflushed exist only in the running launch. An orderly restart therefore leads to 2 and
        // a present key, a crash to 1 and no key.
        const auto setup = probe::run_lines(session, {"set pref flushed 1", "call DriverProbe.save", "set pref flushed 2",
                                                      "set pref unflushed \"x\"", "set field DriverProbe.level 5", c.end});
        ASSERT_TRUE(setup.is_ok()) << c.end;
        // Taken after the relaunch, so the checks read the store of the new launch.
        const auto& store = session.world().store();
        EXPECT_EQ(store.get_int("flushed"), c.unflushed_survives ? 2 : 1) << c.end;
        EXPECT_EQ(store.has_key("unflushed"), c.unflushed_survives) << c.end;
        EXPECT_EQ(probe::DriverProbe::level, 0) << c.end;  // a fresh launch
        // The script ends with the relaunch and runs no frames after it, so the count must be back
        // at zero.
        EXPECT_EQ(session.world().frame_count(), 0u) << c.end;
        EXPECT_EQ(session.world().active_scene(), "Probe") << c.end;
    }
}

TEST(DriverLifecycle, TheRealGameRelaunchesOnTheSameDevice) {
    // A default config launches the game itself instead of the probe scene.
    Session session(commando::driver::SessionConfig{});
    // The orderly restart comes first and commits driver_probe. driver_probe_lost is set after it,
    // and running a frame must not commit it, so the crash drops it while the older key stays.
    const auto outcome = probe::run_lines(session, {
                                                       "set pref driver_probe 1",
                                                       "restart-app",
                                                       "set pref driver_probe_lost 2",
                                                       "frames 1",
                                                       "crash-app",
                                                       "expect scene Main_Menu",
                                                       "expect pref driver_probe 1",
                                                       "expect pref driver_probe_lost absent",
                                                   });
    EXPECT_TRUE(outcome.is_ok()) << outcome.expected << " / " << outcome.got << " / " << outcome.message;
    // Reads the committed side of the storage directly, so the key is shown to be durable and not
    // just visible to the running game.
    EXPECT_EQ(session.device().memory_prefs->committed.count("driver_probe"), 1u);
}

TEST(DriverLifecycle, ExitFlushesADroppedSessionDoesNot) {
    for (const bool orderly : {true, false}) {
        auto storage = std::make_shared<engine::MemoryPrefsStorage>();
        {
            Session session(probe::probe_config());
            // Shares ownership of the session's storage, so its committed values can still be read
            // after the inner scope has destroyed the session.
            storage = session.device().memory_prefs;
            ASSERT_TRUE(probe::run_line(session, "set pref k 1").is_ok());
            // In the other pass the destructor alone ends the session, and it must not commit k.
            if (orderly) session.exit();
        }
        EXPECT_EQ(storage->committed.count("k"), orderly ? 1u : 0u);
    }
}

}  // namespace

// A person's play fights for real in every launch of the run; a script's
// launches keep the enemies passive until a play word asks otherwise.
TEST(DriverLifecycle, LiveCombatHoldsForEveryLaunchOfThePlayersRun) {
    for (const bool live : {false, true}) {
        commando::driver::SessionConfig config;
        if (live) config.launch.combat_start = combat::CombatStart::AtOnce;
        Session session(config);
        // The empty string stands for the first launch and runs no line. The restart and the crash
        // then follow in the same session, so the option has to last through two relaunches in a
        // row.
        for (const char* end : {"", "restart-app", "crash-app"}) {
            if (*end) {
                ASSERT_TRUE(probe::run_lines(session, {end}).is_ok()) << end;
            }
            // Looked up again on each pass, because a pointer from before a relaunch would belong
            // to the earlier launch.
            const auto* kit = session.world().service<combat::CombatKit>();
            ASSERT_NE(kit, nullptr);
            EXPECT_EQ(kit->live_combat(), live) << (*end ? end : "first launch");
        }
    }
}
