#include "purchases/purchase_success_subscribers.h"

#include <algorithm>
#include <utility>

namespace commando {

PurchaseSuccessSubscribers::~PurchaseSuccessSubscribers() {
    delete current_.load();
    for (List* l = retired_.load(); l;) delete std::exchange(l, l->next_retired);
}

std::vector<onPurchaseSucessFull> PurchaseSuccessSubscribers::live_of(const List* list) {
    std::vector<onPurchaseSucessFull> out;
    if (!list) return out;
    out.reserve(list->handlers.size());
    for (const auto& h : list->handlers)
        if (h.alive()) out.push_back(h);
    return out;
}

template <class Edit>
bool PurchaseSuccessSubscribers::replace(Edit edit) {
    List* old = nullptr;
    {
        // Counted as a reader while copying, so the list we copy from stays.
        ReadGuard guard(*this);
        old = current_.load();
        for (;;) {
            auto* next = new List{live_of(old), nullptr};
            const std::size_t before = old ? old->handlers.size() : 0;
            if (!edit(next->handlers) && next->handlers.size() == before) {
                delete next;  // nothing changes: no new list
                return false;
            }
            if (current_.compare_exchange_weak(old, next)) break;
            delete next;  // someone else changed it first: start over from theirs
        }
    }
    if (old) retire(old);
    reclaim();
    return true;
}

void PurchaseSuccessSubscribers::add(const onPurchaseSucessFull& handler) {
    replace([&](std::vector<onPurchaseSucessFull>& handlers) {
        handlers.push_back(handler);
        return true;
    });
}

bool PurchaseSuccessSubscribers::remove(const onPurchaseSucessFull& handler) {
    bool found = false;
    replace([&](std::vector<onPurchaseSucessFull>& handlers) {
        auto it = std::find_if(handlers.rbegin(), handlers.rend(),
                               [&](const onPurchaseSucessFull& h) { return h.same_handler(handler); });
        found = it != handlers.rend();
        if (found) handlers.erase(std::next(it).base());
        return found;
    });
    return found;
}

void PurchaseSuccessSubscribers::raise() const {
    ReadGuard guard(*this);
    const List* list = current_.load();
    if (!list) return;
    for (const auto& h : list->handlers) h();
}

std::size_t PurchaseSuccessSubscribers::live_count() const {
    ReadGuard guard(*this);
    const List* list = current_.load();
    if (!list) return 0;
    return static_cast<std::size_t>(
        std::count_if(list->handlers.begin(), list->handlers.end(), [](const auto& h) { return h.alive(); }));
}

void PurchaseSuccessSubscribers::retire(List* list) {
    list->next_retired = retired_.load();
    while (!retired_.compare_exchange_weak(list->next_retired, list)) {
    }
}

void PurchaseSuccessSubscribers::reclaim() {
    List* batch = retired_.exchange(nullptr);
    if (!batch) return;
    // Every list in the batch was replaced before it was retired, so a
    // reader that could still hold one started before that and is counted.
    if (readers_.load() == 0) {
        while (batch) delete std::exchange(batch, batch->next_retired);
        return;
    }
    // Readers are about: hand the batch back for a later writer.
    List* tail = batch;
    while (tail->next_retired) tail = tail->next_retired;
    tail->next_retired = retired_.load();
    while (!retired_.compare_exchange_weak(tail->next_retired, batch)) {
    }
}

}  // namespace commando
