#pragma once

#include "platform/services/purchasing_catalogue.h"
#include "platform/services/purchasing_reasons.h"

namespace services {

class StoreController;
class ExtensionProvider;

// What a successful (or restored, or redelivered) purchase hands the game.
struct PurchaseEvent {
    Product& purchased_product;
};

// The game's answer to a purchase: finished with, or to be confirmed later
// (the store keeps it and delivers it again until it is confirmed).
enum class ProcessingResult { Complete, Pending };

// The game side of the purchasing service. The service calls it on the main
// thread, during a frame.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController& controller, ExtensionProvider& extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual ProcessingResult ProcessPurchase(const PurchaseEvent& event) = 0;
    virtual void OnPurchaseFailed(Product& product, PurchaseFailureReason reason) = 0;
};

}  // namespace services
