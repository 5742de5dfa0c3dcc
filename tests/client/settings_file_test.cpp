// The settings file: what it holds is read, each damaged or unknown setting
// is told in one line naming the file, the line and the key and keeps its
// default, and a write replaces the file whole.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/client/settings_file.h"

namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique ending over the six X's in place, so the name has to be a
        // mutable string handed over through data(), not a temporary or a constant.
        std::string name = (fs::temp_directory_path() / "commando-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir_ = name;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Puts the text in the file and reads it back through the client. The stream is emptied first,
    // so warnings() tells of the latest read alone. The parent folder must already exist: opening
    // the stream does not create it, and a failed open raises no error here.
    services::PlayerSettings read(const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read.
        std::ofstream(file()) << text;
        warnings_.str("");
        return client::read_settings(file(), warnings_);
    }
    // SetUp makes dir_ but not the folder below it. Tests that call read() create that folder
    // themselves, while the write test leaves it to write_settings.
    fs::path file() const { return dir_ / "commando" / "settings.toml"; }
    std::string warnings() const { return warnings_.str(); }

    fs::path dir_;
    std::ostringstream warnings_;
};

TEST_F(SettingsFile, ReadsWhatItHoldsAndTellsEachBadSettingByFileLineAndKey) {
    fs::create_directories(file().parent_path());
    const services::PlayerSettings s = read(
        "[mouse]\n"
        "sensitivity = 2\n"
        "invert_y = \"yes\"\n"
        "[view]\n"
        "field_of_view = 300.0\n"
        "[display]\n"
        "vsync = false\n"
        "frame_rate_cap = 20\n"
        "brightness = 3\n"
        "quality = \"sharp\"\n"
        "[keys]\n"
        "Fire = \"Left Ctrl\"\n"
        "Heal = \"Banana\"\n"
        "Dance = \"X\"\n"
        "[sound]\n"
        "volume = 1\n"
        "music_volume = 0.5\n"
        "effects_volume = 2\n"
        "[game]\n"
        "difficulty = \"brutal\"\n");
    // The file holds the integer 2, so a whole number has to be accepted where the setting is a
    // double.
    EXPECT_DOUBLE_EQ(s.mouse_sensitivity, 2);
    EXPECT_FALSE(s.vsync);
    EXPECT_EQ(s.key_of("Fire"), "Left Ctrl");
    EXPECT_DOUBLE_EQ(s.music_volume, 0.5);
    const services::PlayerSettings defaults;
    EXPECT_EQ(s.effects_volume, defaults.effects_volume);
    EXPECT_EQ(s.invert_y, defaults.invert_y);
    EXPECT_EQ(s.field_of_view, defaults.field_of_view);
    EXPECT_EQ(s.frame_rate_cap, defaults.frame_rate_cap);
    EXPECT_EQ(s.key_of("Heal"), "H");
    const std::string f = file().string();
    // The whole text is compared, which also fixes the order of the warnings and shows that the
    // good settings add none.
    EXPECT_EQ(warnings(),
              "commando: " + f + ":3: mouse.invert_y: not true or false; the default false is used\n"
              "commando: " + f + ":5: view.field_of_view: not a number from 50 to 110; the default 70 is used\n"
              "commando: " + f + ":8: display.frame_rate_cap: not 0 (no cap) or a whole number from 30 to 500; the default 0 is used\n"
              "commando: " + f + ":9: display.brightness: unknown setting, ignored\n"
              "commando: " + f + ":10: display.quality: not \"auto\", \"low\" or \"high\"; the default \"auto\" is used\n"
              "commando: " + f + ":13: keys.Heal: not a key name (\"W\", \"Space\", \"Left Shift\"); the default \"H\" is used\n"
              "commando: " + f + ":14: keys.Dance: unknown action, ignored\n"
              "commando: " + f + ":16: sound.volume: unknown setting, ignored\n"
              "commando: " + f + ":18: sound.effects_volume: not a number from 0 to 1; the default 1 is used\n"
              "commando: " + f + ":20: game.difficulty: not \"easy\", \"normal\" or \"hard\"; the default \"normal\" is used\n");
    EXPECT_EQ(s.difficulty, combat::Difficulty::Normal);
    // Normal is also the default, so the check above cannot tell a refused value from one not
    // looked at. Easy can come only from the file. This read clears the warnings, so it has to
    // follow their comparison.
    EXPECT_EQ(read("[game]\ndifficulty = \"easy\"\n").difficulty, combat::Difficulty::Easy);
}

