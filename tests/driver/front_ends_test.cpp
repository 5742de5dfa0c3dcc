/*
 * Exercises the three ways of feeding command lines to a driver session: run_files for script
 * files, drive for one answer per input line, and play for a person at a prompt. The run tests
 * write scripts into a directory of their own, run them on the probe scene, and compare both the
 * exit status and the whole output. The drive and play tests feed a string stream instead, and
 * then look at the device's storage to see that leaving the session flushed the prefs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/terminal_mode.h"
#include "driver/run/modes.h"
#include "tests/driver/probe_scene.h"

namespace {

namespace fs = std::filesystem;
using commando::driver::SessionConfig;

// The probe scene, handing out the device's storage so that a test can look
// at what was flushed after the session is gone.
SessionConfig keeping_storage(std::shared_ptr<engine::MemoryPrefsStorage>& storage) {
    SessionConfig config = probe::probe_config();
    // The launcher runs when a session starts, so the caller's pointer stays null until then. It
    // is captured by reference and must outlive each launch made from this config. Sharing
    // ownership is what keeps the storage readable once the device is gone.
    config.launcher = [&storage](commando::Device& d, const commando::LaunchOptions& o) {
        storage = d.memory_prefs;
        return probe::launch_probe(d, o);
    };
    return config;
}

class DriverFrontEnds : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the directory, so tests of this suite do not see each other's
        // files even when they run side by side.
        dir_ = fs::temp_directory_path() /
               ("commando_driver_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file(const std::string& name, const std::string& content) {
        const fs::path p = dir_ / name;
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before the path is handed to a run.
        std::ofstream(p) << content;
        return p.string();
    }

    // Runs the files in-process on the probe scene; returns the exit status.
    int run(const std::vector<std::string>& files, std::string& out) {
        std::ostringstream os;
        const int status = commando::driver::run_files(files, probe::probe_config(), os);
        // The text is replaced, not appended, so one string can serve several runs in a test.
        out = os.str();
        return status;
    }

    fs::path dir_;
};

TEST_F(DriverFrontEnds, RunPrintsPassOrTheFirstFailureAndASummary) {
    const std::string pass = file("pass.scn", "set pref k 1\nexpect pref k 1\necho \"hello\"\n");
    const std::string fail = file("fail.scn", "frames 1\n\n  expect pref k 2   # wrong on purpose\nexpect pref never 1\n");
    std::string out;
    EXPECT_EQ(run({pass}, out), 0);
    EXPECT_EQ(out, "hello\npass " + pass + "\n1 passed, 0 failed\n");
    EXPECT_EQ(run({pass, fail}, out), 1);
    EXPECT_EQ(out, "hello\npass " + pass + "\n" + fail + ":3: fail: expect pref k 2: expected 2, got absent\n" +
                       "1 passed, 1 failed\n");
}

TEST_F(DriverFrontEnds, RunRunsNoneOfAFileThatDoesNotParse) {
    const std::string bad = file("bad.scn", "echo \"ran\"\nframes x\nfly\necho \"open\nwait 1e6\n");
    std::string out;
    EXPECT_EQ(run({bad}, out), 2);
    EXPECT_EQ(out, bad + ":2: error: frames: bad number \"x\" for N (a whole number) (usage: frames N)\n" + bad +
                       ":3: error: unknown command \"fly\"\n" + bad + ":4: error: unterminated quote starting at column 6\n" +
                       bad + ":5: error: wait: S must be at most 604800 (a week), got 1e+06 (usage: wait S)\n" +
                       "0 passed, 1 failed\n");
}

TEST_F(DriverFrontEnds, RunReportsMisuseWhileRunningAndUnreadableFiles) {
    const std::string runtime = file("runtime.scn", "frames 1\nawait scene Nowhere\necho \"after\"\n");
    const std::string missing = (dir_ / "missing.scn").string();
    const std::string pass = file("pass.scn", "frames 1\n");
    const std::string fail = file("fail.scn", "expect scene Other\n");
    std::string out;
    // An error ends its own file only: "after" is not echoed, yet the later files still run and
    // the last one passes. The status is 2 although fail.scn on its own would give 1, so an error
    // outweighs a failed expectation.
    EXPECT_EQ(run({runtime, missing, dir_.string(), fail, pass}, out), 2);
    EXPECT_EQ(out, runtime + ":2: error: await scene: unknown scene \"Nowhere\"\n" + missing +
                       ": error: cannot read the file: No such file or directory\n" + dir_.string() +
                       ": error: cannot read the file: it is a directory, not a regular file\n" + fail +
                       ":1: fail: expect scene Other: expected Other, got Probe\n" + "pass " + pass + "\n" +
                       "1 passed, 4 failed\n");
}

TEST_F(DriverFrontEnds, EachFileIsAFreshLaunch) {
    // The first file leaves a mark in the saved prefs and in a live field, so the second would
    // notice either one carried over.
    const std::string writes = file("writes.scn", "set pref k 1\ncall DriverProbe.save\nset field DriverProbe.level 2\n");
    const std::string reads = file("reads.scn", "expect pref k absent\nexpect field DriverProbe.level 0\nexpect field DriverProbe.presses 0\n");
    std::string out;
    EXPECT_EQ(run({writes, reads}, out), 0) << out;
}

TEST_F(DriverFrontEnds, QuitEndsAFileAsPassed) {
    // Nowhere is not the probe's scene, so the last line would spoil the status if quit did not
    // stop the file.
    const std::string f = file("quit.scn", "frames 1\nquit\nexpect scene Nowhere\n");
    std::string out;
    EXPECT_EQ(run({f}, out), 0) << out;
}

TEST_F(DriverFrontEnds, DriveAnswersEveryLineOnceAndEndsOrderly) {
    std::shared_ptr<engine::MemoryPrefsStorage> storage;
    const SessionConfig config = keeping_storage(storage);
    // Blank lines and comments get an "ok" as well, so a caller can pair answers with lines by
    // counting. An answer stays on one line by escaping: the echoed line break comes back as \n
    // and the backslash doubled. A bad line and a failed expectation are answered and the session
    // goes on, with exit status 0 at the end. The line after quit gets no answer.
    std::istringstream in(
        "echo \"a\\nb\\\\c\"\n"
        "\n"
        "   # a comment\n"
        "frames x\n"
        "expect pref k 1\n"
        "set pref k 1\n"
        "expect pref k 1\n"
        "call DriverProbe.press\n"
        "dump @Label\n"
        "quit\n"
        "echo \"never\"\n");
    std::ostringstream out;
    EXPECT_EQ(commando::driver::drive(in, out, config), 0);
    EXPECT_EQ(out.str(),
              "ok a\\nb\\\\c\n"
              "ok\n"
              "ok\n"
              "error: frames: bad number \"x\" for N (a whole number) (usage: frames N)\n"
              "fail: expect pref k 1: expected 1, got absent\n"
              "ok\n"
              "ok\n"
              "ok\n"
              "ok object \"Label\", tag \"Untagged\", layer 0, path @Label\\nactive self yes, in hierarchy yes\\n"
              "components Text\\ntext \"Hello\", colour 1 0 0 1\\nchildren none\n"
              "ok\n");
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->committed.count("k"), 1u);  // the orderly exit flushed
}

TEST_F(DriverFrontEnds, DriveEndsOrderlyAtEndOfInputToo) {
    std::shared_ptr<engine::MemoryPrefsStorage> storage;
    const SessionConfig config = keeping_storage(storage);
    std::istringstream in("set pref k 7");  // no final newline
    std::ostringstream out;
    commando::driver::drive(in, out, config);
    EXPECT_EQ(out.str(), "ok\n");
    // No command here saves, so the key can only have been committed by the flush at the end of
    // the session.
    EXPECT_EQ(storage->committed.count("k"), 1u);
}

TEST_F(DriverFrontEnds, PlayShowsTheScreenAfterActingAndHelpOnRequest) {
    std::shared_ptr<engine::MemoryPrefsStorage> storage;
    const SessionConfig config = keeping_storage(storage);
    // Of these lines only the click and the set pref act on the game and bring the screen up
    // again. Help, the failed expectation and the unknown command print their own text without it.
    std::istringstream in("help\nclick @PressBtn\nexpect pref coins 1\nfly\nset pref coins 3\nquit\necho \"never\"\n");
    std::ostringstream out;
    EXPECT_EQ(commando::driver::play(in, out, config, true), 0);
    const std::string text = out.str();
    const auto has = [&](const std::string& s) { return text.find(s) != std::string::npos; };
    EXPECT_TRUE(text.starts_with("Commando. Type help for the commands, quit to leave.\nscene Probe, time scale 1\n")) << text;
    EXPECT_TRUE(has("  click PATH\n")) << text;
    EXPECT_TRUE(has("  expect shown PATH\n")) << text;
    EXPECT_TRUE(has("fail: expect pref coins 1: expected 1, got absent\n")) << text;
    EXPECT_TRUE(has("error: unknown command \"fly\"\n")) << text;
    EXPECT_FALSE(has("never")) << text;
    // The screen once at the start and after each of the two acting commands.
    std::size_t screens = 0;
    // Searching again from at + 1 steps past the match just counted; starting at the same place
    // would never end.
    for (std::size_t at = text.find("scene Probe"); at != std::string::npos; at = text.find("scene Probe", at + 1)) ++screens;
    EXPECT_EQ(screens, 3u) << text;
    EXPECT_TRUE(has("> ")) << text;
    EXPECT_EQ(storage->committed.count("coins"), 1u);
    EXPECT_EQ(probe::DriverProbe::instance.get(), nullptr);  // the session is over
}

}  // namespace
