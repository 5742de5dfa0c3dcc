/*
 * Carries a store purchase from the buy request to the confirmed grant, and confirms it to the
 * store only once the player's save is durable. ProcessPurchase raises the notification that pays
 * the grant, then SaveGrant hands the preferences over for writing. A purchase that nobody listens
 * for waits in ungranted_, and one whose write is not yet durable waits in unsaved_. Both lists
 * are worked off by update(), and unsaved_ also by the store's durability callbacks. Confirming
 * needs the controller that OnInitialized delivers, so the waiting lists stay untouched until
 * then.
 */
#include "purchases/InAppPurchaseManager.h"

#include <algorithm>
#include <utility>

#include "platform/engine/world.h"

namespace commando {

namespace {

constexpr std::string_view kInitializedPass = "OnInitialized: PASS";
constexpr std::string_view kInitializeFailed = "OnInitializeFailed InitializationFailureReason:";
constexpr std::string_view kBuyNotInitialized = "BuyProductID FAIL. Not initialized.";
constexpr std::string_view kBuyNotAvailable =
    "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase";
constexpr std::string_view kPurchasingAsync = "Purchasing product asychronously: '{0}'";
constexpr std::string_view kPurchaseFailed = "OnPurchaseFailed: FAIL. Product: '{0}', PurchaseFailureReason: {1}";
constexpr std::string_view kRestoreNotInitialized = "RestorePurchases FAIL. Not initialized.";
constexpr std::string_view kRestoreStarted = "RestorePurchases started ...";
constexpr std::string_view kRestoreContinuing = "RestorePurchases continuing: ";
constexpr std::string_view kRestoreNoMore = ". If no further messages, no purchases available to restore.";
constexpr std::string_view kRestoreUnsupported = "RestorePurchases FAIL. Not supported on this platform. Current = ";
constexpr std::string_view kGrantNotSaved =
    "ProcessPurchase: PENDING. Product: '{0}', its grant could not be saved: {1}";

// The pattern with {0} (and {1}) replaced.
std::string format(std::string_view pattern, std::string_view a, std::string_view b = {}) {
    // Only the first {0} and the first {1} are replaced, {0} first; a pattern without {1} leaves b
    // unused. With "Product: '{0}'" and "coins" the result is "Product: 'coins'".
    std::string out(pattern);
    if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, a);
    if (auto at = out.find("{1}"); at != std::string::npos) out.replace(at, 3, b);
    return out;
}

std::string concat(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
    return out;
}

}  // namespace

// ---- lifecycle ------------------------------------------------------------------

void InAppPurchaseManager::awake() {
    // inAppManager is shared by all instances: the first to wake claims it and outlives scene
    // loads, and a later one destroys its own game object.
    if (!inAppManager) {
        inAppManager = this;
        game_object().mark_survives_scene_loads();
    } else {
        // The scene holding the manager was loaded again: the first one stays in charge.
        world().destroy(game_object());
    }
}

void InAppPurchaseManager::start() {
    // A controller already delivered means initialisation succeeded, so the store is not asked
    // again.
    if (m_StoreController) return;
    InitializePurchasing();
}

// The emptiness checks keep a frame with nothing waiting free of store work. Grants go first, so a
// purchase granted here whose save is pending can be looked at in the same frame.
void InAppPurchaseManager::update() {
    if (!ungranted_.empty()) GrantPending();
    if (!unsaved_.empty()) CompleteSaved();
}

// ---- the notification -------------------------------------------------------------

void InAppPurchaseManager::add_PurchaseSucessFull(const onPurchaseSucessFull& handler) {
    // Adding a handler also lets purchases held in ungranted_ go ahead: the next update() with the
    // store initialised raises the notification for them.
    PurchaseSucessFull().add(handler);
}

void InAppPurchaseManager::remove_PurchaseSucessFull(const onPurchaseSucessFull& handler) {
    PurchaseSucessFull().remove(handler);
}

// ---- initialisation ------------------------------------------------------------------

bool InAppPurchaseManager::IsInitialized() { return m_StoreController && m_StoreExtensionProvider; }

