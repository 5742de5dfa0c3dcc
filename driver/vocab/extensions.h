#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/lang/action.h"
#include "driver/run/session.h"

namespace commando::driver {

// Commands and expectations that the game's stand-ins bring to the scenario
// driver: `kit ...`, `sdk ...`, `expect kit ...`, `expect ad ...`,
// `expect banner ...`, `expect store ...`. Until a word is registered here,
// a line that uses it is an unknown command.
//
// A command is keyed by its first word, an expectation by the word after
// `expect` (its kind). Each comes with its usage (shown in messages and in
// the game's help) and a compiler. The compiler runs when the line is
// parsed, before anything runs: it reads the remaining words through the
// ArgReader, which turns every misuse (a missing or extra word, a bad
// number, an unknown sub-command) into the driver's error for that line, so
// that a scenario file with a bad line never starts. It returns the Action
// that runs the line:
//   - Outcome::ok()                      done
//   - Outcome::fail(expected, got)       an expectation or a step that did not hold;
//                                        printed as "COMMAND: expected X, got Y"
//   - Outcome::error(message)            the line could not be carried out
// An Action reaches the game through the session: session.world() (the
// current launch; services via world().service<T>()), session.device(),
// session.run_frames(n), and session.state<T>() for anything the extension
// keeps for the whole session, such as counts at the last mark.
//
// Hooks: on_launch runs after every fresh launch (the session's first,
// restart-app, crash-app); on_launch_end before a launch is dropped, while
// its world still exists; on_mark when a `mark` opens a new counting window.
//
// Example, in a file of the kit's side, called from register_game_extensions:
//
//   void register_kit_commands(DriverExtensions& ext) {
//       ext.add_command("kit", "kit kill N | kit grenade", [](ArgReader& args) -> Action {
//           const Word& verb = args.word("kill|grenade");
//           if (verb.text == "kill") {
//               const int hits = args.count("N");
//               args.finish();
//               return [hits](Session& s) -> Outcome {
//                   for (int i = 1; i <= hits; ++i)
//                       if (!kill_first_living_enemy(s.world()))
//                           return Outcome::fail("a living enemy for hit " + std::to_string(i), "none left");
//                   return Outcome::ok();
//               };
//           }
//           if (verb.text == "grenade") {
//               args.finish();
//               return [](Session& s) { throw_grenade(s.world()); return Outcome::ok(); };
//           }
//           args.unknown(verb);  // error: unknown command "kit VERB"
//       });
//       ext.add_expectation("kit", "expect kit hp N", [](ArgReader& args) -> Action {
//           const Word& what = args.word("hp");
//           if (what.text != "hp") args.unknown(what);
//           const int hp = args.integer("N");
//           args.finish();
//           return [hp](Session& s) -> Outcome {
//               const int now = player_hp(s.world());
//               if (now == hp) return Outcome::ok();
//               return Outcome::fail(std::to_string(hp), std::to_string(now));
//           };
//       });
//   }
class DriverExtensions {
public:
    using Hook = std::function<void(Session&)>;

    struct Entry {
        std::string word;
        std::string usage;
        Compiler compile;
    };

    // Throws std::logic_error for a word that is already taken (a built-in
    // command or expectation, or an earlier registration).
    void add_command(std::string word, std::string usage, Compiler compile);
    void add_expectation(std::string kind, std::string usage, Compiler compile);

    void on_launch(Hook hook) { launch_hooks_.push_back(std::move(hook)); }
    void on_launch_end(Hook hook) { launch_end_hooks_.push_back(std::move(hook)); }
    void on_mark(Hook hook) { mark_hooks_.push_back(std::move(hook)); }

    const Entry* command(std::string_view word) const;
    const Entry* expectation(std::string_view kind) const;
    const std::vector<Entry>& commands() const { return commands_; }
    const std::vector<Entry>& expectations() const { return expectations_; }

    // Called by the session.
    void launched(Session& session) const;
    void launch_ending(Session& session) const;
    void marked(Session& session) const;

private:
    std::vector<Entry> commands_;
    std::vector<Entry> expectations_;
    std::vector<Hook> launch_hooks_;
    std::vector<Hook> launch_end_hooks_;
    std::vector<Hook> mark_hooks_;
};

// Registers the commands and expectations of the game's stand-ins. Each
// stand-in's side adds one call here to a function of its own.
void register_game_extensions(DriverExtensions& extensions);

}  // namespace commando::driver
