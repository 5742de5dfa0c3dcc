/*
 * Turns the words after `kit` and `expect kit` into actions that drive or inspect the combat kit
 * of the current launch. compile_verb matches a line against one of two verb tables, and the row's
 * function reads the remaining words and returns an action holding copies of them. Nearly all
 * actions run through on_kit, which looks the kit up when the line runs, so none keeps a pointer
 * into an earlier launch. Steps that use the player's hands add on_player, which requires a player
 * and a level in play, and those aimed at an object add on_target.
 */
#include "driver/vocab/kit.h"

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "driver/lang/numbers.h"
#include "driver/lang/paths.h"
#include "driver/lang/words.h"
#include "driver/vocab/extensions.h"
#include "driver/vocab/found_object.h"
#include "driver/vocab/kit_shortcuts.h"
#include "driver/vocab/verbs.h"
#include "platform/combat/actions.h"
#include "platform/combat/combat_kit.h"

namespace commando::driver {

namespace {

constexpr const char* kKitUsage =
    "kit kill N | kit hit-dead | kit damage-player N | kit kill-player | kit grenade | kit enter TAG | "
    "kit aim use|weapon|PATH | kit restart | kit walk-to PATH | kit fire N | kit reload | kit hold ACTION | "
    "kit release ACTION | kit look DX DY | kit autoplay on|off";
// This list is kept apart from the usage text and the verb table, so a new verb has to be added to
// all three.
constexpr const char* kKitVerbNames =
    "kill|hit-dead|damage-player|kill-player|grenade|enter|aim|restart|walk-to|fire|reload|hold|release|look|autoplay";
constexpr const char* kExpectKitUsage =
    "expect kit weapon SLOT | expect kit hand-grenades N | expect kit hp N | expect kit ammo MAG RESERVE | "
    "expect kit alive N | expect kit enemy-hp PATH N | expect kit near PATH METRES";
constexpr const char* kExpectVerbNames = "weapon|hand-grenades|hp|ammo|alive|enemy-hp|near";

// walk-to stops this near the object.
constexpr double kBeside = 1.0;
// Where `kit aim` looks on an enemy: its head.
constexpr double kHeadHeight = 1.65;

// Hit points read back from sums and halves of whole numbers; a hair of
// slack keeps a comparison from hanging on the last bit.
constexpr double kHitPointTolerance = 1e-9;

// A step of the kit, run on the launch that is current when the line runs.
using KitStep = std::function<Outcome(combat::CombatKit&, engine::World&)>;

// Asking for the service inside the action matters because a scenario can relaunch the game
// between parsing and running. A missing kit is an error and not a failure, as the line could not
// be carried out at all.
Action on_kit(KitStep step) {
    return [step = std::move(step)](Session& s) -> Outcome {
        combat::CombatKit* kit = s.world().service<combat::CombatKit>();
        if (!kit) return Outcome::error("this launch has no combat kit");
        return step(*kit, s.world());
    };
}

// A kit step that always succeeds.
Action on_kit(void (combat::CombatKit::*operation)(engine::World&)) {
    // A member function returning void selects this overload, since it cannot become a KitStep,
    // which has to yield an Outcome. Any result the operation has must therefore be checked by a
    // later expectation.
    return on_kit([operation](combat::CombatKit& kit, engine::World& w) {
        (kit.*operation)(w);
        return Outcome::ok();
    });
}

Action kill(int hits) {
    return on_kit([hits](combat::CombatKit&, engine::World& w) {
        // Counting starts at 1 so that the message names the hit that found nobody: if two succeed
        // out of `kit kill 3`, it asks for "a living enemy for hit 3". The earlier hits stand, and
        // a count of 0 succeeds without doing anything.
        for (int k = 1; k <= hits; ++k)
            if (!kill_one_enemy(w)) return Outcome::fail("a living enemy for hit " + std::to_string(k), "none left");
        return Outcome::ok();
    });
}

Action hit_dead() {
    return on_kit([](combat::CombatKit&, engine::World& w) {
        return hit_dead_enemy(w) ? Outcome::ok() : Outcome::fail("a dead enemy to hit", "none");
    });
}

Action damage_player(double amount) {
    return on_kit([amount](combat::CombatKit& kit, engine::World& w) {
        // Success means only that the call was made; `expect kit hp` shows what the damage did.
        kit.damage_player(w, amount);
        return Outcome::ok();
    });
}

Action throw_grenade() {
    return on_kit([](combat::CombatKit& kit, engine::World& w) {
        // With no grenade in hand the throw does nothing, as for a player.
        kit.throw_grenade(w);
        return Outcome::ok();
    });
}

Action enter(std::string tag) {
    return on_kit([tag = std::move(tag)](combat::CombatKit& kit, engine::World& w) {
        const std::string wanted = "an active trigger volume tagged " + quote_word(tag);
        // Checked first so that a launch without a player is not reported as a level without a
        // matching volume.
        if (!kit.player(w)) return Outcome::fail(wanted, "no player");
        return enter_nearest_trigger(w, tag) ? Outcome::ok() : Outcome::fail(wanted, "none");
    });
}

// ---- playing for real ------------------------------------------------------------------
// Each of these words plays the level for real through the kit's play(), so
// the enemies fight back from then on.

using PlayStep = std::function<Outcome(combat::FirstPersonPlayer&, combat::CombatKit&, engine::World&)>;

Action on_player(PlayStep step) {
    // Both checks come before play(), so a line refused by either does not set the enemies
    // fighting. The result of play() is dereferenced with no check of its own and relies on the
    // player check made first.
    return on_kit([step = std::move(step)](combat::CombatKit& kit, engine::World& w) {
        if (!kit.player(w)) return Outcome::fail("a player", "none");
        // The hands act only while the level is played, as a person's do.
        if (!kit.in_play()) return Outcome::fail("a level in play", "the player held by a pause or a dialog");
        return step(*kit.play(w), kit, w);
    });
}

// The point `kit aim` and `near` measure to: an enemy's head, else the
// object's position.
engine::Vec3 aim_point(const engine::GameObject& o) {
    // Only the height changes: an enemy standing at y = 2 is looked at from y = 3.65, with x and z
    // as they are.
    if (o.get_component<combat::Enemy>()) return {o.position.x, o.position.y + kHeadHeight, o.position.z};
    return o.position;
}

// A step on the object a path names; fails naming what was missing.
template <class Step>
Action on_target(const PathSpec& path, Step step) {
    // The path is resolved after on_player has called play(), so a line that names a missing
    // object fails with the level already being played.
    return on_player([path, step](combat::FirstPersonPlayer& p, combat::CombatKit& kit, engine::World& w) {
        return on_found_object(w, path, "an object at " + path.text,
                               [&](engine::GameObject& o) { return step(p, kit, o); });
    });
}

Action aim(ArgReader& args) {
    // peek() leaves the word in the reader and gives null at the end of the line. With no word
    // left, both tests below are skipped and args.path() deals with the missing one.
    const Word* next = args.peek();
    // Only bare words count as crosshair names, so an object that is really called `use` can still
    // be reached by quoting it.
    if (next && !next->quoted && (next->text == "use" || next->text == "weapon")) {
        // Reads the same word again to consume it, as peek() did not.
        const bool use = args.word("use|weapon|PATH").text == "use";
        // These two go through on_kit alone, so unlike aiming at an object they do not ask for a
        // level in play and do not call play() here.
        return on_kit(use ? &combat::CombatKit::aim_use : &combat::CombatKit::aim_weapon);
    }
    // A bare word with neither a dot nor an @ is taken for a mistyped crosshair: `kit aim wepon`
    // gets a message naming use and weapon instead of one about a path. Quoting the word skips
    // this test.
    if (next && !next->quoted && next->text.find_first_of(".@") == std::string::npos)
        args.usage_error("bad crosshair " + quote_word(next->text) + " (use or weapon)");
    const PathSpec path = args.path("use|weapon|PATH", ArgReader::PathUse::Object);
    return on_target(path, [](combat::FirstPersonPlayer& p, combat::CombatKit&, engine::GameObject& o) {
        p.look_at(aim_point(o));
        return Outcome::ok();
    });
}

Action walk_to(ArgReader& args) {
    const PathSpec path = args.path("PATH", ArgReader::PathUse::Object);
    return on_target(path, [](combat::FirstPersonPlayer& p, combat::CombatKit&, engine::GameObject& o) {
        // The position is read once, when the line runs, and arriving within kBeside of it is
        // enough. A false result becomes a failed step, so the script does not carry on from the
        // wrong place.
        return p.walk_to(o.position, kBeside) ? Outcome::ok() : Outcome::fail("a way to " + o.name(), "none");
    });
}

Action fire(int pulls) {
    return on_player([pulls](combat::FirstPersonPlayer& p, combat::CombatKit&, engine::World&) {
        p.pull_trigger(pulls);
        return Outcome::ok();
    });
}

Action reload() {
    return on_player([](combat::FirstPersonPlayer& p, combat::CombatKit&, engine::World&) {
        p.reload();
        return Outcome::ok();
    });
}

// The actions a script may hold, by the word it writes.
std::string_view action_named(ArgReader& args) {
    static constexpr std::pair<std::string_view, std::string_view> kActions[] = {
        {"forward", combat::actions::kForward}, {"back", combat::actions::kBack},
        {"left", combat::actions::kLeft},       {"right", combat::actions::kRight},
        {"fire", combat::actions::kFire},       {"run", combat::actions::kRun},
    };
    const Word& w = args.word("ACTION");
    // A quoted word matches no row, so `kit hold "fire"` is refused as a bad action.
    for (const auto& [word, action] : kActions)
        if (!w.quoted && w.text == word) return action;
    // usage_error does not return, which is why the function can end without a value.
    args.usage_error("bad action " + quote_word(w.text) + " (forward, back, left, right, fire or run)");
}

Action hold(ArgReader& args, bool down) {
    // An owned string is made here because the action keeps the name until the line runs.
    const std::string action(action_named(args));
    // Letting go passes the same checks as pressing, so `kit release` also fails while a pause or
    // a dialog holds the player.
    return on_player([action, down](combat::FirstPersonPlayer&, combat::CombatKit&, engine::World& w) {
        // The key stays down after this step ends. Frames run by later lines see it held until
        // something releases it.
        if (down) w.input().press_key(action);
        else w.input().release_key(action);
        return Outcome::ok();
    });
}

// The most a `kit look` turns in one frame: ten whole turns, far beyond any
// hand, and far short of what would overflow the body's angles.
constexpr double kMostLookDegrees = 3600;

// The look the next frame turns by, in degrees (right and up positive), as
// the hands' mouse, stick or drag gives it between two frames.
Action look(ArgReader& args) {
    // The two declarations are evaluated in order, so DX takes the first number and DY the second.
    const double dx = args.number("DX"), dy = args.number("DY");
    // Each axis is limited by itself and the limit is included: 3600 and -3600 pass, 3601 is
    // refused. As this runs at parse time, a scenario with too large a look never starts.
    for (const double d : {dx, dy})
        if (std::abs(d) > kMostLookDegrees)
            args.usage_error("a look of " + format_number(d) + " degrees; at most " + format_number(kMostLookDegrees) +
                             " either way");
    // Only the input axes are written, so this needs neither a kit nor a player and goes round
    // on_kit. No frame runs here; the turn shows once a later line runs one.
    return [dx, dy](Session& s) {
        s.world().input().set_axis(std::string(combat::actions::kLookX), dx);
        s.world().input().set_axis(std::string(combat::actions::kLookY), dy);
        return Outcome::ok();
    };
}

Action autoplay(ArgReader& args) {
    const Word& w = args.word("on|off");
    // Quoted words are refused too, so `kit autoplay "on"` is an error at parse time.
    if (w.quoted || (w.text != "on" && w.text != "off")) args.usage_error("bad switch " + quote_word(w.text) + " (on or off)");
    const bool on = w.text == "on";
    return on_kit([on](combat::CombatKit& kit, engine::World& world) {
        return kit.set_autoplay(world, on) ? Outcome::ok() : Outcome::fail("a player", "none");
    });
}

// The lambdas capture nothing, which lets them stand in a constant table. No function here calls
// finish(), unlike the built-in expectations, so the end of the line is left to the caller.
constexpr Verb kKitVerbs[] = {
    {"kill", [](ArgReader& a) { return kill(a.count("N")); }},
    {"hit-dead", [](ArgReader&) { return hit_dead(); }},
    {"damage-player", [](ArgReader& a) { return damage_player(a.non_negative("N")); }},
    {"kill-player", [](ArgReader&) { return on_kit(&combat::CombatKit::kill_player); }},
    {"grenade", [](ArgReader&) { return throw_grenade(); }},
    {"enter", [](ArgReader& a) { return enter(a.text("TAG")); }},
    {"aim", aim},
    {"restart", [](ArgReader&) { return on_kit(&combat::CombatKit::restart); }},
    {"walk-to", walk_to},
    {"fire", [](ArgReader& a) { return fire(a.count("N")); }},
    {"reload", [](ArgReader&) { return reload(); }},
    {"hold", [](ArgReader& a) { return hold(a, true); }},
    {"release", [](ArgReader& a) { return hold(a, false); }},
    {"look", look},
    {"autoplay", autoplay},
};

// ---- expectations ---------------------------------------------------------------------

// An expectation on the player, failing with "no player" without one.
// `got` prefixes the value found ("slot 2").
template <class Read>
Action expect_player(NumberCheck expected, std::string what, Read read, double tolerance = 0, std::string got = {}) {
    // The value is read as a double whatever its own type, so one helper serves both slots and hit
    // points. Only the failure text uses `got`: expecting slot 2 and finding 1 gives "weapon slot
    // 2" against "slot 1".
    return on_kit([expected, what, read, tolerance, got](combat::CombatKit& kit, engine::World& w) {
        const std::string wanted = what + " " + expected.text();
        const combat::FirstPersonPlayer* player = kit.player(w);
        if (!player) return Outcome::fail(wanted, "no player");
        const double now = read(*player);
        return expected.holds(now, tolerance) ? Outcome::ok() : Outcome::fail(wanted, got + format_number(now));
    });
}

Action expect_weapon(NumberCheck slot) {
    // The tolerance has to be spelled out as 0 to reach the prefix after it; slots are whole
    // numbers and compare exactly.
    return expect_player(
        slot, "weapon slot", [](const combat::FirstPersonPlayer& p) { return p.current_weapon_slot(); }, 0, "slot ");
}

Action expect_hand_grenades(NumberCheck count) {
    return on_kit([count](combat::CombatKit& kit, engine::World& w) {
        const combat::GrenadeWeapon* weapon = kit.grenade_weapon(w);
        const std::string wanted = count.text() + " grenades in hand";
        // The failure depends on the grenade weapon and not on the player, so the message speaks
        // of the weapon.
        if (!weapon) return Outcome::fail(wanted, "no grenade weapon");
        return count.holds(weapon->ammo()) ? Outcome::ok() : Outcome::fail(wanted, std::to_string(weapon->ammo()));
    });
}

Action expect_hp(NumberCheck hp) {
    return expect_player(hp, "hit points", [](const combat::FirstPersonPlayer& p) { return p.hit_points(); },
                         kHitPointTolerance);
}

Action expect_ammo(NumberCheck magazine, NumberCheck reserve) {
    return on_kit([magazine, reserve](combat::CombatKit& kit, engine::World& w) {
        const std::string wanted = magazine.text() + " / " + reserve.text();
        const combat::FirstPersonPlayer* player = kit.player(w);
        if (!player) return Outcome::fail(wanted, "no player");
        const combat::Weapon& gun = player->current_weapon();
        // Both numbers must hold, and a failure prints the pair, for example "30 / 90" against "29
        // / 90", so it is plain which one differs.
        const bool holds = magazine.holds(gun.magazine) && reserve.holds(gun.reserve);
        return holds ? Outcome::ok()
                     : Outcome::fail(wanted, std::to_string(gun.magazine) + " / " + std::to_string(gun.reserve));
    });
}

Action expect_alive(NumberCheck count) {
    return on_kit([count](combat::CombatKit&, engine::World& w) {
        // An enemy counts when it is not dead and is active in the hierarchy, each adding 0 or 1.
        // Of four enemies, one dead and one inactive, the result is 2.
        int alive = 0;
        for (const combat::Enemy* e : w.find_components<combat::Enemy>())
            alive += !e->dead() && e->game_object().active_in_hierarchy();
        return count.holds(alive) ? Outcome::ok()
                                  : Outcome::fail(count.text() + " living enemies", std::to_string(alive));
    });
}

Action expect_enemy_hp(ArgReader& a) {
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Object);
    const NumberCheck hp = a.number_check("N");
    return on_kit([path, hp](combat::CombatKit&, engine::World& w) {
        const std::string wanted = "enemy hit points " + hp.text();
        // The same wanted text serves for a missing object, an object without an enemy and wrong
        // hit points; only the "got" part differs.
        return on_found_component<combat::Enemy>(w, path, wanted, "no enemy on " + path.text,
                                                 [&](const combat::Enemy& enemy) {
                                                     // Read without asking whether the enemy is dead or
                                                     // active, so a script can also check the hit points
                                                     // of one that `alive` leaves out.
                                                     const double now = enemy.hit_points();
                                                     return hp.holds(now, kHitPointTolerance)
                                                                ? Outcome::ok()
                                                                : Outcome::fail(wanted, format_number(now));
                                                 });
    });
}

Action expect_near(ArgReader& a) {
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Object);
    const double metres = a.non_negative("METRES");
    return on_kit([path, metres](combat::CombatKit& kit, engine::World& w) {
        const std::string wanted = "the player within " + format_number(metres) + " m of " + path.text;
        const combat::FirstPersonPlayer* player = kit.player(w);
        if (!player) return Outcome::fail(wanted, "no player");
        return on_found_object(w, path, wanted, [&](const engine::GameObject& o) {
            // Measures from the player's feet to the object's own position; the head height that
            // aiming adds for enemies plays no part.
            const engine::Vec3 a = player->feet(), b = o.position;
            // Height is left out, so only the distance along the ground counts: 3 m apart in x and
            // 4 m in z gives 5 m, even if the object is on another floor. A distance equal to the
            // limit still holds.
            const double d = std::hypot(a.x - b.x, a.z - b.z);
            return d <= metres ? Outcome::ok() : Outcome::fail(wanted, format_number(d) + " m");
        });
    });
}

