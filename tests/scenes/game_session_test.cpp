// The game's session stands alone: the window's loop steps it with no
// harness round it, and a harness hears each launch begin and end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/game_session.h"

namespace {

struct Heard : commando::GameSession::Watcher {
    std::vector<std::string> said;
    void launched(engine::World& world) override { said.push_back("launched " + world.active_scene()); }
    void ending(engine::World& world) override {
        said.push_back("ending " + std::to_string(world.store().get_int("coins", -1)));
    }
};

TEST(GameSession, PlaysRelaunchesAndTellsItsWatcherOfEachLaunch) {
    commando::GameSession session({}, {});
    Heard heard;
    session.watch(&heard);
    session.step(1.0 / 60);
    EXPECT_EQ(session.world().frame_count(), 1u);
    session.world().store().set_int("coins", 7);

    session.restart();  // orderly: what was written survives
    EXPECT_EQ(session.world().store().get_int("coins"), 7);
    EXPECT_EQ(session.world().frame_count(), 0u) << "a fresh launch";
    session.world().store().set_int("coins", 9);
    session.crash();  // nothing flushed: the change is lost
    EXPECT_EQ(session.world().store().get_int("coins"), 7);
    EXPECT_EQ(heard.said, (std::vector<std::string>{"launched Main_Menu", "ending 7", "launched Main_Menu", "ending 9",
                                                    "launched Main_Menu"}));

    session.world().store().set_int("coins", 11);
    session.exit();
    session.exit();  // once only
    EXPECT_TRUE(session.exited());
    EXPECT_EQ(session.device().memory_prefs->committed.count("coins"), 1u);
    session.watch(nullptr);
}

}  // namespace
