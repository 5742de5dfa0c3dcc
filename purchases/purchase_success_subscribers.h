#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "purchases/onPurchaseSucessFull.h"

namespace commando {

// The subscribers of the purchase-success notification, safe to change from
// any thread without a lock. The list itself is never changed: adding or
// removing builds a new list from the current one and installs it with a
// compare-and-swap, retried until no other change came in between. Raising
// reads the list once and calls every subscriber in it, in subscription
// order.
//
// A replaced list is freed only once no reader is left: every reader (raise,
// and each writer while it copies) is counted for as long as it looks at a
// list, and retired lists wait in a lock-free stack until a writer sees the
// count at zero. Subscribers whose target is gone are skipped when raising
// and dropped at the next change.
class PurchaseSuccessSubscribers {
public:
    PurchaseSuccessSubscribers() = default;
    PurchaseSuccessSubscribers(const PurchaseSuccessSubscribers&) = delete;
    PurchaseSuccessSubscribers& operator=(const PurchaseSuccessSubscribers&) = delete;
    ~PurchaseSuccessSubscribers();

    void add(const onPurchaseSucessFull& handler);
    // Removes the latest subscription of the same handler (target and
    // method); false when there is none.
    bool remove(const onPurchaseSucessFull& handler);
    // Calls every live subscriber once, in subscription order.
    void raise() const;
    // Subscribers whose target still lives.
    std::size_t live_count() const;

private:
    struct List {
        std::vector<onPurchaseSucessFull> handlers;
        List* next_retired = nullptr;
    };

    class ReadGuard {
    public:
        explicit ReadGuard(const PurchaseSuccessSubscribers& s) : s_(s) { s_.readers_.fetch_add(1); }
        ~ReadGuard() { s_.readers_.fetch_sub(1); }
        ReadGuard(const ReadGuard&) = delete;
        ReadGuard& operator=(const ReadGuard&) = delete;

    private:
        const PurchaseSuccessSubscribers& s_;
    };

    // Installs edit(current handlers) as the new list; edit returns false
    // for "nothing to change".
    template <class Edit>
    bool replace(Edit edit);
    void retire(List* list);
    void reclaim();
    static std::vector<onPurchaseSucessFull> live_of(const List* list);

    std::atomic<List*> current_{nullptr};
    mutable std::atomic<int> readers_{0};
    std::atomic<List*> retired_{nullptr};
};

}  // namespace commando