constexpr Verb kExpectVerbs[] = {
    {"weapon", [](ArgReader& a) { return expect_weapon(a.count_check("SLOT")); }},
    {"hand-grenades", [](ArgReader& a) { return expect_hand_grenades(a.integer_check("N")); }},
    {"hp", [](ArgReader& a) { return expect_hp(a.number_check("N")); }},
    {"ammo",
     [](ArgReader& a) {
         // Read into a local first because C++ does not fix the order in which function arguments
         // are evaluated. With both reads inside the call, `expect kit ammo 30 90` could take 30
         // as the reserve.
         const NumberCheck magazine = a.count_check("MAG");
         return expect_ammo(magazine, a.count_check("RESERVE"));
     }},
    {"alive", [](ArgReader& a) { return expect_alive(a.count_check("N")); }},
    {"enemy-hp", expect_enemy_hp},
    {"near", expect_near},
};

}  // namespace

// Meant to be called once for each DriverExtensions, since registering a word that is already
// taken throws std::logic_error. The lambdas refer only to constants of this namespace, so the
// registered entries stay valid for the whole run.
void register_kit_commands(DriverExtensions& extensions) {
    extensions.add_command("kit", kKitUsage, [](ArgReader& args) {
        return compile_verb(args, kKitVerbNames, kKitVerbs);
    });
    extensions.add_expectation("kit", kExpectKitUsage, [](ArgReader& args) {
        return compile_verb(args, kExpectVerbNames, kExpectVerbs);
    });
}

}  // namespace commando::driver
