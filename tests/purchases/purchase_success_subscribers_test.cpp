/*
 * Checks the list of purchase-success handlers on its own, without an engine world. Each target
 * writes its label and method to a vector held by the test, so one comparison shows who was called
 * and in what order.
 */
#include "purchases/purchase_success_subscribers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using commando::onPurchaseSucessFull;
using commando::PurchaseSuccessSubscribers;

struct Target : engine::Object {
    // Keeps a pointer to the caller's vector, so the vector must outlive the target.
    Target(std::vector<std::string>& log, std::string label) : calls(&log), name(std::move(label)) {}
    std::vector<std::string>* calls;
    std::string name;
    void first() { calls->push_back(name + ".first"); }
    void second() { calls->push_back(name + ".second"); }
};

TEST(PurchaseSuccessSubscribers, RaisesInSubscriptionOrderAndRemovesByTargetAndMethod) {
    std::vector<std::string> calls;
    Target a(calls, "a"), b(calls, "b");
    PurchaseSuccessSubscribers list;
    // b goes in before a, so subscription order can be told from the order of declaration.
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
    Target kept(calls, "kept");
    {
        // Subscribed first and destroyed before the raise, so the list has to pass over a dead
        // entry at its head and still reach kept.
        Target gone(calls, "gone");
        list.add({gone, &Target::first});
        list.add({kept, &Target::first});
    }
    list.raise();
    EXPECT_EQ(calls, std::vector<std::string>{"kept.first"});
    EXPECT_EQ(list.live_count(), 1u);
}

TEST(PurchaseSuccessSubscribers, SubscribingTwiceNeedsTwoRemovals) {
    std::vector<std::string> calls;
    Target a(calls, "a");
    PurchaseSuccessSubscribers list;
    list.add({a, &Target::first});
    list.add({a, &Target::first});
    // Takes away one of two equal entries; the raise then makes one call, not two or none.
    EXPECT_TRUE(list.remove({a, &Target::first}));
    list.raise();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(list.remove({a, &Target::first}));
    EXPECT_EQ(list.live_count(), 0u);
}

}  // namespace