TEST_F(SettingsFile, AFileThatIsNotTomlIsOneLineAndEveryDefault) {
    fs::create_directories(file().parent_path());
    EXPECT_EQ(read("[mouse]\nsensitivity = 2\n[view\n"), services::PlayerSettings{});
    // rfind from position 0 can match only at the start, so this is a prefix test. It leaves the
    // wording of the parser's own message open.
    EXPECT_EQ(warnings().rfind("commando: " + file().string() + ":3: ", 0), 0u) << warnings();
    EXPECT_NE(warnings().find("every setting is at its default"), std::string::npos);
    const std::string told = warnings();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1);

    // This reads directly with a stream of its own, because read() would create the file whose
    // absence is being tested.
    std::ostringstream none;
    EXPECT_EQ(client::read_settings(dir_ / "absent.toml", none), services::PlayerSettings{});
    EXPECT_EQ(none.str(), "") << "no file is every default, silently";
}

// toml++ reads nesting by recursion: a file nesting far deeper than any
// setting would overflow the stack at every start. It is one line instead,
// and nesting as deep as the cap, strings that merely hold dots and
// brackets, and a long list of decimals all read as before.
TEST_F(SettingsFile, NestingPastSixtyFourLevelsIsOneLineBeforeTheParserSeesIt) {
    fs::create_directories(file().parent_path());
    std::string dotted = "[mouse]\n";
    for (int k = 0; k < 50000; ++k) dotted += "a.";
    dotted += "b = 1\n";
    std::string header = "[mouse]\nsensitivity = 2\n\n[";
    for (int k = 0; k < 50000; ++k) header += "t.";
    header += "u]\n";
    const struct {
        const char* name;
        std::string text;
        int line;  // of the one warning; 0: read as TOML
    } cases[] = {
        {"a 50,000-part dotted key", dotted, 2},
        {"a 50,000-part table header", header, 4},
        {"50,000 nested arrays", "[view]\nfield_of_view = " + std::string(50000, '[') + std::string(50000, ']') + "\n", 2},
        {"50,000 nested inline tables", "[view]\nx = " + std::string(50000, '{') + "\n", 2},
        {"dots and brackets in strings", "[mouse]\nsensitivity = 2.0\n# " + std::string(100, '[') + "\n[keys]\nFire = \"" +
                                             std::string(100, '.') + "\"\n", 0},
        {"a long list of decimals", "[view]\nlist = [" + [] {
             // A hundred items and the last 2.5 put 101 dots on one line, well past 64. A count
             // that took the dot of a number for a level of nesting would refuse this list.
             std::string list;
             for (int k = 0; k < 100; ++k) list += "1.5, ";
             return list + "2.5]\n";
         }(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (void)read(c.text);
        const std::string told = warnings();
        if (c.line == 0) {
            // Only the nesting message is ruled out. Other warnings may still appear, since a
            // hundred dots, for one, is no key name.
            EXPECT_EQ(told.find("nests deeper"), std::string::npos) << told;
            continue;
        }
        EXPECT_EQ(told, "commando: " + file().string() + ":" + std::to_string(c.line) +
                            ": a key or value nests deeper than 64 levels; every setting is at its default\n");
    }
}

TEST_F(SettingsFile, AWriteReplacesTheFileWholeAndReadsBackTheSame) {
    // Values are moved off their defaults, such as a view of 90 against 70 and a cap of 120
    // against 0. A field left out of the writing or the reading would come back as its default and
    // fail the comparison.
    services::PlayerSettings s;
    s.mouse_sensitivity = 0.35;
    s.invert_y = true;
    s.field_of_view = 90;
    s.fullscreen = true;
    s.frame_rate_cap = 120;
    s.quality = services::RenderQuality::High;
    s.key_bindings[0].second = "Up";
    s.difficulty = combat::Difficulty::Hard;
    s.touch_sensitivity = 1.5;
    s.touch_invert_y = true;
    s.aim_assist = false;
    s.music_volume = 0.25;
    s.effects_volume = 0.75;
    s.show_frame_rate = true;
    std::string error;
    ASSERT_TRUE(client::write_settings(file(), s, error)) << error;  // the folder is made
    ASSERT_TRUE(client::write_settings(file(), s, error)) << error;  // and the file replaced
    std::ostringstream warnings;
    // The comparison covers the whole struct. 0.35 has no exact binary form, so the file must
    // carry enough digits to give back the same double.
    EXPECT_EQ(client::read_settings(file(), warnings), s);
    EXPECT_EQ(warnings.str(), "");
    // A default-constructed iterator is the end, so the distance counts the folder's entries: the
    // settings file alone makes 1.
    EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator()), 1)
        << "no half-written file is left beside it";

    // A plain file stands where the folder would have to be, so the write fails whatever
    // permissions the test runs with. The failure must come back as false with a message, not as
    // an exception.
    std::ofstream(dir_ / "not-a-folder") << "x";
    EXPECT_FALSE(client::write_settings(dir_ / "not-a-folder" / "settings.toml", s, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
