/*
 * Checks how ad events cross from the SDK thread to the test thread: who raises them, in what
 * order, and when delivery stops. The first test triggers the load through the control face. The
 * others build the service in automatic mode, where stepping the world past a delay raises the
 * event. Since handlers there run beside the test, results are atomics, and a wait (detach or the
 * end of the world) comes before the final counts are read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"

namespace {

constexpr const char* kGoodId = "ca-app-pub-1234567890123456/1234567890";

TEST(AdSdkThreads, EventsComeOnTheSdkThreadInAttachOrder) {
    engine::World world;
    auto& sdk = world.add_service(std::make_shared<services::AdSdk>(world));
    auto ad = sdk.create_interstitial(kGoodId, "Mgr");
    std::vector<int> order;  // written on the SDK thread, read after the control call returned
    std::thread::id raised_on;
    // Both handlers use &order as their subscriber key, so the expected {1, 2} also shows that a
    // second attach under one key adds to the first and does not replace it.
    ad->on_ad_loaded.attach(&order, [&](auto&, auto&) {
        raised_on = std::this_thread::get_id();
        order.push_back(1);
    });
    ad->on_ad_loaded.attach(&order, [&](auto&, auto&) { order.push_back(2); });
    ad->load_ad({});
    ASSERT_FALSE(sdk.control().interstitial_loaded());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_NE(raised_on, std::this_thread::get_id());
    // A default id belongs to no thread. Without this check, a handler that never ran would still
    // pass the comparison above.
    EXPECT_NE(raised_on, std::thread::id{});
}

TEST(AdSdkThreads, DetachWaitsForAHandlerInFlightAndEndsDelivery) {
    engine::World world;
    auto& sdk = world.add_service(std::make_shared<services::AdSdk>(world, /*auto_mode=*/true));
    auto ad = sdk.create_rewarded_ad(kGoodId, "Owner");
    std::atomic<bool> entered{false}, finished{false};
    std::atomic<int> calls{0};
    int subscriber = 0;
    ad->on_ad_loaded.attach(&subscriber, [&](auto&, auto&) {
        ++calls;
        entered = true;
        // Holds the handler open so that detach arrives while it is running. With an instant
        // handler, a detach that did not wait could pass too.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    ad->load_ad({});
    world.step(1.5);  // automatic mode: raised without waiting
    while (!entered) std::this_thread::yield();
    sdk.detach(&subscriber);
    EXPECT_TRUE(finished) << "detach returned while the handler was still running";
    EXPECT_EQ(ad->on_ad_loaded.handler_count(), 0u);
    EXPECT_EQ(calls.load(), 1);
}

TEST(AdSdkThreads, TheThreadEndsWithTheWorldAfterDeliveringWhatIsQueued) {
    std::atomic<int> delivered{0};
    // Declared outside the block so that the ad outlives both the world and the SDK that made it.
    std::shared_ptr<services::RewardedAd> survivor;
    {
        engine::World world;
        auto& sdk = world.add_service(std::make_shared<services::AdSdk>(world, /*auto_mode=*/true));
        survivor = sdk.create_rewarded_ad(kGoodId, "Owner");
        survivor->on_ad_loaded.attach(&delivered, [&](auto&, auto&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++delivered;
        });
        survivor->load_ad({});
        world.step(1.5);
    }
    EXPECT_EQ(delivered.load(), 1);
    // The SDK is gone: the ad that outlived it neither loads nor raises anything.
    survivor->load_ad({});
    survivor->show();
    EXPECT_EQ(survivor->on_ad_loaded.handler_count(), 1u);
}

TEST(AdSdkThreads, AutomaticModeLoadsAndFinishesByItself) {
    engine::World world;
    auto& sdk = world.add_service(std::make_shared<services::AdSdk>(world, /*auto_mode=*/true));
    auto ad = sdk.create_rewarded_ad(kGoodId, "Owner");
    std::atomic<int> earned{0}, closed{0};
    // Both events are attached under the world's address, so the single detach at the end covers
    // both.
    ad->on_user_earned_reward.attach(&world, [&](auto&, const services::Reward& r) {
        EXPECT_EQ(r.type, services::RewardedAd::kAutoReward.type);
        ++earned;
    });
    ad->on_ad_closed.attach(&world, [&](auto&, auto&) { ++closed; });
    ad->load_ad({});
    world.step(0.5);
    EXPECT_FALSE(ad->is_loaded());
    // 0.5 + 0.6 = 1.1 s in all, which puts the automatic load between 0.5 and 1.1 s. The showing
    // below is bracketed the same way, between 2.9 and 3.1 s.
    world.step(0.6);
    EXPECT_TRUE(ad->is_loaded());
    ad->show();
    world.step(2.9);
    EXPECT_TRUE(ad->on_screen());
    world.step(0.2);
    EXPECT_FALSE(ad->on_screen());
    sdk.detach(&world);  // waits for whatever is still being delivered
    EXPECT_EQ(earned.load(), 1);
    EXPECT_EQ(closed.load(), 1);
}

}  // namespace
