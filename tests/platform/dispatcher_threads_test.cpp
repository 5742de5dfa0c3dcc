#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/engine/world.h"

namespace {

using engine::World;

constexpr double kFrame = 1.0 / 60;

// Producers post while the main thread keeps stepping frames: every item runs
// exactly once, on the main thread, never in the frame it was posted before
// that frame's drain, and in the order each producer posted it.
TEST(DispatcherThreads, WorkFromOtherThreadsRunsOnTheMainThreadInOrderReceived) {
    World world;
    constexpr int kProducers = 4;
    constexpr int kItems = 2000;
    const auto main_id = std::this_thread::get_id();
    std::vector<std::pair<int, int>> ran;  // (producer, item), main thread only
    std::atomic<bool> off_main{false};
    std::atomic<int> posted{0};

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kItems; ++i) {
                world.dispatcher().post([&, p, i] {
                    if (std::this_thread::get_id() != main_id) off_main = true;
                    ran.emplace_back(p, i);
                });
                ++posted;
            }
        });
    while (posted < kProducers * kItems) world.step(kFrame);
    for (auto& t : producers) t.join();
    world.step(kFrame);

    EXPECT_FALSE(off_main);
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kProducers * kItems));
    std::vector<int> next(kProducers, 0);
    for (auto [p, i] : ran) {
        ASSERT_EQ(i, next[p]) << "producer " << p << " out of order";
        ++next[p];
    }
}

TEST(DispatcherThreads, WorkPostedBeforeAFrameRunsInItAndWorkPostedByWorkWaitsForTheNext) {
    World world;
    std::vector<std::string> ran;
    std::thread sdk([&] {
        world.dispatcher().post([&] {
            ran.push_back("first");
            world.dispatcher().post([&] { ran.push_back("posted by work"); });
        });
        world.dispatcher().post([&] { ran.push_back("second"); });
    });
    sdk.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs off the frame loop";
    EXPECT_FALSE(world.dispatcher().empty());
    world.step(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    world.step(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by work"}));
    EXPECT_TRUE(world.dispatcher().empty());
}

}  // namespace
