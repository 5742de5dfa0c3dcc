/*
 * Adds kit to the scenario language twice, as a command that acts on the combat kit and as an
 * expectation that reads from it. A verb table entry reads its arguments through ArgReader while
 * the line is compiled and returns an Action holding them by value. When the Action runs, on_kit
 * looks up the combat kit and passes it on with the world, so no kit pointer is kept from one line
 * to the next. A missing kit is an error, while an expectation that is not met is a failure.
 */
#include "app/driver_kit.h"

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "app/driver_extensions.h"
#include "app/driver_numbers.h"
#include "app/driver_verbs.h"
#include "app/driver_words.h"
#include "platform/combat/combat_kit.h"

namespace commando::driver {

namespace {

// Help text only: the verbs themselves stand in kKitVerbs, so the two change together.
constexpr const char* kKitUsage =
    "kit kill N | kit hit-dead | kit damage-player N | kit kill-player | kit grenade | kit enter TAG | "
    "kit aim use|weapon | kit restart";
constexpr const char* kExpectKitUsage = "expect kit weapon SLOT | expect kit hand-grenades N | expect kit hp N";

// Hit points read back from sums and halves of whole numbers; a hair of
// slack keeps a comparison from hanging on the last bit.
constexpr double kHitPointTolerance = 1e-9;

// A step of the kit, run on the launch that is current when the line runs.
using KitStep = std::function<Outcome(combat::CombatKit&, engine::World&)>;

Action on_kit(KitStep step) {
    return [step = std::move(step)](Session& s) -> Outcome {
        combat::CombatKit* kit = s.world().service<combat::CombatKit>();
        if (!kit) return Outcome::error("this launch has no combat kit");
        return step(*kit, s.world());
    };
}

// A kit step that always succeeds.
Action on_kit(void (combat::CombatKit::*operation)(engine::World&)) {
    // operation returns nothing, so the step can report no failure of its own; only a missing kit
    // stops it.
    return on_kit([operation](combat::CombatKit& kit, engine::World& w) {
        (kit.*operation)(w);
        return Outcome::ok();
    });
}

Action kill(int hits) {
    return on_kit([hits](combat::CombatKit& kit, engine::World& w) {
        // Counting from 1 lets the failure name the hit that found nobody: with two kills to be
        // had, kill 3 fails at hit 3 and the first two stay done.
        for (int k = 1; k <= hits; ++k)
            if (!kit.kill_one(w)) return Outcome::fail("a living enemy for hit " + std::to_string(k), "none left");
        return Outcome::ok();
    });
}

Action hit_dead() {
    return on_kit([](combat::CombatKit& kit, engine::World& w) {
        return kit.hit_dead(w) ? Outcome::ok() : Outcome::fail("a dead enemy to hit", "none");
    });
}

Action damage_player(double amount) {
    return on_kit([amount](combat::CombatKit& kit, engine::World& w) {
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
        // Tested first so that the failure says there is no player rather than blaming the tag.
        if (!kit.player(w)) return Outcome::fail(wanted, "no player");
        return kit.enter(w, tag) ? Outcome::ok() : Outcome::fail(wanted, "none");
    });
}

Action aim(ArgReader& args) {
    const Word& crosshair = args.word("use|weapon");
    // A quoted word is refused even when it spells use or weapon.
    if (crosshair.quoted || (crosshair.text != "use" && crosshair.text != "weapon"))
        args.usage_error("bad crosshair " + quote_word(crosshair.text) + " (use or weapon)");
    // Leans on the check above: whatever is not use takes aim_weapon.
    return on_kit(crosshair.text == "use" ? &combat::CombatKit::aim_use : &combat::CombatKit::aim_weapon);
}

// The reader called in an entry sets the limits of its argument: damage goes through non_negative,
// and damage_player does not check it again.
constexpr Verb kKitVerbs[] = {
    {"kill", [](ArgReader& a) { return kill(a.count("N")); }},
    {"hit-dead", [](ArgReader&) { return hit_dead(); }},
    {"damage-player", [](ArgReader& a) { return damage_player(a.non_negative("N")); }},
    {"kill-player", [](ArgReader&) { return on_kit(&combat::CombatKit::kill_player); }},
    {"grenade", [](ArgReader&) { return throw_grenade(); }},
    {"enter", [](ArgReader& a) { return enter(a.text("TAG")); }},
    {"aim", aim},
    {"restart", [](ArgReader&) { return on_kit(&combat::CombatKit::restart); }},
};

// ---- expectations ---------------------------------------------------------------------

Action expect_weapon(int slot) {
    return on_kit([slot](combat::CombatKit& kit, engine::World& w) {
        const combat::FirstPersonPlayer* player = kit.player(w);
        const std::string wanted = "weapon slot " + std::to_string(slot);
        if (!player) return Outcome::fail(wanted, "no player");
        const int now = player->current_weapon_slot();
        return now == slot ? Outcome::ok() : Outcome::fail(wanted, "slot " + std::to_string(now));
    });
}

Action expect_hand_grenades(int count) {
    return on_kit([count](combat::CombatKit& kit, engine::World& w) {
        const combat::GrenadeWeapon* weapon = kit.grenade_weapon(w);
        const std::string wanted = std::to_string(count) + " grenades in hand";
        // Without the weapon even an expected count of 0 fails: having no weapon is not the same
        // as having an empty one.
        if (!weapon) return Outcome::fail(wanted, "no grenade weapon");
        return weapon->ammo() == count ? Outcome::ok() : Outcome::fail(wanted, std::to_string(weapon->ammo()));
    });
}

Action expect_hp(double hp) {
    return on_kit([hp](combat::CombatKit& kit, engine::World& w) {
        const combat::FirstPersonPlayer* player = kit.player(w);
        const std::string wanted = "hit points " + format_number(hp);
        if (!player) return Outcome::fail(wanted, "no player");
        const double now = player->hit_points();
        // Takes a gap of up to 1e-9 either way: 0.1 + 0.2, read back as 0.30000000000000004, meets
        // an expected 0.3, while 99.5 does not meet 100.
        return std::abs(now - hp) <= kHitPointTolerance ? Outcome::ok() : Outcome::fail(wanted, format_number(now));
    });
}

constexpr Verb kExpectVerbs[] = {
    {"weapon", [](ArgReader& a) { return expect_weapon(a.count("SLOT")); }},
    {"hand-grenades", [](ArgReader& a) { return expect_hand_grenades(a.integer("N")); }},
    {"hp", [](ArgReader& a) { return expect_hp(a.number("N")); }},
};

}  // namespace

// The bar-separated lists repeat the verb names of the tables by hand, so a verb added to a table
// needs adding to its list and its usage text too.
void register_kit_commands(DriverExtensions& extensions) {
    extensions.add_command("kit", kKitUsage, [](ArgReader& args) {
        return compile_verb(args, "kill|hit-dead|damage-player|kill-player|grenade|enter|aim|restart", kKitVerbs);
    });
    extensions.add_expectation("kit", kExpectKitUsage, [](ArgReader& args) {
        return compile_verb(args, "weapon|hand-grenades|hp", kExpectVerbs);
    });
}

}  // namespace commando::driver
