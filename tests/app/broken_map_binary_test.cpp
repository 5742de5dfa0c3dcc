// The program never runs a level on a broken map: where the level is first
// played, it reports the map's one error line and exits 2. A map is read
// when its level is played, so a menu that plays none reads none.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "shell_run.h"

namespace {

namespace fs = std::filesystem;

// Standard output and error together.
commando::testing::ShellResult run_with_data(const fs::path& data_dir, const fs::path& script) {
    return commando::testing::run_shell("COMMANDO_DATA_DIR=" + data_dir.string() + " " + COMMANDO_BINARY + " run " +
                                        script.string() + " 2>&1");
}

class BrokenMapBinary : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("commando_maps_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fs::copy(fs::path(COMMANDO_SOURCE_DIR) / "data" / "levels", levels(), fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path levels() const { return dir_ / "levels"; }
    // A scenario of the menu's first frame, then `body`.
    fs::path script(const std::string& body) const {
        const fs::path file = dir_ / "play.scn";
        std::ofstream(file) << "frames 1\n" << body << "\n";
        return file;
    }
    fs::path dir_;
};

TEST_F(BrokenMapBinary, ReportsTheMapsLineAndExitsTwo) {
    struct Case {
        const char* name;
        std::string play;  // the statements that play the spoiled map's level and see it run
        std::function<void(const fs::path& levels)> spoil;
        std::string line_start;  // the rest of the line is the JSON library's wording
    };
    const Case cases[] = {
        {"missing arena", "call Main_Menu.play_survival\ncall Main_Menu.playLevel 1\nawait scene GamePlay\nframes 2",
         [](const fs::path& l) { fs::remove(l / "survival.tmj"); },
         "commando: " + (levels() / "survival.tmj").string() + ": map: cannot be read (missing or not readable)\n"},
        {"truncated level", "call Main_Menu.playLevel 5\nawait scene GamePlay\nframes 2",
         [](const fs::path& l) { fs::resize_file(l / "level05.tmj", 10); },
         "commando: " + (levels() / "level05.tmj").string() +
             ": map: not valid JSON: parse error at line 2, column 9: "},
        // Never waited on: a FIFO has no end for the game to reach.
        {"fifo level", "call Main_Menu.playLevel 3\nawait scene GamePlay\nframes 2",
         [](const fs::path& l) {
             fs::remove(l / "level03.tmj");
             ::mkfifo((l / "level03.tmj").c_str(), 0600);
         },
         "commando: " + (levels() / "level03.tmj").string() + ": map: it is a FIFO, not a regular file\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(levels());
        fs::copy(fs::path(COMMANDO_SOURCE_DIR) / "data" / "levels", levels(), fs::copy_options::recursive);
        const auto sound = run_with_data(dir_, script(c.play));
        EXPECT_EQ(sound.status, 0) << c.name << ": plays on the copied maps\n" << sound.out;
        c.spoil(levels());
        // A menu that plays no level reads no map.
        EXPECT_EQ(run_with_data(dir_, script("expect scene Main_Menu")).status, 0) << c.name;
        const auto r = run_with_data(dir_, script(c.play));
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out.substr(0, c.line_start.size()), c.line_start) << c.name;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.name << ": one line only\n" << r.out;
    }
}

// A map is read only when its level is first played, so the player has
// been playing before it is found broken: the run ends with the map's line
// after an orderly exit, and what the game had written is saved.
TEST_F(BrokenMapBinary, WhatThePlayerHadIsSavedBeforeTheRunEnds) {
    fs::resize_file(levels() / "level05.tmj", 10);
    const fs::path prefs = dir_ / "prefs.sqlite3";
    const auto with_prefs = [&](const fs::path& scenario) {
        return commando::testing::run_shell("COMMANDO_DATA_DIR=" + dir_.string() + " " + COMMANDO_BINARY +
                                            " run --prefs " + prefs.string() + " " + scenario.string() + " 2>&1");
    };
    const auto broken = with_prefs(script("set pref probe 7\ncall Main_Menu.playLevel 5\nawait scene GamePlay\nframes 2"));
    EXPECT_EQ(broken.status, 2) << broken.out;
    const auto after = with_prefs(script("expect pref probe 7"));
    EXPECT_EQ(after.status, 0) << after.out;
}

}  // namespace
