// The designer's map tools: --check-maps names each broken map's fault,
// --level N --map FILE (or --survival --map FILE) plays a map in a level's
// (or the arena's) place, and the maps read
// again after an edit (F5) take the edit or keep the old map when it broke.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scenes/level_maps.h"
#include "tests/app/shell_run.h"

namespace {

namespace fs = std::filesystem;
using commando::testing::run_shell;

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

    // The lines that fail a check, without the warnings beside them.
    static std::string without_warnings(const std::string& out) {
        std::istringstream lines(out);
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (line.find(": warning: ") == std::string::npos) kept += line + "\n";
        return kept;
    }

    fs::path data_;
};

TEST_F(MapModes, CheckMapsPrintsEachBrokenMapsFaultAndExitsOne) {
    const auto sound = commando("--check-maps");
    EXPECT_EQ(sound.status, 0) << sound.out;
    edit(data_ / "levels" / "level03.tmj", "\"type\": \"PlayerSpawn\"", "\"type\": \"Spawn\"");
    edit(data_ / "levels" / "survival.tmj", "\"orientation\": \"orthogonal\"", "\"orientation\": \"isometric\"");
    const auto broken = commando("--check-maps");
    EXPECT_EQ(broken.status, 1);
    const std::string levels = (data_ / "levels").string();
    EXPECT_EQ(without_warnings(broken.out), levels + "/level03.tmj: Spawn \"PlayerSpawn\" (id 32): unknown class \"Spawn\" (wall, building, crate, "
                                   "cover, PlayerSpawn, Enemy, HealthPickup, GrenadePickup, Objective, EnemySpawn)\n" +
                              levels + "/survival.tmj: map: must be orthogonal\n");
}

