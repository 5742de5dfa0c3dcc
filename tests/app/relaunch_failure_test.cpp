// A relaunch that cannot open the store ends the run with the store's error
// and status 2 instead of going on without a game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testing_support::read_file;

// Waits until `file` holds at least `lines` lines (the driver's answers).
bool wait_for_lines(const fs::path& file, std::size_t lines) {
    for (int i = 0; i < 500; ++i) {
        const std::string text = read_file(file);
        if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(RelaunchFailure, EndsTheRunWithTheStoresErrorAndStatusTwo) {
    for (const char* relaunch : {"restart-app", "crash-app"}) {
        SCOPED_TRACE(relaunch);
        testing_support::TempDir dir;
        const fs::path folder = dir / "saves";
        const fs::path out = dir / "out.txt", err = dir / "err.txt";
        const std::string store = (folder / "prefs.sqlite3").string();
        std::string command = COMMANDO_BINARY;
        for (const std::string& part : {std::string(" drive --prefs "), store, " > " + out.string(), " 2> " + err.string()})
            command += part;
        FILE* driver = popen(command.c_str(), "w");
        ASSERT_NE(driver, nullptr);
        std::fputs("frames 1\n", driver);
        std::fflush(driver);
        ASSERT_TRUE(wait_for_lines(out, 1)) << read_file(err);

        // The store's folder becomes unusable while the game runs.
        fs::rename(folder, dir / "saves-elsewhere");
        testing_support::write_file(folder, "a file where the folder was");
        std::fprintf(driver, "%s\nframes 1\nlook\n", relaunch);
        const int status = pclose(driver);

        ASSERT_TRUE(WIFEXITED(status)) << "the driver died by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 2);
        std::string expected = "commando: preferences store ";
        for (const std::string& part : {store, std::string(": cannot create the directory "), folder.string()}) expected += part;
        // Before it, the store's own lines: the file it held went with the
        // folder, and the exit's flush could not make it again.
        const std::string said = read_file(err);
        EXPECT_TRUE(said.ends_with("\n" + expected + ": Not a directory\n") || said == expected + ": Not a directory\n")
            << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), relaunch == std::string("restart-app") ? 3 : 1) << said;
        EXPECT_EQ(read_file(out), "ok\n") << "no answer after the failed relaunch";
    }
}

}  // namespace
