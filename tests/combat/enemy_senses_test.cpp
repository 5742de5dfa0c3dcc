// What a guard notices: the player ahead within its sight, anyone right
// beside it whatever its facing, and a running player's steps; and what it
// does not: a player behind it, or walking past out of earshot.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "platform/combat/actions.h"
#include "platform/combat/combat_kit.h"
#include "platform/combat/enemy_senses.h"
#include "platform/combat/geometry.h"
#include "platform/combat/thrown_grenade.h"
#include "platform/engine/world.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kDegrees = std::numbers::pi / 180;

// One guard at the origin facing a compass heading, the player somewhere
// about it, the fight live.
class Watch {
public:
    Watch(double guard_heading, engine::Vec3 player_at) {
        world_.add_service(std::make_shared<combat::CombatKit>(combat::CombatStart::AtOnce));
        world_.register_scene("Post", [guard_heading, player_at](engine::World& w) {
            combat::build_player(w).position = player_at;
            engine::GameObject& guard = combat::build_enemy(w, "Guard");
            guard.rotation = combat::yaw_rotation(guard_heading * kDegrees);
        });
        world_.load_scene_now("Post");
        world_.step(kFrame);
    }

    // Runs `seconds` with the player holding the given actions; true when
    // the guard left its guard by then.
    bool notices_within(double seconds, std::initializer_list<std::string_view> held = {}) {
        for (std::string_view action : held) world_.input().press_key(std::string(action));
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            world_.step(kFrame);
            if (guard().state() != combat::Enemy::State::Guard) return true;
        }
        return false;
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) world_.step(kFrame);
    }
    // A grenade lying still at `at`: it goes off at the end of its fuse.
    void drop_grenade(engine::Vec3 at) { world_.instantiate(combat::build_thrown_grenade, at, {}); }
    combat::Enemy& guard() { return *world_.find("Guard")->get_component<combat::Enemy>(); }
    combat::FirstPersonPlayer& player() { return *world_.find("Player")->get_component<combat::FirstPersonPlayer>(); }

private:
    engine::World world_;
};

TEST(EnemySenses, AGuardSeesAheadNoticesWhoIsBesideItAndHearsRunningSteps) {
    namespace a = combat::actions;
    struct Case {
        const char* what;
        double heading;
        engine::Vec3 player;
        double player_yaw_degrees;  // the way the player walks or runs, when it does
        std::initializer_list<std::string_view> held;
        bool noticed;
    };
    const Case cases[] = {
        {"ahead at 20 m", 0, {0, 0, 20}, 0, {}, true},
        {"behind at 20 m", 0, {0, 0, -20}, 0, {}, false},
        {"ahead at 20 m of a guard facing east", 90, {20, 0, 0}, 0, {}, true},
        {"north at 20 m of a guard facing east, outside its view", 90, {0, 0, 20}, 0, {}, false},
        // Either side of the edge of its view, 60 degrees off its heading.
        {"20 m at 58 degrees off ahead", 0, {20 * std::sin(58 * kDegrees), 0, 20 * std::cos(58 * kDegrees)}, 0, {}, true},
        {"20 m at 62 degrees off ahead", 0, {-20 * std::sin(62 * kDegrees), 0, 20 * std::cos(62 * kDegrees)}, 0, {}, false},
        {"ahead past its sight", 0, {0, 0, combat::senses::kSightRange + 3}, 0, {}, false},
        {"behind at 3 m", 0, {0, 0, -3}, 0, {}, true},
        {"behind at 6 m", 0, {0, 0, -6}, 0, {}, false},
        {"running past 9 m behind", 0, {-2, 0, -9}, 90, {a::kForward, a::kRun}, true},
        {"walking past 9 m behind", 0, {-2, 0, -9}, 90, {a::kForward}, false},
        {"running past 16 m behind", 0, {-2, 0, -16}, 90, {a::kForward, a::kRun}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watch watch(c.heading, c.player);
        watch.player().set_look(c.player_yaw_degrees * kDegrees, 0);
        EXPECT_EQ(watch.notices_within(1.0, c.held), c.noticed);
    }
}

// A shot or a blast behind a guard, out of its sight, is heard as far as
// each carries.
TEST(EnemySenses, AGuardHearsAShotOrABlastWithinItsReach) {
    namespace s = combat::senses;
    struct Case {
        const char* what;
        double shot_from;   // the player's distance behind the guard, firing into the sky
        double blast_at;    // where a grenade goes off behind it; 0 for none
        bool noticed;
    };
    const Case cases[] = {
        {"a shot within its reach", s::kPlayerShotHeard - 3, 0, true},
        {"a shot beyond it", s::kPlayerShotHeard + 3, 0, false},
        {"a blast within its reach", s::kPlayerShotHeard + 3, s::kBlastHeard - 3, true},
        {"a blast beyond it", s::kPlayerShotHeard + 3, s::kBlastHeard + 3, false},
    };
    const double fuse = combat::ThrownGrenade::kFuseSeconds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watch watch(0, {0, 0, -c.shot_from});
        watch.player().set_look(std::numbers::pi, 1.2);  // away from the guard, up
        if (c.blast_at > 0) watch.drop_grenade({0, 0, -c.blast_at});
        else watch.player().pull_trigger(1);
        EXPECT_EQ(watch.notices_within(fuse + 1), c.noticed);
    }
}

// Face to face, a guard reacts and fires where it stands, at once.
TEST(EnemySenses, AGuardFaceToFaceWithThePlayerFightsAtOnce) {
    Watch watch(0, {0, 0, 2.5});
    watch.run(1.5);
    EXPECT_EQ(watch.guard().state(), combat::Enemy::State::Fighting);
    watch.run(0.5);
    EXPECT_GT(watch.guard().shots_fired(), 0u);
    EXPECT_LT(combat::flat_distance(watch.guard().feet(), watch.guard().post()), 0.01) << "it did not walk away";
}

// An alerted guard calls out: a mate within the call's reach that saw
// nothing joins it, one beyond does not.
TEST(EnemySenses, AnAlertSpreadsToThePackWithinTheCall) {
    engine::World world;
    world.add_service(std::make_shared<combat::CombatKit>(combat::CombatStart::AtOnce));
    world.register_scene("Post", [](engine::World& w) {
        combat::build_player(w).position = {0, 0, 20};
        combat::build_enemy(w, "Seer");  // faces the player
        const double near = combat::senses::kAlertCallHeard - 2, far = combat::senses::kAlertCallHeard + 3;
        for (engine::GameObject* mate : {&combat::build_enemy(w, "Near"), &combat::build_enemy(w, "Far")}) {
            mate->position = {mate->name() == "Near" ? near : -far, 0, -3};
            mate->rotation = combat::yaw_rotation(std::numbers::pi);  // looking away
        }
    });
    world.load_scene_now("Post");
    // Long enough for every guard to look once, too short for a shot.
    const double seconds = combat::senses::kLookInterval + 0.1;
    static_assert(combat::senses::kLookInterval + 0.1 < combat::senses::kReactionLow);
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) world.step(kFrame);
    const auto state = [&](const char* name) { return world.find(name)->get_component<combat::Enemy>()->state(); };
    EXPECT_NE(state("Seer"), combat::Enemy::State::Guard);
    EXPECT_NE(state("Near"), combat::Enemy::State::Guard);
    EXPECT_EQ(state("Far"), combat::Enemy::State::Guard);
}

}  // namespace
