#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world_static.h"
#include "platform/services/purchasing.h"
#include "purchases/onPurchaseSucessFull.h"
#include "purchases/purchase_success_subscribers.h"

namespace commando {

// The game's one contact with the purchasing service: it registers the
// store products, buys and restores them, and announces every successful
// purchase through PurchaseSucessFull. It grants nothing itself; the
// subscriber reads what was bought from getBuyingId.
//
// The first instance serves the whole run and survives scene loads; a
// later one (its scene loaded again) destroys its own object.
//
// A purchase that arrives while nothing is subscribed is left pending with
// the store, so it is neither granted nor lost: it is granted in the first
// frame that finds a subscriber (or after the store delivers it again at
// the next initialisation), and only then completed.
//
// A purchase is completed with the store only once its grant is durable:
// after the subscribers have run, the manager hands the grant to the
// preferences store's writer and completes the purchase as soon as the
// store learns that the flush is durable (no frame waits on the disk).
// When that flush fails, one error line names the product and the
// reason, and the purchase stays pending with the store; it is completed at
// the first later flush that succeeds (its own retry, every
// kSaveRetrySeconds, or anyone else's), or, should the game end first,
// delivered and granted again at the next launch.
class InAppPurchaseManager : public engine::Behaviour, public services::StoreListener {
public:
    // A store product as the scene lists it.
    struct InAppHandler {
        // How the store treats the product; the values are stored in scenes.
        enum class InAppTypes : int { Consumable = 0, NonConsumable = 1 };

        // Editing labels, shown where the product list is edited.
        static constexpr std::string_view kInAppNameHeading = "** Name your In-App Description **";
        static constexpr std::string_view kInAppNameHint =
            "Place your In-App Description here do not place your In-App Id here.";
        static constexpr std::string_view kInAppIDHeading = "** Your In-App Id **";
        static constexpr std::string_view kInAppIDHint = "Place only your In-App Id here.";
        static constexpr std::string_view kInAppTypesHeading = "** Select your In-App Id type **";
        static constexpr std::string_view kInAppTypesHint =
            "Consumable = Pay everytime i.e. Buying Coins or Coin Packs\n"
            "NonConsumable = Pay once i.e. Remove Ads or Unlock Everything";

        std::string inAppName;  // for whoever edits the list; no code reads it
        std::string inAppID;    // the store's product identifier
        InAppTypes inAppTypes = InAppTypes::Consumable;
    };

    static constexpr std::string_view kCurrentInAppsHeading = "** Enter your InApps Here **";
    // Real seconds between the manager's own attempts to save an unsaved grant.
    static constexpr double kSaveRetrySeconds = 1.0;

    // In the order the menu addresses them: remove ads, unlock all levels,
    // unlock all weapons; later entries are registered but nothing buys them.
    std::vector<InAppHandler> currentInApps;
    // The most recently bought product; null until the first success.
    std::optional<std::string> buyingID;

    static inline const engine::WorldRef<InAppPurchaseManager> inAppManager;

    // ---- the purchase-success notification ------------------------------------
    // On the current World's list, which any thread may change; see
    // PurchaseSuccessSubscribers.
    static void add_PurchaseSucessFull(const onPurchaseSucessFull& handler);
    static void remove_PurchaseSucessFull(const onPurchaseSucessFull& handler);

    // ---- operations ---------------------------------------------------------------
    void BuyProduct(const std::string& id);
    const std::optional<std::string>& getBuyingId() const { return buyingID; }
    void RestorePurchases();
    void InitializePurchasing();

    // ---- the purchasing service's listener ------------------------------------------
    void OnInitialized(services::StoreController& controller, services::ExtensionProvider& extensions) override;
    void OnInitializeFailed(services::InitializationFailureReason reason) override;
    services::ProcessingResult ProcessPurchase(const services::PurchaseEvent& event) override;
    void OnPurchaseFailed(services::Product& product, services::PurchaseFailureReason reason) override;

    // ---- engine-driven ----------------------------------------------------------------
    void awake() override;
    void start() override;
    void update() override;

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    void BuyProductID(const std::string& productId);
    static bool IsInitialized();
    // Grants the purchases left pending for want of a subscriber, then
    // completes those whose grant was saved.
    void GrantPending();
    // Hands the grant of that product to the store's writer: true when it is
    // durable already, else false (the product kept for CompleteSaved).
    bool SaveGrant(const std::string& productId);
    // Completes the purchases whose grant is durable; says once for each
    // whose flush failed, and tries again every kSaveRetrySeconds.
    void CompleteSaved();
    void Complete(const std::string& productId);
    // Saves the completions just made to the store's record at once.
    void SettleCompletions();

    static inline const engine::WorldRef<services::StoreController> m_StoreController;
    static inline const engine::WorldRef<services::ExtensionProvider> m_StoreExtensionProvider;
    static PurchaseSuccessSubscribers& PurchaseSucessFull() {
        return engine::World::current().local<InAppPurchaseManager, PurchaseSuccessSubscribers>();
    }

    // Products delivered while nothing was subscribed, oldest first.
    std::vector<std::string> ungranted_;
    // Granted, but the grant is not yet durable: pending with the store
    // until the flush that holds it is.
    struct Unsaved {
        std::string product;
        engine::PrefsStore::Ticket ticket;
        bool reported = false;  // its flush failed, and the line said so
    };
    std::vector<Unsaved> unsaved_;
    double next_save_attempt_ = 0;  // real time
    bool completing_ = false;       // inside CompleteSaved
};

}  // namespace commando
