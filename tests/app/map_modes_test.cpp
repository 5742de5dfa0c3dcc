// The designer's map tools: --check-maps names each broken map's fault,
// --level N --map FILE plays a map in a level's place, and the maps read
// again after an edit (F5) take the edit or keep the old map when it broke.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "scenes/level_maps.h"
#include "tests/app/shell_run.h"

namespace {

namespace fs = std::filesystem;
using commando::testing::run_shell;

// Gives each test its own copy of the level maps in a temporary folder, so that edit can break or
// change them without touching the source tree. Two tests run the game binary through commando,
// which points it at that copy and returns its output and exit status. The third calls the map
// functions inside the test process, and so must put the map setting back itself.
class MapModes : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so name holds the real folder
        // afterwards.
        std::string name = (fs::temp_directory_path() / "commando-map-modes-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        data_ = name;
        fs::copy(fs::path(COMMANDO_SOURCE_DIR) / "data" / "levels", data_ / "levels", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(data_); }

    // Replaces the first `from` in a map file with `to`.
    static void edit(const fs::path& file, const std::string& from, const std::string& to) {
        std::string text;
        // With a NUL as delimiter, getline takes the whole text file, line ends included.
        std::getline(std::ifstream(file), text, '\0');
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        std::ofstream(file, std::ios::trunc) << text.replace(at, from.size(), to);
    }

    // The input serves as printf's format: callers write \\n for a line end, and it must hold no
    // percent sign or single quote. Empty input gives the game an immediate end of file. The
    // status is the game's, as the last command of the pipe.
    commando::testing::ShellResult commando(const std::string& args, const std::string& input = "") const {
        return run_shell("printf '" + input + "' | COMMANDO_DATA_DIR='" + data_.string() + "' " + COMMANDO_BINARY + " " + args +
                         " 2>&1");
    }

    fs::path data_;
};

TEST_F(MapModes, CheckMapsPrintsEachBrokenMapsFaultAndExitsOne) {
    const auto sound = commando("--check-maps");
    EXPECT_EQ(sound.status, 0) << sound.out;
    // Only the type changes; the object keeps its name PlayerSpawn, which is why the fault below
    // shows both words.
    edit(data_ / "levels" / "level03.tmj", "\"type\": \"PlayerSpawn\"", "\"type\": \"Spawn\"");
    edit(data_ / "levels" / "survival.tmj", "\"orientation\": \"orthogonal\"", "\"orientation\": \"isometric\"");
    const auto broken = commando("--check-maps");
    EXPECT_EQ(broken.status, 1);
    const std::string levels = (data_ / "levels").string();
    // Comparing the whole output also proves that the first fault does not end the check and that
    // the untouched maps print nothing.
    EXPECT_EQ(broken.out, levels + "/level03.tmj: Spawn \"PlayerSpawn\" (id 32): unknown class \"Spawn\" (wall, building, crate, "
                                   "cover, PlayerSpawn, Enemy, HealthPickup, GrenadePickup, Objective, EnemySpawn)\n" +
                              levels + "/survival.tmj: map: must be orthogonal\n");
}

TEST_F(MapModes, AMapPlaysInALevelsPlaceOrIsRefusedByItsFault) {
    const fs::path mine = data_ / "levels" / "mine.tmj";
    fs::copy_file(data_ / "levels" / "level01.tmj", mine);
    edit(mine, "\"value\": \"Village\"", "\"value\": \"Test Range\"");
    const auto played = commando("--text --level 1 --map " + mine.string(), "wait 3\\nlook\\nquit\\n");
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find("scene GamePlay"), std::string::npos) << played.out;
    // The same file that level 1 accepted is refused for level 2, which needs five enemies in pack
    // 2 where this map has none.
    const auto refused = commando("--text --level 2 --map " + mine.string(), "quit\\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "commando: " + mine.string() + ": pack 2: has 0 enemies, a pack needs exactly 5\n");
}

TEST_F(MapModes, ReadingTheMapsAgainTakesAnEditAndKeepsTheOldMapWhenItBroke) {
    const fs::path mine = data_ / "levels" / "mine.tmj";
    fs::copy_file(fs::path(COMMANDO_SOURCE_DIR) / "data" / "levels" / "level01.tmj", mine);
    commando::use_map_file(1, mine);
    const double spawn_x = commando::level_maps().missions[0]->player_spawn.x;
    // Moving x from 560 to 576 adds 16 map units, which is one metre. Including the y line ties
    // the match to this object.
    edit(mine, "\"x\": 560,\n     \"y\": 1200", "\"x\": 576,\n     \"y\": 1200");  // the spawn, a metre east
    commando::reload_level_maps();
    EXPECT_DOUBLE_EQ(commando::level_maps().missions[0]->player_spawn.x, spawn_x + 1);
    edit(mine, "\"orientation\": \"orthogonal\"", "\"orientation\": \"hexagonal\"");
    EXPECT_THROW(commando::reload_level_maps(), combat::MapError);
    // Still one metre east: the map kept is the edited one from the last good read, not the one
    // first loaded.
    EXPECT_DOUBLE_EQ(commando::level_maps().missions[0]->player_spawn.x, spawn_x + 1) << "the last good map stays";
    // The choice outlives the fixture, whose TearDown deletes mine, so level 1 goes back to the
    // source map.
    commando::use_map_file(1, fs::path(COMMANDO_SOURCE_DIR) / "data" / "levels" / "level01.tmj");
}

}  // namespace
