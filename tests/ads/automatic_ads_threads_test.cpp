#include <gtest/gtest.h>

#include "ads/AdmobRewardedVideo.h"
#include "menu/Main_Menu.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "progress/keys.h"
#include "scenes/launch.h"

namespace {

namespace keys = commando::keys;
using services::AdLoadState;

constexpr double kFrame = 1.0 / 60;

void run_for(engine::World& world, double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) world.step(kFrame);
}

// The game as the player runs it in automatic mode, with the frame loop
// going as fast as it can (as a script does): each "500 Coins" offer shows
// the loaded ad, which earns and closes by itself, pays exactly its 500 and
// leaves the next ad loaded for the next offer. Many launches, since what
// the game saw of the SDK's events used to hang on thread scheduling.
TEST(AutomaticAdsThreads, EveryOfferPaysExactlyOnceAndTheNextAdLoads) {
    constexpr int kLaunches = 40;
    constexpr int kOffers = 3;
    const double ad_cycle = services::AdSdk::kAutoShowSeconds + services::AdSdk::kAutoLoadSeconds + 0.5;
    for (int run = 0; run < kLaunches; ++run) {
        SCOPED_TRACE("launch " + std::to_string(run));
        commando::Device device;
        commando::LaunchOptions options;
        options.ads_auto = true;
        auto world = commando::launch(device, options);
        auto& ads = world->service<services::AdSdk>()->control();
        run_for(*world, services::AdSdk::kAutoLoadSeconds + 0.5);
        for (int offer = 1; offer <= kOffers; ++offer) {
            ASSERT_EQ(ads.rewarded_state("AdmobRewardedVideo"), AdLoadState::Loaded) << "offer " << offer;
            commando::Main_Menu::instance->Rewarded_500Coins();
            run_for(*world, ad_cycle);
            ASSERT_EQ(world->store().get_int(keys::coins, 0), 500 * offer) << "offer " << offer;
            EXPECT_EQ(world->store().get_string(keys::AdString), "");
        }
        EXPECT_EQ(ads.rewarded_shown("AdmobRewardedVideo"), kOffers);
    }
}

}  // namespace
