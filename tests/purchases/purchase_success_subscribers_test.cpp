#include "purchases/purchase_success_subscribers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using commando::onPurchaseSucessFull;
using commando::PurchaseSuccessSubscribers;

struct Target : engine::Object {
    std::vector<std::string>* calls = nullptr;
    std::string name;
    void first() { calls->push_back(name + ".first"); }
    void second() { calls->push_back(name + ".second"); }
};

TEST(PurchaseSuccessSubscribers, RaisesInSubscriptionOrderAndRemovesByTargetAndMethod) {
    std::vector<std::string> calls;
    Target a, b;
    a.calls = b.calls = &calls;
    a.name = "a";
    b.name = "b";
    PurchaseSuccessSubscribers list;
    list.add({b, &Target::first});
    list.add({a, &Target::first});
    list.add({a, &Target::second});
    list.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.first", "a.first", "a.second"}));

    // Fresh handler objects name the same subscription.
    EXPECT_TRUE(list.remove({a, &Target::first}));
    EXPECT_FALSE(list.remove({a, &Target::first})) << "only one was subscribed";
    EXPECT_FALSE(list.remove({b, &Target::second})) << "same target, other method";
    calls.clear();
    list.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.first", "a.second"}));
    EXPECT_EQ(list.live_count(), 2u);
}

TEST(PurchaseSuccessSubscribers, TargetThatIsGoneIsNeitherCalledNorCounted) {
    std::vector<std::string> calls;
    PurchaseSuccessSubscribers list;
    Target kept;
    kept.calls = &calls;
    kept.name = "kept";
    {
        Target gone;
        gone.calls = &calls;
        gone.name = "gone";
        list.add({gone, &Target::first});
        list.add({kept, &Target::first});
    }
    list.raise();
    EXPECT_EQ(calls, std::vector<std::string>{"kept.first"});
    EXPECT_EQ(list.live_count(), 1u);
}

TEST(PurchaseSuccessSubscribers, SubscribingTwiceNeedsTwoRemovals) {
    std::vector<std::string> calls;
    Target a;
    a.calls = &calls;
    a.name = "a";
    PurchaseSuccessSubscribers list;
    list.add({a, &Target::first});
    list.add({a, &Target::first});
    EXPECT_TRUE(list.remove({a, &Target::first}));
    list.raise();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(list.remove({a, &Target::first}));
    EXPECT_EQ(list.live_count(), 0u);
}

struct Counting : engine::Object {
    std::atomic<int> calls{0};
    void hit() { calls.fetch_add(1, std::memory_order_relaxed); }
    void other() { calls.fetch_add(1000, std::memory_order_relaxed); }
};

// Several threads subscribe and unsubscribe at once while another raises:
// no change is lost, no list is freed under a reader.
TEST(PurchaseSuccessSubscribersThreads, ConcurrentAddRemoveAndRaise) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 3000;
    PurchaseSuccessSubscribers list;
    Counting resident;  // stays subscribed throughout
    list.add({resident, &Counting::hit});

    std::vector<std::unique_ptr<Counting>> targets;
    for (int t = 0; t < kThreads; ++t) targets.push_back(std::make_unique<Counting>());
    std::atomic<bool> go{false};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            Counting& mine = *targets[t];
            for (int i = 0; i < kRounds; ++i) {
                list.add({mine, &Counting::hit});
                list.add({mine, &Counting::other});
                EXPECT_TRUE(list.remove({mine, &Counting::hit}));
                EXPECT_TRUE(list.remove({mine, &Counting::other}));
            }
            done.fetch_add(1);
        });
    }
    int raises = 0;
    go.store(true);
    while (done.load() < kThreads) {
        list.raise();
        ++raises;
    }
    for (auto& th : threads) th.join();

    EXPECT_EQ(list.live_count(), 1u) << "every thread's subscriptions are gone, the resident one stays";
    EXPECT_EQ(resident.calls.load(), raises);
    const int before = resident.calls.load();
    list.raise();
    EXPECT_EQ(resident.calls.load(), before + 1);
    for (auto& t : targets) {
        const int seen = t->calls.load();
        list.raise();
        EXPECT_EQ(t->calls.load(), seen) << "removed subscribers are not called";
    }
}

}  // namespace
