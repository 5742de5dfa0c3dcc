#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/combat/thrown_grenade.h"
#include "tests/combat/kit_arena.h"

namespace combat_test {
namespace {

using Calls = std::vector<std::string>;

// The player looks along +z from the origin; one enemy where a grenade lands,
// one well away from it.
class GrenadeArena : public KitArena {
protected:
    void SetUp() override {
        KitArena::SetUp();
        extras = [](engine::World& w) {
            combat::build_enemy(w, "Near").position = {1, 0, 12};
            combat::build_enemy(w, "Far").position = {0, 0, 40};
        };
        start_quietly();
    }
};

TEST_F(GrenadeArena, ThrowSpendsOneRoundAndTheGrenadeReportsOnItsFirstFrame) {
    grenades().set_ammo(2);
    ASSERT_TRUE(kit.throw_grenade(world));
    EXPECT_EQ(grenades().ammo(), 1);
    ASSERT_NE(world.find("Grenade"), nullptr);
    EXPECT_TRUE(calls.empty());  // not before the grenade's first frame
    frames(1);
    EXPECT_EQ(calls, Calls{"grenade_thrown"});
    frames(60);
    EXPECT_EQ(calls, Calls{"grenade_thrown"});  // once per grenade
}

TEST_F(GrenadeArena, NoThrowWithoutGrenadesInHand) {
    for (int ammo : {0, -3}) {
        grenades().set_ammo(ammo);
        EXPECT_FALSE(kit.throw_grenade(world));
        EXPECT_EQ(grenades().ammo(), ammo);
    }
    frames(1);
    EXPECT_EQ(world.find("Grenade"), nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(GrenadeArena, TheBurstHarmsOnlyWhatIsNearAndClearsTheGrenade) {
    grenades().set_ammo(1);
    ASSERT_TRUE(kit.throw_grenade(world));
    frames(1);
    calls.clear();
    // Just before the fuse ends, one enemy stands where the grenade lies.
    frames(static_cast<int>(combat::ThrownGrenade::kFuseSeconds * 60) - 10);
    const engine::Vec3 lies = world.find("Grenade")->position;
    world.find("Near")->position = {lies.x + 1, 0, lies.z};
    frames(12);
    EXPECT_EQ(calls, Calls{"enemy_killed"});
    EXPECT_TRUE(enemy("Near").corpse());
    EXPECT_FALSE(enemy("Far").dead());
    EXPECT_EQ(world.find("Grenade"), nullptr);
}

// A throw aimed at the ground comes down where the aim meets it, and lies
// there when the fuse ends.
TEST_F(GrenadeArena, AThrowAtTheGroundLandsWhereItIsAimed) {
    world.find("Near")->position = {30, 0, 0};  // out of the way
    for (const double ahead : {3.0, 8.0, 15.0, 22.0}) {
        SCOPED_TRACE(std::to_string(ahead) + " m ahead");
        grenades().set_ammo(1);
        player().look_at({0, 0, ahead});
        ASSERT_TRUE(kit.throw_grenade(world));
        frames(static_cast<int>(combat::ThrownGrenade::kFuseSeconds * 60) - 2);
        const engine::Vec3 lies = world.find("Grenade")->position;
        EXPECT_LT(std::hypot(lies.x, lies.z - ahead), 2.0);
        frames(4);
        ASSERT_EQ(world.find("Grenade"), nullptr);
    }
}

}  // namespace
}  // namespace combat_test
