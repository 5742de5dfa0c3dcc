/*
 * Pins down two steps of start-up: parse_command_line turns the argument list into a CommandLine,
 * and session_config turns that plus the player's default store path into the settings a session
 * runs with. Bad input comes back as text in the error field, so a test that goes on to read other
 * fields first asserts that error is empty. The tests cover accepted spellings and modes, the
 * refusals with their messages, and the defaults that differ between the game and the driver
 * modes.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

using commando::driver::CommandLine;
using commando::driver::Mode;
using commando::driver::parse_command_line;

TEST(CommandLine, ReadsModesOptionsAndFiles) {
    // One list mixes both spellings of a value, "--seed 7" and "--fps=30", with a file placed
    // between options, to show that order and spelling do not matter. The "--" ends the options,
    // which is why "--b.scn" after it counts as a file.
    const CommandLine run = parse_command_line({"run", "--seed", "7", "--fps=30", "a.scn", "--platform", "Android",
                                                "--ads", "auto", "--store=manual", "--prefs", "p.sqlite", "--log", "--", "--b.scn"});
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(run.mode, Mode::Run);
    EXPECT_EQ(run.files, (std::vector<std::string>{"a.scn", "--b.scn"}));
    EXPECT_EQ(run.seed, 7u);
    EXPECT_EQ(run.fps, 30);
    EXPECT_EQ(run.platform, "Android");
    EXPECT_EQ(run.ads_auto, true);
    EXPECT_EQ(run.store_auto, false);
    EXPECT_EQ(run.prefs, std::filesystem::path("p.sqlite"));
    EXPECT_TRUE(run.log);

    // No arguments at all means the windowed game, so an empty list is valid input rather than
    // misuse.
    EXPECT_EQ(parse_command_line({}).mode, Mode::Play);
    // 4294967295 is the largest 32-bit unsigned value and must survive unchanged; the refusal
    // table below holds its neighbour, 4294967296.
    EXPECT_EQ(parse_command_line({"--seed", "4294967295"}).seed, 4294967295u);
    EXPECT_EQ(parse_command_line({"drive"}).mode, Mode::Drive);
    // Help wins over a command named before it, and so does the version in "run -V a.scn" below.
    EXPECT_EQ(parse_command_line({"drive", "--help"}).mode, Mode::Help);
    EXPECT_EQ(parse_command_line({"--help"}).mode, Mode::Help);
    EXPECT_EQ(parse_command_line({"-h"}).mode, Mode::Help);
    EXPECT_EQ(parse_command_line({"--version"}).mode, Mode::Version);
    EXPECT_EQ(parse_command_line({"run", "-V", "a.scn"}).mode, Mode::Version);
    // After "--" the same "-V" is a plain file name and no longer asks for the version.
    EXPECT_EQ(parse_command_line({"run", "--", "-V"}).files, (std::vector<std::string>{"-V"}));
    EXPECT_EQ(parse_command_line({"--check-maps"}).mode, Mode::CheckMaps);
    EXPECT_EQ(parse_command_line({"--reset-settings"}).mode, Mode::ResetSettings);
    const CommandLine designer = parse_command_line({"--level", "3", "--map=yard.tmj"});
    ASSERT_EQ(designer.error, "");
    EXPECT_EQ(designer.mode, Mode::Play);
    EXPECT_EQ(designer.level, 3);
    EXPECT_EQ(designer.map, std::filesystem::path("yard.tmj"));
    const CommandLine alone = parse_command_line({"--map", "mission.tmj"});
    ASSERT_EQ(alone.error, "");
    EXPECT_EQ(alone.mode, Mode::Play);
    // A map may be given without saying how to play it. The reverse is refused: --level or
    // --survival without a map is an error in the table below.
    EXPECT_FALSE(alone.level || alone.survival);
    const CommandLine arena = parse_command_line({"--survival", "--map", "arena.tmx"});
    ASSERT_EQ(arena.error, "");
    EXPECT_TRUE(arena.survival);
    EXPECT_EQ(arena.map, std::filesystem::path("arena.tmx"));
    // The maps to check, in the order given, with the rules to check them by.
    const CommandLine check = parse_command_line({"--check-maps", "a.tmj", "--level", "2", "b.tmx", "--", "-c.tmj"});
    ASSERT_EQ(check.error, "");
    EXPECT_EQ(check.mode, Mode::CheckMaps);
    EXPECT_EQ(check.level, 2);
    EXPECT_EQ(check.files, (std::vector<std::string>{"a.tmj", "b.tmx", "-c.tmj"}));
    // With --check-maps, the map named by --map is enough to give --level something to apply to,
    // so no positional file is needed. The same line without --map is refused below.
    EXPECT_EQ(parse_command_line({"--check-maps", "--level", "2", "--map", "bad.tmj"}).error, "");
    EXPECT_EQ(parse_command_line({"--check-maps", "--survival", "arena.tmj"}).error, "");
}

TEST(CommandLine, TheWindowTheTextModeAndPictures) {
    EXPECT_EQ(parse_command_line({}).mode, Mode::Play);  // the window
    EXPECT_TRUE(parse_command_line({"--fullscreen"}).fullscreen);
    EXPECT_EQ(parse_command_line({"--text", "--seed", "3"}).mode, Mode::Text);
    // Asking for a picture selects the mode by itself, with no command word, and --after names a
    // scenario to go with it.
    const CommandLine picture = parse_command_line({"--screenshot", "menu.png", "--after=go.scn"});
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(picture.mode, Mode::Screenshot);
    EXPECT_EQ(picture.screenshot, "menu.png");
    EXPECT_EQ(picture.after, "go.scn");
    // --window does not change the mode here: the run stays a run and only the flag is set.
    const CommandLine watched = parse_command_line({"run", "--window", "a.scn"});
    EXPECT_EQ(watched.mode, Mode::Run);
    EXPECT_TRUE(watched.window);

    // A picture is taken on a store in memory with manual stand-ins, as a scenario runs.
    const auto config = commando::driver::session_config(picture, std::filesystem::path("/home/p/player.sqlite"));
    EXPECT_EQ(config.prefs_path, std::nullopt);
    EXPECT_FALSE(config.launch.ads_auto);
    // The text mode counts as play, not as a scenario: it gets the player's store path and the
    // automatic store, unlike the picture above.
    const auto text = commando::driver::session_config(parse_command_line({"--text"}), std::filesystem::path("/p.sqlite"));
    EXPECT_EQ(text.prefs_path, std::filesystem::path("/p.sqlite"));
    EXPECT_TRUE(text.launch.store_auto);
}

// Each case pairs an argument list with a fragment its error must contain. The fragment may be
// shorter than the whole line, so wording after it can change without breaking the test. Cases
// cover unknown words, missing or out-of-range values, repeated options and options that do not
// fit the mode or each other.
TEST(CommandLine, RefusesMisuseWithOneClearLine) {
    // Some rows guard less obvious rules. In "run --fps 60" the 60 is consumed as the option's
    // value, so it must not pass for the missing file. "--prefs=a --prefs b" is a repeat even
    // though the two spellings differ. An empty value, as in "--store=", is a bad value, not a
    // missing one.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"walk"}, "unknown command \"walk\""},
        {{"run"}, "run needs at least one FILE"},
        {{"run", "--fps", "60"}, "run needs at least one FILE"},
        {{"drive", "x.scn"}, "unexpected argument \"x.scn\""},
        {{"drive", "--speed", "2"}, "unknown option \"--speed\""},
        {{"drive", "--seed"}, "option --seed needs a value"},
        {{"drive", "--seed", "-1"}, "bad value \"-1\" for --seed"},
        {{"drive", "--seed", "4294967296"}, "bad value \"4294967296\" for --seed"},
        {{"drive", "--seed", "1.5"}, "bad value \"1.5\" for --seed"},
        {{"drive", "--fps", "0"}, "bad value \"0\" for --fps (a whole number from 1 to 1000)"},
        {{"drive", "--fps", "fast"}, "bad value \"fast\" for --fps"},
        {{"drive", "--platform", "Windows"}, "bad value \"Windows\" for --platform"},
        {{"drive", "--ads", "sometimes"}, "bad value \"sometimes\" for --ads (manual or auto)"},
        {{"drive", "--store="}, "bad value \"\" for --store"},
        {{"drive", "--prefs="}, "bad value \"\" for --prefs"},
        {{"drive", "--log=yes"}, "option --log takes no value"},
        {{"--fullscreen=1"}, "option --fullscreen takes no value"},
        {{"--text", "--window"}, "option --text cannot go with --window or --screenshot"},
        {{"--after", "a.scn"}, "option --after needs --screenshot FILE.png"},
        {{"--screenshot="}, "bad value \"\" for --screenshot (a file path)"},
        {{"--screenshot", "a.png", "--fullscreen"}, "option --fullscreen is for the window"},
        {{"run", "--screenshot", "a.png", "a.scn"}, "option --screenshot is for the game"},
        {{"drive", "--text"}, "option --text is for the game"},
        {{"drive", "--", "x.scn"}, "unexpected argument \"x.scn\""},
        {{"--seed", "1", "--seed", "2"}, "option --seed is given twice; give it once"},
        {{"drive", "--log", "--log"}, "option --log is given twice"},
        {{"--prefs=a", "--prefs", "b"}, "option --prefs is given twice"},
        {{"--level", "15", "--map", "a.tmj"}, "bad value \"15\" for --level (a mission level from 1 to 14)"},
        {{"--survival"}, "option --survival needs --map FILE.tmj"},
        {{"--survival", "--level", "2", "--map", "a.tmj"}, "option --level cannot go with --survival"},
        {{"--check-maps", "--level", "2"}, "option --level needs --map FILE.tmj or the maps to check"},
        {{"--check-maps", "a.tmj", "--bogus"}, "unknown option \"--bogus\""},
        {{"a.tmj"}, "unknown command \"a.tmj\""},
        {{"--level", "2"}, "option --level needs --map FILE.tmj"},
        {{"run", "--check-maps", "a.scn"}, "options --reset-settings and --check-maps stand alone"},
        {{"run", "--record", "b.scn", "a.scn"}, "option --record is for the game's window"},
        {{"--text", "--record", "b.scn"}, "option --record is for the game's window"},
        {{"--record="}, "bad value \"\" for --record (a file path)"},
        {{"--record", "b.scn", "--level", "2", "--map", "a.tmj"}, "option --record cannot go with --map"},
    };
    for (const auto& [args, message] : cases) {
        const CommandLine line = parse_command_line(args);
        // The failure text prints args.front(), so a new case needs at least one argument; an
        // empty list would be undefined behaviour here.
        EXPECT_NE(line.error.find(message), std::string::npos) << args.front() << " ...: " << line.error;
    }
}

TEST(CommandLine, TheGameAndTheDriverPickTheirOwnDefaults) {
    const std::filesystem::path player = "/home/p/.local/share/commando/player.sqlite";
    // The path given to --record reaches the session settings unchanged.
    EXPECT_EQ(commando::driver::session_config(parse_command_line({"--record", "s.scn"}), player).record,
              std::filesystem::path("s.scn"));
    // With nothing asked for, the game uses the player's own store, answers ads and purchases
    // automatically and may open links.
    const auto game = commando::driver::session_config(parse_command_line({}), player);
    EXPECT_EQ(game.prefs_path, player);
    EXPECT_TRUE(game.launch.ads_auto);
    EXPECT_TRUE(game.launch.store_auto);
    EXPECT_TRUE(game.launch.launch_urls);

    const auto drive = commando::driver::session_config(parse_command_line({"drive"}), player);
    EXPECT_EQ(drive.prefs_path, std::nullopt);  // scenarios never touch the player's saves
    EXPECT_FALSE(drive.launch.ads_auto);
    EXPECT_FALSE(drive.launch.store_auto);
    EXPECT_FALSE(drive.launch.launch_urls);
    // The driver's fixed frame rate, seed and platform name apply when no option sets them.
    // Changing one would alter how existing scenarios play out.
    EXPECT_EQ(drive.fps, 60);
    EXPECT_EQ(drive.launch.seed, 1u);
    EXPECT_EQ(drive.launch.platform_name, "LinuxPlayer");

    // A given option replaces just its own default: --prefs moves the store away from the player's
    // path, and "--ads manual" turns off the automatic ads that play would otherwise have.
    const auto told = commando::driver::session_config(parse_command_line({"--prefs", "mine.sqlite", "--ads", "manual"}), player);
    EXPECT_EQ(told.prefs_path, std::filesystem::path("mine.sqlite"));
    EXPECT_FALSE(told.launch.ads_auto);
}

}  // namespace
