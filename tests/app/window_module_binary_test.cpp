// The program runs its headless modes without the window module and loads
// it only for a mode that needs the window: without it, such a mode fails
// with one line naming the module, and the rest still play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell_run.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowModuleBinary, HeadlessModesNeedNoModuleAndTheWindowsModesNameIt) {
    const fs::path dir = fs::temp_directory_path() / ("commando_alone_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(COMMANDO_BINARY, dir / "commando");  // no module beside it
    const fs::path script = dir / "menu.scn";
    std::ofstream(script) << "frames 1\nexpect scene Main_Menu\n";
    const std::string alone = (dir / "commando").string();
    const auto run = commando::testing::run_shell(alone + " run " + script.string() + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    struct Case {
        const char* args;
        int status;
    };
    for (const Case& c : {Case{"--screenshot x.png", 2}, Case{"--reset-settings", 1}}) {
        const auto r = commando::testing::run_shell("cd " + dir.string() + " && " + alone + " " + c.args + " 2>&1");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, "commando: the window module commando-window.so is not installed beside the program\n") << c.args;
    }
    fs::remove_all(dir);
}

}  // namespace
