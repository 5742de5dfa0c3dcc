// Level 1's map through the real editor: each way a designer may have Tiled
// store a map (as JSON or as TMX) is set up on a copy, Tiled itself (`tiled --export-map`,
// offscreen) writes the map, and the game reads the file Tiled wrote as the
// same level and plays it through. Skipped where Tiled is not installed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/combat/level_map.h"
#include "scenes/level_data.h"
#include "scenes/level_maps.h"
#include "tests/app/shell_run.h"
#include "tests/combat/same_map.h"
#include "tests/combat/tiled_encoding.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using commando::testing::run_shell;

// The shipped levels in the source tree: copied from and compared with, while the set-ups write to
// the copy.
const fs::path kLevels = fs::path(COMMANDO_SOURCE_DIR) / "data" / "levels";

// A shell word in single quotes.
std::string quoted(const fs::path& p) {
    // The quotes keep a path with spaces one word when the shell splits the command.
    std::string word = p.string();
    word.insert(word.begin(), '\'');
    word.push_back('\'');
    return word;
}

// Returns an empty string on success and otherwise the command with its output, so callers can
// compare with "" and get the reason in the failure. Error output is joined to the normal output
// for that, and the offscreen platform lets Qt run without a display. The arguments go through a
// shell, so paths in them must be quoted first.
std::string tiled(const std::string& args) {
    const auto r = run_shell("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp tiled " + args + " 2>&1");
    return r.status == 0 ? std::string() : "tiled " + args + " failed: " + r.out;
}

// Returns a reference into the map, so the set-ups change the layer in place.
Json& ground_of(Json& map) {
    for (Json& layer : map["layers"])
        if (layer["name"] == "Ground") return layer;
    throw std::logic_error("no Ground layer");
}

// The layer format in Map Properties: Tiled writes a map in the format it read it in.
std::function<std::string(Json&, const fs::path&)> tile_format(std::string compression) {
    // The compression is captured by value, because the returned function is kept in the test
    // parameters long after this call ends.
    return [compression](Json& map, const fs::path&) {
        Json& ground = ground_of(map);
        // The ids are read out as numbers before the encoded text takes the place of the array.
        ground["data"] = commando::testing::encode_tiles(ground["data"].get<std::vector<std::uint32_t>>(), compression);
        ground["encoding"] = "base64";
        // Plain base64 has no compression key at all, rather than an empty one.
        if (!compression.empty()) ground["compression"] = compression;
        return std::string();
    };
}

// The embedded tileset saved as its own .tsx by Tiled, and named by the map.
std::string external_tileset(Json& map, const fs::path& dir) {
    Json set = map["tilesets"][0];
    // The first tile id belongs to the map's entry for a tileset, not to the tileset's own file;
    // the map gets it back below.
    set.erase("firstgid");
    set["type"] = "tileset";
    // The unnamed stream closes at the end of the statement, so the file is complete before Tiled
    // reads it.
    std::ofstream(dir / "ground.tsj") << set.dump();
    // Names the file that the next line has Tiled write in the same folder.
    map["tilesets"][0] = {{"firstgid", 1}, {"source", "ground.tsx"}};
    return tiled("--export-tileset " + quoted(dir / "ground.tsj") + " " + quoted(dir / "ground.tsx"));
}

// Map Properties: Infinite; Tiled keeps the tiles in 16 by 16 chunks.
std::string infinite(Json& map, const fs::path&) {
    const int width = map["width"], height = map["height"];
    Json& ground = ground_of(map);
    // A copy, since the layer's data is erased once the chunks are built.
    const auto tiles = ground["data"].get<std::vector<std::uint32_t>>();
    Json chunks = Json::array();
    for (int cy = 0; cy < height; cy += 16)
        for (int cx = 0; cx < width; cx += 16) {
            std::vector<std::uint32_t> cells;
            for (int y = cy; y < cy + 16; ++y)
                for (int x = cx; x < cx + 16; ++x)
                    cells.push_back(x < width && y < height ? tiles[static_cast<std::size_t>(y * width + x)] : 0);
            chunks.push_back({{"x", cx}, {"y", cy}, {"width", 16}, {"height", 16}, {"data", cells}});
        }
    ground.erase("data");
    ground["chunks"] = std::move(chunks);
    ground["startx"] = 0;
    ground["starty"] = 0;
    // Rounded up to whole chunks: 40 gives 55 / 16 = 3 chunks, so 48, while 32 stays 32.
    ground["width"] = (width + 15) / 16 * 16;
    ground["height"] = (height + 15) / 16 * 16;
    map["infinite"] = true;
    return {};
}

// Every enemy and crate an instance of a template, as a designer places them.
std::string templates(Json& map, const fs::path& dir) {
    std::ofstream(dir / "enemy.tx") << R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <object type="Enemy"><point/></object>
</template>
)";
    bool crate_written = false;
    for (Json& layer : map["layers"]) {
        if (!layer.contains("objects")) continue;
        for (Json& object : layer["objects"]) {
            if (object["type"] == "Enemy")
                object = {{"id", object["id"]}, {"template", "enemy.tx"}, {"name", object["name"]}, {"x", object["x"]},
                          {"y", object["y"]}};
            // An enemy rewritten just above has no type any more, so the lookup falls back to an
            // empty string and skips it.
            if (object.value("type", "") != "crate") continue;
            // The first crate gives the template its size and its first property, the height. The
            // other crates take these too, so this relies on level 1's crates being alike.
            if (!crate_written) {
                std::ofstream(dir / "crate.tx") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <object type=\"crate\" width=\""
                                                << object["width"].dump() << "\" height=\"" << object["height"].dump()
                                                << "\">\n  <properties>\n   <property name=\"height\" type=\"float\" value=\""
                                                << object["properties"][0]["value"].dump() << "\"/>\n  </properties>\n </object>\n</template>\n";
                crate_written = true;
            }
            object = {{"id", object["id"]}, {"template", "crate.tx"}, {"name", object["name"]}, {"x", object["x"]},
                      {"y", object["y"]}};
        }
    }
    // Without a crate the crate template would go untested, so that counts as a failed set-up.
    return crate_written ? std::string() : "level 1 has no crate";
}