// The maps named are checked, by the rules asked for, and a map saved
// beside the levels' is no longer passed over.
TEST_F(MapModes, CheckMapsChecksTheMapsNamedAndEveryMapInTheLevelsFolder) {
    const fs::path bad = data_ / "bad.tmj", mine = data_ / "mine.tmj";
    std::ofstream(bad) << "{";
    fs::copy_file(data_ / "levels" / "level01.tmj", mine);
    const std::string not_json = bad.string() + ": map: not valid JSON: parse error at line 1, column 2: syntax error while "
                                                "parsing object key - unexpected end of input; expected string literal\n";
    const struct {
        std::string args;
        int status;
        std::string out;
    } cases[] = {
        {"--check-maps --level 2 --map " + bad.string(), 1, not_json},
        {"--check-maps " + mine.string() + " " + bad.string(), 1, not_json},
        {"--check-maps --level 1 " + mine.string(), 0, "the map is sound\n"},
        {"--check-maps " + mine.string(), 0, "the map is sound\n"},  // a mission of its own: its two packs
        {"--check-maps --level 2 " + mine.string(), 1, mine.string() + ": pack 2: has 0 enemies, a pack needs exactly 5\n"},
        {"--check-maps --survival " + mine.string(), 1, mine.string() + ": Enemy \"Enemy0\" (id 28): this level has no enemy packs\n"},
        {"--check-maps --survival " + (data_ / "levels" / "survival.tmj").string(), 0, "the map is sound\n"},
    };
    for (const auto& c : cases) {
        const auto r = commando(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_EQ(without_warnings(r.out), c.out) << c.args;
    }
    // A designer's map may keep its tileset in a folder of its own, outside the game's data.
    const fs::path forms = fs::path(COMMANDO_SOURCE_DIR) / "web" / "tests" / "map_forms";
    fs::create_directories(data_ / "designs" / "maps");
    fs::create_directories(data_ / "designs" / "tilesets");
    fs::copy_file(forms / "ground.tsx", data_ / "designs" / "tilesets" / "ground.tsx");
    const fs::path apart = data_ / "designs" / "maps" / "compound.tmj";
    fs::copy_file(forms / "level04.tmj", apart);
    edit(apart, "\"source\":\"ground.tsx\"", "\"source\":\"..\\/tilesets\\/ground.tsx\"");
    const auto tileset_apart = commando("--check-maps --level 4 " + apart.string());
    EXPECT_EQ(tileset_apart.status, 0) << tileset_apart.out;
    fs::copy_file(bad, data_ / "levels" / "mine2.tmj");
    const auto folder = commando("--check-maps");
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(without_warnings(folder.out),
              (data_ / "levels" / "mine2.tmj").string() + not_json.substr(bad.string().size())) << folder.out;
}

TEST_F(MapModes, AMapPlaysInALevelsPlaceOrIsRefusedByItsFault) {
    const fs::path mine = data_ / "levels" / "mine.tmj";
    fs::copy_file(data_ / "levels" / "level01.tmj", mine);
    edit(mine, "\"value\": \"Village\"", "\"value\": \"Test Range\"");
    const auto played = commando("--text --level 1 --map " + mine.string(), "wait 3\\nlook\\nquit\\n");
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find("scene GamePlay"), std::string::npos) << played.out;
    const auto refused = commando("--text --level 2 --map " + mine.string(), "quit\\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "commando: " + mine.string() + ": pack 2: has 0 enemies, a pack needs exactly 5\n");
    // The arena's place: survival starts on the map, with its first wave.
    const fs::path arena = data_ / "arena.tmj";
    fs::copy_file(data_ / "levels" / "survival.tmj", arena);
    const auto survival = commando("--text --survival --map " + arena.string(), "wait 3\nlook\nquit\n");
    EXPECT_EQ(survival.status, 0) << survival.out;
    EXPECT_NE(survival.out.find("scene GamePlay"), std::string::npos) << survival.out;
    EXPECT_NE(survival.out.find("EnemiesLeft \"Enemies\" text \"3\""), std::string::npos) << survival.out;
    const auto no_arena = commando("--text --survival --map " + mine.string(), "quit\n");
    EXPECT_EQ(no_arena.status, 2);
    EXPECT_EQ(no_arena.out, "commando: " + mine.string() + ": Enemy \"Enemy0\" (id 28): this level has no enemy packs\n");
}

// A map played alone is a mission of its own: its packs, its objective and
// its end are its map's, whatever level's place it plays in.
TEST_F(MapModes, AMapPlayedAloneIsAMissionOfItsOwn) {
    const std::string play = "wait 2\\nclick @ObjectiveOkButton\\nkit kill ";
    const fs::path motor_pool = data_ / "levels" / "level03.tmj", village = data_ / "levels" / "level01.tmj";
    // Three packs and a tank: the fifteenth death shows the tank to plant the bomb in.
    const auto tank = commando("--text --map " + motor_pool.string(), play + "15\\nwait 1\\nlook\\nquit\\n");
    EXPECT_EQ(tank.status, 0) << tank.out;
    EXPECT_NE(tank.out.find("\"- Motor pool: 3 groups of 5 enemies.\\n- Kill all 15.\\n- Then plant the bomb in the Tank.\""),
              std::string::npos) << tank.out;
    EXPECT_NE(tank.out.find("tankShow_text \"Plant the bomb in the TANK\""), std::string::npos) << tank.out;
    const auto too_soon = commando("--text --map " + motor_pool.string(), play + "10\\nwait 3\\nlook\\nquit\\n");
    EXPECT_EQ(too_soon.out.find("tankShow_text \"Plant"), std::string::npos) << "ten deaths leave a pack standing";
    // Two packs and no objective: the tenth death wins it.
    const auto village_won = commando("--text --map " + village.string(), play + "10\\nwait 3\\nlook\\nquit\\n");
    EXPECT_NE(village_won.out.find("RewardPanal \"Your reward\""), std::string::npos) << village_won.out;
    const auto arena = commando("--text --map " + (data_ / "levels" / "survival.tmj").string(), "quit\\n");
    EXPECT_EQ(arena.status, 2);
    EXPECT_EQ(arena.out, "commando: " + (data_ / "levels" / "survival.tmj").string() +
                             ": map: has no Enemy posts: a mission needs at least one pack of 5\n");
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