void InAppPurchaseManager::InitializePurchasing() {
    // Safe to call repeatedly after success, as the reflected handler may do; after a failure both
    // pointers are still null, so a further call tries again.
    if (IsInitialized()) return;
    auto* service = world().service<services::PurchasingService>();
    if (!service) {
        // No store on this device: the same as a store that cannot be reached.
        OnInitializeFailed(services::InitializationFailureReason::PurchasingUnavailable);
        return;
    }
    services::PurchasingConfiguration configuration(service->standard_module());
    for (const InAppHandler& product : currentInApps) {
        switch (product.inAppTypes) {
            case InAppHandler::InAppTypes::Consumable:
                configuration.add_product(product.inAppID, services::ProductType::Consumable);
                break;
            case InAppHandler::InAppTypes::NonConsumable:
                configuration.add_product(product.inAppID, services::ProductType::NonConsumable);
                break;
            default:  // a value the list should not hold is not offered to the store
                break;
        }
    }
    // life() goes along with the reference to this listener; the save callbacks below watch the
    // same token to tell whether the manager still exists.
    service->initialize(*this, life(), configuration);
}

void InAppPurchaseManager::OnInitialized(services::StoreController& controller,
                                         services::ExtensionProvider& extensions) {
    world().log().info(kInitializedPass);
    // Both pointers are set together and not owned here; IsInitialized() needs both.
    m_StoreController = &controller;
    m_StoreExtensionProvider = &extensions;
}

void InAppPurchaseManager::OnInitializeFailed(services::InitializationFailureReason reason) {
    world().log().info(concat(kInitializeFailed, services::name(reason)));
}

// ---- buying ---------------------------------------------------------------------------

void InAppPurchaseManager::BuyProduct(const std::string& id) { BuyProductID(id); }

void InAppPurchaseManager::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        world().log().info(kBuyNotInitialized);
        return;
    }
    // An unknown id and a product not available for purchase end the same way, with one log line
    // and no request to the store.
    services::Product* product = m_StoreController->products().with_id(productId);
    if (!product || !product->available_to_purchase) {
        world().log().info(kBuyNotAvailable);
        return;
    }
    world().log().info(format(kPurchasingAsync, product->definition.id));
    m_StoreController->initiate_purchase(*product);
}

services::ProcessingResult InAppPurchaseManager::ProcessPurchase(const services::PurchaseEvent& event) {
    // raise() passes no arguments, so buyingID must be set before it for a handler to tell which
    // product was bought.
    buyingID = event.purchased_product.definition.id;
    if (PurchaseSucessFull().live_count() == 0) {
        // Completing it now would take the player's money for nothing.
        ungranted_.push_back(*buyingID);
        return services::ProcessingResult::Pending;
    }
    PurchaseSucessFull().raise();
    // Pending keeps the purchase open with the store until Complete() confirms it, after the
    // grant's write has become durable.
    return SaveGrant(*buyingID) ? services::ProcessingResult::Complete : services::ProcessingResult::Pending;
}

void InAppPurchaseManager::GrantPending() {
    if (PurchaseSucessFull().live_count() == 0 || !IsInitialized()) return;
    // The list is emptied before any handler runs, so a purchase queued during a raise lands in
    // the fresh list and does not disturb this loop.
    const std::vector<std::string> due = std::exchange(ungranted_, {});
    for (const std::string& id : due) {
        buyingID = id;
        PurchaseSucessFull().raise();
        // A grant not yet durable is already in unsaved_ at this point, and CompleteSaved()
        // confirms it later.
        if (SaveGrant(id)) Complete(id);
    }
    SettleCompletions();
}

bool InAppPurchaseManager::SaveGrant(const std::string& productId) {
    engine::PrefsStore& store = world().store();
    const engine::PrefsStore::Ticket ticket = store.hand_over();
    if (store.is_durable(ticket)) return true;
    // Recorded before when_durable() is called, so that a callback finds the entry however early
    // it runs.
    unsaved_.push_back({productId, ticket});
    next_save_attempt_ = world().real_time() + kSaveRetrySeconds;
    // Completed in the poll that learns the grant is durable, not a frame later.
    store.when_durable(ticket, [this, alive = std::weak_ptr<const void>(life())] {
        if (!alive.expired()) CompleteSaved();
    });
    // A failure may be known already (an inline writer's); else nothing has
    // changed for the others waiting, and looking at them all again for each
    // of thousands of grants would cost their number squared.
    if (store.has_failed(ticket)) CompleteSaved();
    return false;
}

