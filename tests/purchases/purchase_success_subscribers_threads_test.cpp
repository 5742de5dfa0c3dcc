/*
 * Stresses the handler list with four threads that add and remove their own targets while the main
 * thread raises. The totals are checked after the join, when nothing else changes the list.
 */
#include "purchases/purchase_success_subscribers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using commando::onPurchaseSucessFull;
using commando::PurchaseSuccessSubscribers;

struct Counting : engine::Object {
    std::atomic<int> calls{0};
    void hit() { calls.fetch_add(1, std::memory_order_relaxed); }
    // Adds 1000 where hit adds 1, so a total tells the two apart: 2003 is two calls of this and
    // three of hit.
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
    // All targets exist before the first thread starts, so the vector does not change while the
    // threads index it.
    for (int t = 0; t < kThreads; ++t) targets.push_back(std::make_unique<Counting>());
    std::atomic<bool> go{false};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing its own; the rest is shared by
        // reference and outlives the join.
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            Counting& mine = *targets[t];
            for (int i = 0; i < kRounds; ++i) {
                list.add({mine, &Counting::hit});
                list.add({mine, &Counting::other});
                // No other thread touches this target, so the entry just added must be found;
                // false would mean that another thread's change had overwritten it.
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
    // Subscribed before the first raise and never removed, so it is hit exactly once by each
    // raise.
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
