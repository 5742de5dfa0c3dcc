#include <gtest/gtest.h>

#include <string_view>

#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "progress/scene_names.h"
#include "scenes/launch.h"

namespace {

// Runs frames until that scene is up and has had a few frames of its own.
void visit(engine::World& world, std::string_view scene) {
    world.load_scene(scene);
    for (int i = 0; i < 600 && world.active_scene() != scene; ++i) world.step(1.0 / 60);
    ASSERT_EQ(world.active_scene(), scene);
    for (int i = 0; i < 5; ++i) world.step(1.0 / 60);
}

// Every scene's ads manager makes a banner; the SDK keeps a banner view until
// it is destroyed. After any number of trips between the menu and a mission
// one banner lives, and it is shown.
TEST(BannerTrips, OneLiveBannerAfterTripsBetweenMenuAndMission) {
    commando::Device device;
    auto world = commando::launch(device, commando::LaunchOptions{});
    const services::AdSdkControl& ads = world->service<services::AdSdk>()->control();
    for (int trip = 1; trip <= 4; ++trip) {
        SCOPED_TRACE(trip);
        visit(*world, commando::scene_names::GamePlay);
        EXPECT_EQ(ads.banner_views(), 1);
        EXPECT_EQ(ads.banner_state(), services::BannerState::Shown);
        visit(*world, commando::scene_names::Main_Menu);
        EXPECT_EQ(ads.banner_views(), 1);
    }
}

}  // namespace
