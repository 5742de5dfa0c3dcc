#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>

namespace services {

// What the store's servers know about this player's purchases. It is kept
// outside the game's preferences and outlives a launch (the device holds
// it), so a purchase that was paid for but never completed by the game is
// still there after a crash.
struct PurchaseRecord {
    struct Transaction {
        std::string product_id;
        std::string transaction_id;
    };
    // Paid for and not yet completed by the game, oldest first. The store
    // delivers each again at every initialisation until it is completed.
    // Completions take the oldest first: a deque drops its front at no cost.
    std::deque<Transaction> unfinished;
    // Non-consumables paid for (completed or not); they cannot be bought
    // again and are what a restore brings back.
    std::set<std::string, std::less<>> owned;
    std::uint64_t transactions_made = 0;
};

}  // namespace services
