/*
 * Plays the real game through the gameplay fixture and checks that a running level supplies a map,
 * pickups, enemies and a drawable frame, while the menu supplies no map.
 */
#include <gtest/gtest.h>

#include "platform/client/world_frame.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace {

using WorldInGame = commando::testing::GameplayTest;

TEST_F(WorldInGame, ALevelInPlayHasAWorldWithItsPickupsAndEnemiesAndTheMenuHasNone) {
    EXPECT_FALSE(client::active_map(world()));
    play_level(1);
    const auto map = client::active_map(world());
    ASSERT_TRUE(map);
    const client::WorldState state = client::read_world(world());
    EXPECT_EQ(state.map, map);
    EXPECT_EQ(state.pickups.size(), map->pickups.size());
    EXPECT_EQ(state.combat.enemies.size(), map->packs.front().size());  // the first pack is up
    ASSERT_TRUE(state.combat.player.present);

    client::WorldFrame frame;
    client::describe_world(*state.map, state.combat, state.pickups, state.seconds, 1280, 720, frame);
    EXPECT_FALSE(frame.dynamic.empty());
    EXPECT_EQ(frame.look.sky_top, client::look_for_environment(map->environment).sky_top);

    // Changing the scene must withdraw the map as well, or the level would still be found behind
    // the menu.
    world().load_scene_now("Main_Menu");
    EXPECT_FALSE(client::active_map(world()));
}

}  // namespace
