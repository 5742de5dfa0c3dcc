// A session written down as a scenario: what the hands did between frames
// is heard, on its frame, and nothing the game does to its own input; the
// `launch` line a recording starts with relaunches on the same store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "driver/run/recording.h"
#include "platform/combat/action_button.h"
#include "platform/combat/actions.h"
#include "platform/combat/combat_kit.h"
#include "platform/engine/widgets.h"
#include "platform/services/daily_rewards.h"
#include "tests/driver/game_fixture.h"
#include "tests/platform/temp_dir.h"

namespace {

using commando::driver::Recording;
using commando::driver::Session;
using commando::driver::SessionConfig;

TEST(DriverLaunch, MisuseIsReportedWhenTheLineIsRead) {
    const probe::MisuseCase cases[] = {
        {"launch seed", "launch: missing N"},
        {"launch seed 1.5", "launch: bad seed: a whole number from 0 to 4294967295"},
        {"launch seed 4294967296", "launch: bad seed"},
        {"launch platform Amiga", "launch: bad platform \"Amiga\" (LinuxPlayer, Android, IPhonePlayer or OSXPlayer)"},
        {"launch ads sometimes", "launch: bad value \"sometimes\" for ads (auto or manual)"},
        {"launch combat", "launch: missing combat"},
        {"launch fps 30", "launch: unknown launch option \"fps\" (seed, platform, ads, store, combat or day)"},
    };
    probe::expect_misuse({}, cases);
}

TEST(DriverLaunch, RelaunchesOnTheSameStoreWithTheOptionsNamedAndKeepsTheRest) {
    SessionConfig config;
    config.launch.platform_name = "Android";
    Session session(config);
    ASSERT_TRUE(probe::run_lines(session, {"set pref coins 5", "launch seed 4294967295 combat live day 20000"}).is_ok());
    EXPECT_EQ(session.world().store().get_int("coins"), 5) << "the store outlives the launch";
    EXPECT_EQ(session.config().launch.seed, 4294967295u);
    EXPECT_EQ(session.config().launch.platform_name, "Android");
    EXPECT_TRUE(session.world().service<combat::CombatKit>()->live_combat());
    EXPECT_EQ(session.world().service<services::DailyRewardsService>()->today(), 20000);
}

TEST(DriverRecording, HearsTheHandsBetweenFramesOnTheirFrameAndNotTheFramesOwnInput) {
    Session session(SessionConfig{});
    engine::World& world = session.world();
    // A button whose handler taps an action: its click stands for the tap.
    engine::GameObject& hand = world.create_object("Hand");
    auto& action = hand.add_component<combat::ActionButton>();
    action.action = std::string(combat::actions::kGrenade);
    hand.add_component<engine::Button>().bind(action, "press");
    world.spawn(hand);
    Recording recording(session.game());
    // A look no decimal text of fewer digits gives back exactly.
    const double turn = 0.1 + 0.2;
    world.input().set_axis(std::string(combat::actions::kLookX), turn);
    session.run_frames(3);
    world.input().press_key(std::string(combat::actions::kFire));
    world.input().press_key(std::string(combat::actions::kFire));  // already held: no second press
    session.run_frames(1);
    ASSERT_TRUE(hand.get_component<engine::Button>()->click());
    session.run_frames(2);

    const std::string text = recording.text();
    const std::string heard = text.substr(text.find("launch "));
    EXPECT_EQ(heard.substr(0, heard.find("# The state")),
              "launch seed 1 platform LinuxPlayer ads manual store manual combat scripted day " +
                  std::to_string(world.service<services::DailyRewardsService>()->today()) +
                  "\nkit look 0.30000000000000004 0\nframes 3\nkey down Fire\nframes 1\nclick @Hand\nframes 2\n");
    EXPECT_NE(text.find("expect scene Main_Menu\n"), std::string::npos) << text;

    // The look line gives the frame the very same turn.
    commando::driver::DriverExtensions extensions;
    commando::driver::register_game_extensions(extensions);
    SessionConfig with_words;
    with_words.extensions = &extensions;
    Session replay(with_words);
    ASSERT_TRUE(probe::run_line(replay, "kit look 0.30000000000000004 0").is_ok());
    EXPECT_EQ(replay.world().input().axis(combat::actions::kLookX), turn);
}

}  // namespace

namespace {

// Where a recording may go: a regular file or nothing, in a folder that is
// there; a link or a folder in its place is refused, and left as it is.
TEST(RecordingPath, OnlyANewOrRegularFileInAFolderThatIsThere) {
    testing_support::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    std::ofstream(dir / "old.scn") << "x";
    std::filesystem::create_symlink(dir / "old.scn", dir / "link.scn");
    std::filesystem::create_directory(dir / "folder.scn");
    EXPECT_EQ(commando::driver::recording_path_problem(dir / "new.scn"), "");
    EXPECT_EQ(commando::driver::recording_path_problem(dir / "old.scn"), "");
    for (const char* refused : {"link.scn", "folder.scn"})
        EXPECT_EQ(commando::driver::recording_path_problem(dir / refused).rfind("cannot record to " + (dir / refused).string() + ": ", 0), 0u)
            << refused;
    EXPECT_NE(commando::driver::recording_path_problem(dir / "none" / "a.scn").find("no folder"), std::string::npos);
    EXPECT_EQ(commando::driver::write_recording(dir / "link.scn", "y").empty(), false);
    std::ifstream kept(dir / "old.scn");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "x") << "a link's target is never written through";
}

}  // namespace
