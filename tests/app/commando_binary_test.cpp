/*
 * Runs the built program as a separate process and judges it by its exit status and printed text.
 * Each test gets its own temporary folder from the fixture, writes scenario files there, and
 * usually goes through run_commando, which feeds stdin from a file and drops stderr. The last test
 * calls the shell directly because it needs stderr and a copy of the program placed elsewhere.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell_run.h"

namespace {

namespace fs = std::filesystem;

using Result = commando::testing::ShellResult;

// Runs the real program through the shell with stdin from a file; stdout only.
Result run_commando(const std::string& args, const std::string& input, const fs::path& dir,
                    const std::string& env = {}) {
    const fs::path in = dir / "stdin.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it for reading.
    std::ofstream(in) << input;
    // The env text goes in front of the program, so an assignment such as XDG_DATA_HOME=... holds
    // for this one command. The pieces are joined unquoted, which lets args carry several words
    // but means paths must not contain spaces.
    return commando::testing::run_shell(env + " " + COMMANDO_BINARY + " " + args + " < " + in.string() + " 2>/dev/null");
}

class CommandoBinary : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name and process id keep tests that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("commando_binary_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                            "_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Writes a file into the test's folder and returns its full path, ready to paste into an
    // argument string. A second call with the same name replaces the content.
    std::string file(const std::string& name, const std::string& content) {
        std::ofstream(dir_ / name) << content;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

// Status 0 means every scenario passed, 1 that an expectation failed, and 2 that a script or the
// command line could not be used. The worst outcome decides: the failing and the malformed script
// together give 2, while both count as failed in the tally.
TEST_F(CommandoBinary, RunExitsZeroOneOrTwo) {
    const std::string pass = file("pass.scn", "frames 1\nexpect scene Main_Menu\nset pref driver_k 1\nexpect pref driver_k 1\n");
    const std::string fail = file("fail.scn", "expect scene GamePlay\n");
    const std::string bad = file("bad.scn", "frames one\n");
    struct Case {
        std::string args;
        int status;
        std::string last_line;
    };
    const Case cases[] = {
        {"run " + pass, 0, "1 passed, 0 failed"},
        {"run " + pass + " " + fail, 1, "1 passed, 1 failed"},
        {"run " + fail + " " + bad, 2, "0 passed, 2 failed"},
        {"run " + (dir_ / "absent.scn").string(), 2, "0 passed, 1 failed"},
        {"run --seed 9 --fps 30 --platform Android " + pass, 0, "1 passed, 0 failed"},
        {"run", 2, ""},
        {"run --fps 0 " + pass, 2, ""},
        {"fly", 2, ""},
    };
    for (const Case& c : cases) {
        const Result r = run_commando(c.args, "", dir_);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        // An empty last_line marks command-line misuse, where only the status is checked.
        if (!c.last_line.empty()) {
            EXPECT_TRUE(r.out.ends_with(c.last_line + "\n")) << c.args << "\n" << r.out;
        }
    }
}

TEST_F(CommandoBinary, DriveAnswersOneLinePerInputLine) {
    const Result r = run_commando("drive", "frames 2\n\nexpect scene Nowhere\nbogus\n# note\nlook\nquit\nframes 1\n", dir_);
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::vector<std::string> answers;
    for (std::string l; std::getline(lines, l);) answers.push_back(l);
    // Eight lines go in and seven answers come out: the blank line and the note are answered too,
    // which keeps answer i matched to input line i, and nothing after quit is run. The status
    // stays 0 despite the failed expectation and the unknown command.
    ASSERT_EQ(answers.size(), 7u) << r.out;
    EXPECT_EQ(answers[0], "ok");
    EXPECT_EQ(answers[2], "fail: expect scene Nowhere: expected Nowhere, got Main_Menu");
    EXPECT_EQ(answers[3], "error: unknown command \"bogus\"");
    EXPECT_TRUE(answers[5].starts_with("ok scene Main_Menu, time scale 1")) << answers[5];
    EXPECT_EQ(answers[6], "ok");
}

TEST_F(CommandoBinary, TheGameStartsOnTheMenuAndEndsAtEndOfInput) {
    // Pointing XDG_DATA_HOME at the test folder keeps the game away from the real player's saves.
    // The input has no quit, so end of input alone must end the game cleanly.
    const Result r = run_commando("--text", "frames 1\nexpect scene Main_Menu\n", dir_, "XDG_DATA_HOME=" + dir_.string());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("Commando. Type help for the commands, quit to leave.\nscene Main_Menu")) << r.out;
    EXPECT_TRUE(fs::is_directory(dir_ / "commando"));
}

// The stand-in store of play waits on its dialog however long the player
// takes; look offers the two answers, and each does what the store would.
TEST_F(CommandoBinary, AStorePurchaseInTheTerminalWaitsForBuyOrCancel) {
    // The first purchase is cancelled and the second is bought. The five-second waits show that
    // nothing is granted while the dialog is open, and remove_ads appears only after "sdk store
    // purchased" and one more frame.
    const Result r = run_commando("--text",
                                  "wait 1\nclick @removeAdsButton\nwait 5\n"
                                  "sdk store purchase-failed UserCancelled\nexpect pref remove_ads absent\n"
                                  "click @removeAdsButton\nwait 5\nexpect pref remove_ads absent\n"
                                  "sdk store purchased\nframes 1\nexpect pref remove_ads 1\nexpect store pending 0\n",
                                  dir_, "XDG_DATA_HOME=" + dir_.string());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("StoreDialog \"Buy Remove ads for 1.99?\"\n"
                         "  StoreCancel \"Cancel\" [click @StoreCancel]\n"
                         "  StoreBuy \"Buy\" [click @StoreBuy]\n"),
              std::string::npos)
        << r.out;
    // Failed or unknown commands are reported in the output, so the text is searched for them as
    // well as checking the status.
    EXPECT_EQ(r.out.find("fail:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("error:"), std::string::npos) << r.out;
}

TEST_F(CommandoBinary, HelpNamesTheModes) {
    const Result r = run_commando("--help", "", dir_);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("commando run [OPTIONS] FILE..."), std::string::npos);
    EXPECT_NE(r.out.find("commando drive [OPTIONS]"), std::string::npos);
}

// The headless modes need no window module and the program opens it only
// for a mode that needs the window: without it, such a mode fails with one
// line naming the module, and the rest still play.
TEST_F(CommandoBinary, HeadlessModesNeedNoWindowModuleAndTheWindowsModesNameIt) {
    fs::copy_file(COMMANDO_BINARY, dir_ / "commando");  // no module beside it
    const std::string alone = (dir_ / "commando").string();
    const auto run = commando::testing::run_shell(alone + " run " + file("menu.scn", "frames 1\nexpect scene Main_Menu\n") +
                                                  " 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    struct Case {
        const char* args;
        int status;
    };
    for (const Case& c : {Case{"--screenshot x.png", 2}, Case{"--reset-settings", 1}}) {
        // The cd makes the relative x.png resolve inside the test folder, and 2>&1 brings the
        // error line into r.out, where it must be the entire output.
        const auto r = commando::testing::run_shell("cd " + dir_.string() + " && " + alone + " " + c.args + " 2>&1");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, "commando: the window module commando-window.so is not installed beside the program\n") << c.args;
    }
}

}  // namespace