void InAppPurchaseManager::CompleteSaved() {
    // completing_ stops a nested call, from a callback run inside this function, from changing
    // unsaved_ while the loops below walk it.
    if (!IsInitialized() || completing_) return;
    completing_ = true;
    engine::PrefsStore& store = world().store();
    bool failed = false;
    for (Unsaved& u : unsaved_) {
        if (!store.has_failed(u.ticket)) continue;
        failed = true;
        // Said once per purchase, on the log and to the player; the retries that follow are silent.
        if (!u.reported) store.report(format(kGrantNotSaved, u.product, store.flush_error()));
        u.reported = true;
    }
    // Retries are spaced by kSaveRetrySeconds, because update() comes here every frame while
    // anything waits.
    if (failed && world().real_time() >= next_save_attempt_) {
        next_save_attempt_ = world().real_time() + kSaveRetrySeconds;
        // One new write serves all the failed entries: if three purchases failed, all three take
        // this ticket and become durable together. Entries still being written keep their own.
        const engine::PrefsStore::Ticket retry = store.hand_over();
        for (Unsaved& u : unsaved_)
            if (store.has_failed(u.ticket)) u.ticket = retry;
        store.when_durable(retry, [this, alive = std::weak_ptr<const void>(life())] {
            if (!alive.expired()) CompleteSaved();
        });
    }
    std::vector<std::string> durable;
    // Durable entries leave unsaved_ before they are confirmed, so a call made during confirmation
    // cannot confirm them a second time.
    std::erase_if(unsaved_, [&](const Unsaved& u) {
        if (store.is_durable(u.ticket)) durable.push_back(u.product);
        return store.is_durable(u.ticket);
    });
    // Cleared only after the last walk over unsaved_; from here the loop uses the local list.
    completing_ = false;
    for (const std::string& id : durable) Complete(id);
    SettleCompletions();
}

void InAppPurchaseManager::SettleCompletions() {
    // All the completions of this moment in one write of the store's record,
    // now, not at the next frame: a kill in between would deliver them again.
    if (auto* service = world().service<services::PurchasingService>()) service->settle_ledger();
}

// Callers check IsInitialized() first, since the controller is dereferenced unchecked. An id the
// store does not list is passed over.
void InAppPurchaseManager::Complete(const std::string& productId) {
    if (services::Product* product = m_StoreController->products().with_id(productId))
        m_StoreController->confirm_pending_purchase(*product);
}

void InAppPurchaseManager::OnPurchaseFailed(services::Product& product, services::PurchaseFailureReason reason) {
    world().log().info(format(kPurchaseFailed, product.definition.store_specific_id, services::name(reason)));
}

// ---- restoring ----------------------------------------------------------------------------

void InAppPurchaseManager::RestorePurchases() {
    if (!IsInitialized()) {
        world().log().info(kRestoreNotInitialized);
        return;
    }
    const std::string& platform = world().platform_name();
    if (!services::is_apple_platform(platform)) {
        world().log().info(concat(kRestoreUnsupported, platform));
        return;
    }
    world().log().info(kRestoreStarted);
    // The callback captures the world and not this manager, so it does not depend on the manager
    // still existing when the answer arrives.
    engine::World* w = &world();
    m_StoreExtensionProvider->apple_store_extension().restore_transactions([w](bool result) {
        w->log().info(concat(kRestoreContinuing, result ? "True" : "False", kRestoreNoMore));
    });
}

// ---- reflection ----------------------------------------------------------------------------

const engine::ClassInfo& InAppPurchaseManager::reflect() {
    // Built once, on the first call. The quoted names are what lookups by name see, so renaming a
    // method here does not rename its handler.
    static const engine::ClassInfo info = engine::ClassBuilder<InAppPurchaseManager>("InAppPurchaseManager")
                                              .handler("RestorePurchases", &InAppPurchaseManager::RestorePurchases)
                                              .handler("InitializePurchasing", &InAppPurchaseManager::InitializePurchasing)
                                              .field("buyingID", &InAppPurchaseManager::buyingID)
                                              .instance("inAppManager", &InAppPurchaseManager::inAppManager)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(InAppPurchaseManager)

}  // namespace commando
