/*
 * Checks what surroundings_of reports about the world around the player: which contacts it lists,
 * in what order, and in which direction they lie. The fixture lays out a level with guards, a
 * hidden objective and pick-ups, and the tests then move, hurt, show or hide these and ask again.
 * The list runs enemies, objective, pick-ups. Directions come from the facing held in the
 * surroundings, so they must be taken again after the player turns.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/combat/surroundings.h"
#include "tests/combat/kit_arena.h"
#include "tests/combat/test_map.h"

namespace combat_test {
namespace {

using combat::Contact;
using combat::EnemiesListed;
using engine::Vec3;

// The player at the origin looking north; a pack of two guards to the
// north, the objective hidden until the test shows it, and two pick-ups.
class SurroundingsArena : public KitArena {
protected:
    void SetUp() override {
        KitArena::SetUp();
        extras = [](engine::World& w) {
            // 60 is half the side, so the ground reaches from -60 to 60 and holds the objective at
            // z 50.
            combat::LevelMap map = open_square(60);
            map.objective = combat::MapObjective{"Tank", "tank", {0, 0, 50}, 3};
            engine::GameObject& root = level_root(w, map);
            engine::GameObject& pack = w.create_object("EnemiesPack0", &root);
            combat::build_enemy(w, "Near", &pack).position = {0, 0, 30};
            combat::build_enemy(w, "Far", &pack).position = {-20, 0, 40};
            engine::GameObject& group = w.create_object("EnemiesTank", &root);
            engine::GameObject& tank = w.create_object("Tank", &group);
            tank.position = {0, 0, 50};
            // Hidden, so the first listings must leave the tank out even when enemies are always
            // listed.
            tank.hide();
            w.create_object("HealthPickup", &root).position = {5, 0, 0};
            w.create_object("GrenadePickup", &root).position = {-5, 0, -5};
        };
        start_quietly();
    }

    // Keeps the order of the contacts, so comparing the names checks the order as well as who is
    // listed.
    std::vector<std::string> listed(EnemiesListed enemies) {
        std::vector<std::string> names;
        for (const Contact& c : combat::surroundings_of(world, enemies).contacts) names.push_back(c.object->name());
        return names;
    }
};

TEST_F(SurroundingsArena, EnemiesShowOnceOneIsNearOrAlertedThenTheShownObjectiveAndThePickups) {
    const std::vector<std::string> pickups{"HealthPickup", "GrenadePickup"};
    const std::vector<std::string> all{"Near", "Far", "HealthPickup", "GrenadePickup"};
    EXPECT_EQ(listed(EnemiesListed::Always), all);
    EXPECT_EQ(listed(EnemiesListed::OnceSensed), pickups);  // guards 30 and 45 m off

    // One metre inside the sensing distance. Far is still about 45 m away and is listed because it
    // shares the pack.
    world.find("Near")->position = {0, 0, combat::kEnemiesSensedWithin - 1};
    EXPECT_EQ(listed(EnemiesListed::OnceSensed), all);  // one near shows the whole pack
    // Back out of range, so that the next full listing can come from the alert alone.
    world.find("Near")->position = {0, 0, 30};

    kit.play(world);
    // 10 damage hurts the guard without killing it; a dead one would drop off the list.
    enemy("Far").damage(10);  // a guard shot in a live fight is alerted
    ASSERT_NE(enemy("Far").state(), combat::Enemy::State::Guard);
    EXPECT_EQ(listed(EnemiesListed::OnceSensed), all);

    // Kills Far: a dead guard is left out even when enemies are always listed.
    enemy("Far").damage(1000);
    // Reached through its parent, which is not hidden as the tank itself is.
    world.find("EnemiesTank")->child(0)->show();
    world.find("GrenadePickup")->hide();
    EXPECT_EQ(listed(EnemiesListed::Always), (std::vector<std::string>{"Near", "Tank", "HealthPickup"}));
}

TEST_F(SurroundingsArena, DirectionsAreTakenFromThePlayersFacing) {
    struct Case {
        double yaw;
        Vec3 at;
        const char* word;
    };
    const double quarter = std::numbers::pi / 2;
    // Yaw 0 looks north along z and a growing yaw turns right, so at a quarter turn east is ahead
    // and north is left. At yaw 0 the point (-10, 15) lies about 34 degrees to the left, which is
    // ahead-left, and (9, -10) about 138 degrees to the right, which is behind-right. Yaw 3 is in
    // radians, about 172 degrees, so north is behind.
    const Case cases[] = {
        {0, {0, 0, 10}, "ahead"},        {0, {10, 0, 0}, "right"},
        {0, {-10, 0, 15}, "ahead-left"}, {0, {0, 0, -10}, "behind"},
        {0, {-10, 0, -10}, "behind-left"}, {0, {9, 0, -10}, "behind-right"},
        {quarter, {10, 0, 0}, "ahead"},  {quarter, {0, 0, 10}, "left"},
        {-quarter, {0, 0, 10}, "right"}, {3, {0, 0, 10}, "behind"},
    };
    for (const Case& c : cases) {
        player().set_look(c.yaw, 0);
        // Taken after set_look, since bearing_to is given no player and knows the facing just from
        // these surroundings.
        const combat::Surroundings s = combat::surroundings_of(world, EnemiesListed::Always);
        ASSERT_TRUE(s.present);
        EXPECT_EQ(combat::direction_word(combat::bearing_to(s, c.at)), c.word)
            << "yaw " << c.yaw << " at " << c.at.x << "," << c.at.z;
    }
}

// Uses the plain KitArena, which gets no level root here, so `present` must be false rather than
// an empty list standing for a level.
TEST_F(KitArena, NothingIsAroundOutsideALevel) {
    start_quietly();
    EXPECT_FALSE(combat::surroundings_of(world, EnemiesListed::Always).present);
}

}  // namespace
}  // namespace combat_test
