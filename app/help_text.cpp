/*
 * Builds two help texts and returns them as strings, leaving the printing to the caller. The one
 * for the shell is a single fixed literal, while the one for a running session is put together on
 * each call from the command usages and a fixed tail. Neither function keeps state, so they can be
 * called in any order. The fixed parts describe behaviour decided elsewhere, such as defaults, key
 * bindings and exit codes, and nothing here ties them to it, so a change there has to be repeated
 * here by hand.
 */
#include "app/help_text.h"

#include "driver/lang/statement.h"

namespace commando::driver {

// Needs no session, extensions or store, which lets main answer --help before it sets up any of
// them. The text ends with its own newline, and main prints it without adding one.
std::string program_help() {
    // The raw literal is printed exactly as laid out, so its indentation forms the columns on the
    // terminal. Quotes and backslashes need no escaping, but a closing parenthesis directly
    // followed by a double quote would end the literal early.
    return R"(usage:
  commando [OPTIONS]                 play the game in a window
  commando --text [OPTIONS]          play the game in the terminal (type help inside for its commands)
  commando --screenshot FILE.png [--after SCRIPT.scn] [OPTIONS]
                                     draw one frame (after the scenario, if given) and write it as a PNG
  commando run [OPTIONS] FILE...     run scenario files, each as a fresh launch of the game
  commando drive [OPTIONS]           read commands from standard input, answer one line each
  commando --level N --map FILE.tmj [OPTIONS]
                                     play the map FILE.tmj (or .tmx) in the place of mission level N's
  commando --map FILE.tmj [OPTIONS]  play the map alone, as a mission of its own (its packs, its objective)
  commando --survival --map FILE.tmj [OPTIONS]
                                     play the map in the place of the survival arena's
  commando --check-maps [--level N | --survival] [FILE...]
                                     check the maps named (as level N's, the arena's, else each as a
                                     mission of its own), or every map of the levels folder; print
                                     each problem as FILE: OBJECT: fault and each warning as
                                     FILE: OBJECT: warning: ...; exit 1 when a map is broken
  commando --reset-settings          put every setting back to its default
  commando -h, --help                show this text
  commando -V, --version             show the program's version

options:
  --prefs PATH             the durable store file (run and drive: a fresh store that
                           disappears at exit; the game: the player's own store)
  --seed N                 the random generator's seed (default 1)
  --fps N                  frames per real second (default 60)
  --platform NAME          LinuxPlayer (default), Android, IPhonePlayer or OSXPlayer
  --ads manual|auto        how the ad stand-ins decide (run and drive: manual; the game: auto)
  --store manual|auto      how the purchasing stand-in decides (same defaults)
  --log                    copy the game's debug log to standard error
  --fullscreen             the game's window covers the screen (F11 switches)
  --window                 run and drive: show every frame in the game's window
  --level N, --map FILE    the mission level (1 to 14) whose map FILE replaces, for a
                           designer trying a map; F5 in the window reads it again
  --survival               --map FILE replaces the survival arena's map
  --record FILE.scn        the game's window: write the session as a scenario as it
                           ends; commando run FILE.scn plays it again (--window shows it)

In the window: WASD or the arrows move, the mouse looks (click the view to take the
pointer), the left button or Space fires, Shift runs, R reloads, G throws a grenade,
H heals, Escape pauses or goes back, F11 switches full screen, F5 reads the level's map
again, F12 saves a screenshot into $XDG_PICTURES_DIR/commando (else ~/Pictures/commando).
A game controller plays too.

The Settings panel's PC settings (mouse, view, keys, window) are kept in
$XDG_CONFIG_HOME/commando/settings.toml (else ~/.config/commando/settings.toml).

The data (the level maps, the font) is found at ../share/commando beside the installed
program, else in $COMMANDO_DATA_DIR, else in the source tree the program was built from.

run prints "pass FILE" or "FILE:LINE: fail: ..." per file and "N passed, M failed";
it exits 0 when all passed, 1 when an expectation failed, 2 on a file that cannot
be read or parsed or a misused command.
)";
}

// The extensions pointer is only handed on to command_usages; it is neither dereferenced nor kept
// here.
std::string commands_help(const DriverExtensions* extensions) {
    std::string out = "commands:\n";
    // The usages come from the driver's own list, so a command added there shows up here without
    // an edit, one per line and in the order given.
    for (const std::string& usage : command_usages(extensions)) out += "  " + usage + "\n";
    // The help command is written out by hand, after the generated lines and with the same
    // two-space indent, so that it reads as the last entry of the list. The notes on paths and on
    // single commands follow it unindented.
    out += R"(  help
paths: Class.field, Class.field[k], @Name, each followed by /n for child n (@Menu/0/2).
look shows the screen; each clickable button says how to click it. In a level it also lists
each living enemy, the objective when shown and the pick-ups, with distance and direction.
wait S lets S seconds pass.
stats answers this launch's frames, game seconds, live objects and timed sequences, and
the error lines of the debug log since the run began.
A purchase waits for the store's dialog: look shows it with the command for Buy and for Cancel.)";
    // Unlike the program help, this text has no newline at its end; a caller that wants the last
    // line closed adds it.
    return out;
}

}  // namespace commando::driver
