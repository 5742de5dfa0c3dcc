/*
 * Checks what reaches the game's objects when a driver command or a change to the player is
 * followed by a world step. The trigger tests place tagged objects around the player, ask the
 * driver to enter the nearest volume of a tag, and read the entries logged by a behaviour on the
 * player. The display test changes hit points, weapon slot and ammo, steps some frames, and
 * compares the whole sequence of recorded texts, so a missing or extra refresh fails too.
 */
#include <gtest/gtest.h>

#include "driver/vocab/kit_shortcuts.h"
#include "tests/combat/kit_arena.h"

namespace combat_test {
namespace {

// Hears every trigger entry of the object it sits on.
class EntryLog : public engine::Behaviour {
public:
    std::vector<std::string> entries;  // "name/tag"
    void on_trigger_enter(engine::GameObject& other) override {
        entries.push_back(other.name() + "/" + other.tag());
    }
};

class VolumeArena : public KitArena {
protected:
    void SetUp() override {
        KitArena::SetUp();
        // Set before start_quietly, so that the volumes are in place when the tests begin.
        extras = [](engine::World& w) {
            auto volume = [&w](std::string name, std::string tag, double z) -> engine::GameObject& {
                engine::GameObject& o = w.create_object(std::move(name));
                o.set_tag(std::move(tag));
                o.position = {0, 0, z};
                o.add_component<engine::TriggerVolume>();
                return o;
            };
            // The nearest kit, at 1, is hidden and the first one created is the farthest, so only
            // a search for the nearest active volume picks NearKit at 8.
            volume("FarKit", "healthing", 30);
            volume("HiddenKit", "healthing", 1).hide();
            volume("NearKit", "healthing", 8);
            volume("Tank", "tank", 50);
            // Tagged, but not a trigger volume.
            w.create_object("Decoy").set_tag("grenading");
        };
        start_quietly();
        log = &world.find("Player")->add_component<EntryLog>();
    }
    EntryLog* log = nullptr;
};

TEST_F(VolumeArena, EnterDeliversTheNearestActiveVolumeAtTheNextPhysicsStep) {
    ASSERT_TRUE(commando::driver::enter_nearest_trigger(world, "healthing"));
    // The command only arranges the entry. It is delivered during the next fixed step, so callers
    // must step the world before looking for its effect.
    EXPECT_TRUE(log->entries.empty());
    world.step(engine::World::kFixedStep);
    EXPECT_EQ(log->entries, std::vector<std::string>{"NearKit/healthing"});
    ASSERT_TRUE(commando::driver::enter_nearest_trigger(world, "tank"));
    world.step(engine::World::kFixedStep);
    EXPECT_EQ(log->entries.back(), "Tank/tank");
}

TEST_F(VolumeArena, EnterFailsWithoutSuchAVolumeOrAPlayer) {
    // The tag exists, but only on Decoy, which has no TriggerVolume. The next tag is on no object
    // at all.
    EXPECT_FALSE(commando::driver::enter_nearest_trigger(world, "grenading"));
    EXPECT_FALSE(commando::driver::enter_nearest_trigger(world, "nothing"));
    // NearKit is still there, so the failure that follows comes from the hidden player alone.
    world.find("Player")->hide();
    EXPECT_FALSE(commando::driver::enter_nearest_trigger(world, "healthing"));
    EXPECT_EQ(kit.player(world), nullptr);
    // Every command is a no-op without a player.
    kit.damage_player(world, 50);
    kit.kill_player(world);
    kit.aim_use(world);
    kit.restart(world);
    EXPECT_FALSE(kit.throw_grenade(world));
    world.step(engine::World::kFixedStep);
    EXPECT_TRUE(log->entries.empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(KitArena, DisplaysRefreshWhenTheirValueChanges) {
    load();
    frames(3);
    // Three frames leave a single text: a display writes when its value changes, not every frame.
    EXPECT_EQ(health_texts, std::vector<std::string>{"100"});
    EXPECT_EQ(ammo_texts, std::vector<std::string>{"30 / 120"});  // gun 1: magazine / spares

    // 100 - 30.5 leaves 69.5, shown as "69" with the fraction dropped.
    player().damage(30.5);
    frames(2);
    player().damage(80);  // 69.5 -> -10.5: below zero
    frames(1);
    // Hit points fall from -10.5 to -15.5, so the display writes again although the text stays
    // "Health : 0". That is why the list below holds it twice.
    player().damage(5);
    frames(1);
    EXPECT_EQ(health_texts, (std::vector<std::string>{"100", "69", "Health : 0", "Health : 0"}));
    EXPECT_EQ(world.find("HealthDisplay")->get_component<engine::Text>()->text, "Health : 0");

    player().select_weapon_slot(combat::FirstPersonPlayer::kDefaultWeaponSlot);
    frames(1);
    player().select_weapon_slot(combat::FirstPersonPlayer::gun_slot(2));
    frames(1);
    player().select_weapon_slot(combat::FirstPersonPlayer::kGrenadeSlot);
    // Set before the next frame runs, so the grenade slot's first text is already "3". The throw
    // then gives "2".
    grenades().set_ammo(3);
    frames(1);
    ASSERT_TRUE(kit.throw_grenade(world));
    frames(2);
    EXPECT_EQ(ammo_texts, (std::vector<std::string>{"30 / 120", "12", "30 / 150", "3", "2"}));
}

}  // namespace
}  // namespace combat_test
