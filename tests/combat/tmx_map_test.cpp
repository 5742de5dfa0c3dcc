// A map saved as Tiled's XML (.tmx) reads as its JSON form does, and is
// refused in the same words, with the line and column of a syntax error.
#include <gtest/gtest.h>

#include <string>

#include "platform/combat/level_map.h"

namespace {

using combat::MapError;

// An 8 by 8 yard: water in the north-west corner, a spawn in the middle.
std::string yard(const std::string& tiles = "") {
    std::string csv = tiles;
    // Cell 0 is 2 and the other 63 are 1, with a line break after each eighth cell but the last.
    // Number 2 is the tileset's firstgid 1 plus tile id 1, the water tile that is not walkable.
    // The text therefore starts "2,1,1", which the cases below search for, and its eight rows
    // count towards the line numbers they expect.
    if (csv.empty())
        for (int k = 0; k < 64; ++k) csv += (k == 0 ? "2" : ",1") + std::string(k % 8 == 7 && k < 63 ? "\n" : "");
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="8" height="8" tilewidth="16" tileheight="16" infinite="0">
 <properties>
  <property name="environment" type="int" value="2"/>
  <property name="title" value="Yard"/>
 </properties>
 <tileset firstgid="1" name="ground" tilewidth="16" tileheight="16" tilecount="2" columns="2">
  <tile id="1" type="water">
   <properties>
    <property name="walkable" type="bool" value="false"/>
   </properties>
  </tile>
 </tileset>
 <layer id="1" name="Ground" width="8" height="8">
  <data encoding="csv">
)" + csv + R"(
</data>
 </layer>
 <objectgroup id="2" name="Player">
  <object id="7" name="Start" type="PlayerSpawn" x="64" y="64">
   <properties>
    <property name="facing" type="float" value="90"/>
   </properties>
   <point/>
  </object>
 </objectgroup>
</map>
)";
}

std::string edited(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    // Throwing when the text is absent keeps a case from running on an unedited map after yard()
    // changes. Only the first match is replaced, so the searched text must be long enough to
    // single out its place: the map's width is found by the tilewidth that follows it, which the
    // layer's lacks.
    if (at == std::string::npos) throw std::logic_error(from);
    return text.replace(at, from.size(), to);
}

std::string refusal(const std::string& bytes) {
    try {
        // Only a MapError becomes text. Another kind of exception leaves this function and fails
        // the test that called it.
        combat::parse_level_map(bytes, "yard.tmx", {});
    } catch (const MapError& e) {
        return e.what();
    }
    // No expected message equals this text, so a map that is wrongly accepted shows up as a plain
    // mismatch.
    return "(accepted)";
}

TEST(TmxMap, ReadsAsTheJsonFormReads) {
    const combat::LevelMap map = combat::parse_level_map(yard(), "yard.tmx", {});
    EXPECT_EQ(map.title, "Yard");
    EXPECT_EQ(map.environment, 2);
    EXPECT_EQ(map.columns, 8);
    // Pixels become tiles by the tile size: x 64 / 16 = 4. The y of 64 is also 4 tiles, counted
    // from the north edge, which leaves 8 - 4 = 4 from the south.
    EXPECT_EQ(map.player_spawn, (engine::Vec3{4, 0, 4}));
    EXPECT_EQ(map.player_facing, 90);
    EXPECT_FALSE(map.walkable_at(0.5, 7.5));  // Tiled's first row is the north edge
    // The neighbour to the east holds tile 1, so the water blocks its own cell and no more.
    EXPECT_TRUE(map.walkable_at(1.5, 7.5));
    // The oldest form, one <tile gid> a cell, holds the same ground.
    std::string cells;
    // Cells are listed in the same order as in the CSV, so k = 0 is again the north-west corner
    // and must be the water tile.
    for (int k = 0; k < 64; ++k) cells += k == 0 ? "<tile gid=\"2\"/>" : "<tile gid=\"1\"/>";
    const std::string old = edited(edited(yard(), "<data encoding=\"csv\">", "<data>"), yard().substr(yard().find("2,1,1"), 64 * 2 - 1), cells);
    const combat::LevelMap same = combat::parse_level_map(old, "yard.tmx", {});
    EXPECT_EQ(same.walkable, map.walkable);
}

TEST(TmxMap, IsRefusedInTheWordsOfTheJsonFormWithTheLineOfASyntaxError) {
    const std::string map = yard();
    const std::pair<std::string, std::string> cases[] = {
        {"<map", "yard.tmx: map: not valid XML: parse error at line 1, column 4: Error parsing start element tag"},
        {edited(map, "</objectgroup>", "</group>"),
         "yard.tmx: map: not valid XML: parse error at line 33, column 4: Start-end tags mismatch"},
        {"{", "yard.tmx: map: not valid XML: parse error at line 1, column 2: No document element found"},
        {"<tileset name=\"ground\"/>", "yard.tmx: map: is not a Tiled map (its root element is not <map>)"},
        {edited(map, "orthogonal", "isometric"), "yard.tmx: map: must be orthogonal"},
        {edited(map, "width=\"8\" height=\"8\" tilewidth", "width=\"eight\" height=\"8\" tilewidth"),
         "yard.tmx: map: \"width\" is not a whole number"},
        {edited(map, "type=\"int\" value=\"2\"", "type=\"int\" value=\"two\""),
         "yard.tmx: map: property \"environment\" is not a whole number"},
        {edited(map, "value=\"false\"", "value=\"no\""),
         "yard.tmx: tileset \"ground\" tile 1: property \"walkable\" is not true or false"},
        {edited(map, "2,1,1", "2,x,1"), "yard.tmx: layer \"Ground\": the tile at column 1, row 0 is not a tile number"},
        {edited(map, "2,1,1", "2,1"), "yard.tmx: layer \"Ground\": has 63 tiles, the map 64"},
        {edited(map, "2,1,1", "2,3,1"), "yard.tmx: layer \"Ground\": the tile at column 1, row 0 belongs to no tileset"},
        {edited(map, "<data encoding=\"csv\">", "<data encoding=\"base64\" compression=\"zlib\">"),
         "yard.tmx: layer \"Ground\": the tile data is not base64"},
        {edited(map, "x=\"64\"", "x=\"west\""), "yard.tmx: PlayerSpawn \"Start\" (id 7): \"x\" is not a number"},
        {edited(map, "type=\"PlayerSpawn\"", "type=\"Spawn\""),
         "yard.tmx: Spawn \"Start\" (id 7): unknown class \"Spawn\" (wall, building, crate, cover, PlayerSpawn, Enemy, "
         "HealthPickup, GrenadePickup, Objective, EnemySpawn)"},
        {edited(map, "name=\"Ground\"", "name=\"Grass\""), "yard.tmx: map: has no tile layer \"Ground\""},
        // Nested a hundred thousand deep, groups are refused, not followed down until the stack runs out.
        {edited(map, "<objectgroup", [] {
             std::string nest;
             for (int k = 0; k < 100000; ++k) nest += "<group name=\"g\">";
             // As many closing tags as opening ones keep the XML well formed, so the refusal comes
             // from the limit of 64 and not from a tag mismatch.
             for (int k = 0; k < 100000; ++k) nest += "</group>";
             return nest;
         }() + "<objectgroup"),
         "yard.tmx: map: layer \"g\": groups nest deeper than 64"},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(refusal(bytes), expected);
}

}  // namespace