// One way of storing the map. `set_up` edits the parsed map, may write files into the levels
// folder it is given, and returns an empty string or the reason it failed.
struct Format {
    const char* name;
    std::function<std::string(Json&, const fs::path&)> set_up;
    const char* written;  // what Tiled's file must hold to be in that format
    const char* saved_as = "tmj";  // Tiled's JSON, or "tmx": its XML
};

// For plain TMX the map needs no change; the export alone turns it into XML.
std::string as_it_is(Json&, const fs::path&) { return {}; }

// GoogleTest finds this by its name and argument type, and prints the format's name instead of the
// raw bytes of the struct.
void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class TiledRoundTrip : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        // The skip leaves SetUp here with `data_` still empty, which TearDown checks before it
        // removes anything.
        if (run_shell("command -v tiled >/dev/null").status != 0) GTEST_SKIP() << "Tiled is not installed";
        std::string name = (fs::temp_directory_path() / "commando-tiled-XXXXXX").string();
        // mkdtemp writes the real name over the X's in the string's own buffer, so `name` holds
        // the new folder afterwards.
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        data_ = name;
        fs::copy(kLevels, levels(), fs::copy_options::recursive);
    }
    void TearDown() override {
        if (!data_.empty()) fs::remove_all(data_);
    }
    // Named as in the source tree's data folder, because the game is later given `data_` as its
    // whole data folder.
    fs::path levels() const { return data_ / "levels"; }
    fs::path data_;
};

// Sets the format up on the copy, has Tiled export it in level 1's place, checks that the format
// survived, compares the loaded level with the shipped one, and lastly plays it in the real
// program.
TEST_P(TiledRoundTrip, TheMapTiledWritesIsTheSameLevelAndPlays) {
    const Format& format = GetParam();
    const fs::path shipped = levels() / "level01.tmj";
    Json map = Json::parse(std::ifstream(shipped));
    ASSERT_EQ(format.set_up(map, levels()), "");
    std::ofstream(levels() / "designer.tmj") << map.dump(1);
    // Removed so that level 1 can come from nothing but Tiled's export, above all for TMX, where
    // the old .tmj would otherwise lie beside it.
    fs::remove(shipped);
    // A level's map saved as .tmx in its place is the level's map.
    const fs::path level01 = levels() / (std::string("level01.") + format.saved_as);
    // Made a std::string for the comparison, as == on two C strings would compare their addresses.
    ASSERT_EQ(tiled("--export-map " + std::string(format.saved_as == std::string("tmx") ? "tmx " : "json ") +
                    quoted(levels() / "designer.tmj") + " " + quoted(level01)), "");
    std::string written;
    // Reading up to a zero character takes in the whole file, since the text holds none.
    std::getline(std::ifstream(level01), written, '\0');
    // Had Tiled fallen back to another format, the rest could pass without testing the one meant.
    ASSERT_NE(written.find(format.written), std::string::npos) << "Tiled wrote another format:\n" << written.substr(0, 600);

    const auto expect = commando::expectations_of(commando::mission_levels()[0]);
    try {
        // Both maps are loaded with the same expectations, each with its own levels folder, so a
        // difference comes from the files.
        const combat::LevelMap exported = combat::load_level_map(level01, expect, levels());
        const combat::LevelMap original = combat::load_level_map(kLevels / "level01.tmj", expect, kLevels);
        EXPECT_EQ(commando::testing::map_difference(exported, original), "");
    } catch (const combat::MapError& e) {
        FAIL() << e.what();
    }
    // Runs the built program on the temporary data folder with the autoplay scenario; its output
    // is shown if it exits with anything but 0.
    const auto played = run_shell("COMMANDO_DATA_DIR=" + quoted(data_) + " " + COMMANDO_BINARY + " run " +
                                  quoted(fs::path(COMMANDO_SOURCE_DIR) / "tests/scenarios/gameplay/autoplay_first_level.scn") +
                                  " 2>&1");
    EXPECT_EQ(played.status, 0) << played.out;
}

// The text looked for follows the file type: JSON has "compression":"zlib" where TMX has the
// attribute compression="zlib". The names become part of the test names, so they must differ and
// hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(EachWayOfStoring, TiledRoundTrip,
                         ::testing::Values(Format{"Base64", tile_format(""), "\"encoding\":\"base64\""},
                                           Format{"Zlib", tile_format("zlib"), "\"compression\":\"zlib\""},
                                           Format{"Gzip", tile_format("gzip"), "\"compression\":\"gzip\""},
                                           Format{"Zstd", tile_format("zstd"), "\"compression\":\"zstd\""},
                                           Format{"ExternalTileset", external_tileset, "\"source\":\"ground.tsx\""},
                                           Format{"Infinite", infinite, "\"chunks\""},
                                           Format{"Templates", templates, "\"template\":\"enemy.tx\""},
                                           Format{"Tmx", as_it_is, "<data encoding=\"csv\">", "tmx"},
                                           Format{"TmxZlib", tile_format("zlib"), "compression=\"zlib\"", "tmx"},
                                           Format{"TmxExternalTileset", external_tileset, "source=\"ground.tsx\"", "tmx"},
                                           Format{"TmxInfinite", infinite, "<chunk ", "tmx"},
                                           Format{"TmxTemplates", templates, "template=\"enemy.tx\"", "tmx"}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

}  // namespace
