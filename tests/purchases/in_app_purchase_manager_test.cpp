/*
 * Drives the purchase manager inside an engine world, against a purchasing service whose answers
 * the test gives itself. A press stays in progress until the test answers or fails it, and the
 * result reaches the manager, then its subscriber, when the next frame is stepped. The purchase
 * record lives outside the world, so a second launch on it finds what the earlier one left owned
 * or unfinished. A launch must come before anything that uses the world, the log or the store.
 */
#include "purchases/InAppPurchaseManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

using commando::InAppPurchaseManager;
using Types = InAppPurchaseManager::InAppHandler::InAppTypes;
using services::PurchasingService;

// A refused press shows itself only by these log lines and by no purchase being in progress, so
// the texts must stay equal to what the manager writes.
constexpr const char* kNotInitialized = "BuyProductID FAIL. Not initialized.";
constexpr const char* kNotAvailable =
    "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase";

// A subscriber that writes down what the manager says was bought.
class Buyer : public engine::Behaviour {
public:
    // Optional because getBuyingId is empty until a first purchase succeeds. It is read during the
    // call, so an entry shows whether the manager set the identifier before announcing it.
    std::vector<std::optional<std::string>> seen;
    void on_enable() override { InAppPurchaseManager::add_PurchaseSucessFull({*this, &Buyer::bought}); }
    // Builds an equal handler afresh; removal goes by target and method, not by the handler
    // object.
    void on_disable() override { InAppPurchaseManager::remove_PurchaseSucessFull({*this, &Buyer::bought}); }
    void bought() { seen.push_back(InAppPurchaseManager::inAppManager->getBuyingId()); }
};

// The last entry's type is a cast of 2, to reach the case of a product that is neither consumable
// nor non-consumable.
const std::vector<InAppPurchaseManager::InAppHandler> kShopProducts = {
    {"Remove ads", "p.remove_ads", Types::NonConsumable},
    {"Unlock levels", "p.levels", Types::NonConsumable},
    {"Coins", "p.coins", Types::Consumable},
    {"Neither type", "p.odd", static_cast<Types>(2)},
};

class InAppPurchaseManagerTest : public ::testing::Test {
protected:
    // Shared with each launch's service, so it outlives a world and carries purchases into the
    // next launch. A test that wants a store with no history assigns a new record before
    // launching.
    std::shared_ptr<services::PurchaseRecord> record = std::make_shared<services::PurchaseRecord>();
    std::unique_ptr<engine::World> world;
    // Built on the world's log, so it has to go before the world does, in TearDown as well as in
    // launch.
    std::unique_ptr<engine::MemoryLogSink> log;
    // Not owned; each launch points it at the new world's service, so a copy kept across launches
    // would dangle.
    PurchasingService* store = nullptr;
    int shop_builds = 0;

    void TearDown() override { log.reset(); }

    // A fresh launch on the same store record (the old world is dropped
    // without any orderly exit, as a crash would). The first frame runs.
    void launch(std::string platform = "Android", bool with_buyer = true) {
        // The sink goes first, as it was built on the old world's log. The old world is gone
        // before the new one is made, so two managers never live side by side.
        log.reset();
        world.reset();
        engine::WorldConfig config;
        config.platform_name = std::move(platform);
        world = std::make_unique<engine::World>(std::move(config));
        log = std::make_unique<engine::MemoryLogSink>(world->log());
        store = &world->add_service(std::make_shared<PurchasingService>(*world, record));
        shop_builds = 0;
        world->register_scene("Shop", [this, with_buyer](engine::World& w) {
            auto& manager = w.create_object("IAP").add_component<InAppPurchaseManager>();
            // A later copy of the scene lists nothing: the first list must stay in charge.
            if (shop_builds++ == 0) manager.currentInApps = kShopProducts;
            // Without a Buyer nobody subscribes, which is what leaves a paid purchase pending.
            if (with_buyer) w.create_object("Buyer").add_component<Buyer>();
        });
        // An empty scene, for leaving Shop without building another manager.
        world->register_scene("Elsewhere", [](engine::World&) {});
        world->load_scene_now("Shop");
        frame();
    }
    void launch_initialized(std::string platform = "Android", bool with_buyer = true) {
        launch(std::move(platform), with_buyer);
        // A result that tests true is a refusal by the store, so false means the answer was
        // accepted. The frame after it is the one in which the manager hears of it and in which
        // purchases left pending in the record are delivered.
        ASSERT_FALSE(store->answer_initialization());
        frame();
    }
    void buy_and_pay(const std::string& id) {
        manager().BuyProduct(id);
        ASSERT_FALSE(store->answer_purchase());
        frame();
    }

    void frame() { world->step(1.0 / 60); }
    // Reads the published instance instead of searching the world, so tests reach the same object
    // that other code would.
    InAppPurchaseManager& manager() { return *InAppPurchaseManager::inAppManager.get(); }
    // Null when the launch made no Buyer, so a test that may run without one checks first.
    Buyer* buyer() {
        engine::GameObject* o = world->find("Buyer");
        return o ? o->get_component<Buyer>() : nullptr;
    }
    int lines(const std::string& text) const { return log->count(text); }
};

TEST_F(InAppPurchaseManagerTest, PressBeforeInitialisationIsDropped) {
    for (const bool init_failed : {false, true}) {
        SCOPED_TRACE(init_failed ? "initialisation failed" : "no answer yet");
        launch();
        if (init_failed) {
            store->fail_initialization(services::InitializationFailureReason::AppNotKnown);
            frame();
            EXPECT_EQ(lines("OnInitializeFailed InitializationFailureReason:AppNotKnown"), 1);
        }
        // Both passes expect the same refusal. In the first, the store's answer comes only after
        // the press, and must not replay it.
        manager().BuyProduct("p.coins");
        manager().RestorePurchases();
        // Exactly one line although this is a loop: each launch makes a new sink, so the earlier
        // pass's lines are not counted.
        EXPECT_EQ(lines(kNotInitialized), 1);
        EXPECT_EQ(lines("RestorePurchases FAIL. Not initialized."), 1);
        if (!init_failed) {
            store->answer_initialization();
            frame();
            EXPECT_EQ(lines("OnInitialized: PASS"), 1);
        }
        EXPECT_EQ(store->purchase_in_progress(), std::nullopt) << "not queued for later";
    }
}

TEST_F(InAppPurchaseManagerTest, ProductTheStoreCannotSellIsRefused) {
    struct Case {
        const char* what;
        const char* id;
    };
    const Case cases[] = {
        {"unknown to the store", "p.nope"},
        {"type neither consumable nor non-consumable", "p.odd"},
        {"marked unavailable", "p.levels"},
        {"identifier differs in case", "P.COINS"},
    };
    launch_initialized();
    // Changed after initialization, so the refusal shows that availability is looked up at the
    // press and not remembered from the start.
    store->set_product_available("p.levels", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing for each case lets the checks below demand that the refusal is the one line
        // written.
        log->clear();
        manager().BuyProduct(c.id);
        EXPECT_EQ(lines(kNotAvailable), 1);
        EXPECT_EQ(log->lines().size(), 1u);
        EXPECT_EQ(store->purchase_in_progress(), std::nullopt);
    }
}

TEST_F(InAppPurchaseManagerTest, SuccessIsAnnouncedWithTheNewIdentifierAndFailureKeepsIt) {
    launch_initialized();
    EXPECT_EQ(manager().getBuyingId(), std::nullopt);

    manager().BuyProduct("p.coins");
    EXPECT_EQ(lines("Purchasing product asychronously: 'p.coins'"), 1);
    EXPECT_EQ(store->purchase_in_progress(), "p.coins");
    EXPECT_TRUE(buyer()->seen.empty());
    store->answer_purchase();
    frame();
    EXPECT_EQ(buyer()->seen, std::vector<std::optional<std::string>>{"p.coins"}) << "set before the subscriber ran";
    EXPECT_EQ(store->pending_count(), 0u) << "completed with the store";

    // From here the store uses its own identifier: the press still names p.remove_ads, while the
    // failure line names store.remove_ads.
    store->set_store_specific_id("p.remove_ads", "store.remove_ads");
    manager().BuyProduct("p.remove_ads");
    store->fail_purchase(services::PurchaseFailureReason::PaymentDeclined);
    frame();
    EXPECT_EQ(lines("OnPurchaseFailed: FAIL. Product: 'store.remove_ads', PurchaseFailureReason: PaymentDeclined"), 1);
    // The failed purchase leaves the last bought identifier at p.coins and does not call the
    // subscriber.
    EXPECT_EQ(manager().getBuyingId(), "p.coins");
    EXPECT_EQ(buyer()->seen.size(), 1u);
}

TEST_F(InAppPurchaseManagerTest, RestoreOnlyOnApplePlatforms) {
    launch_initialized();
    // The record now owns a non-consumable, which gives each launch below something to restore.
    buy_and_pay("p.remove_ads");

    launch_initialized("Android");
    manager().RestorePurchases();
    frame();
    EXPECT_EQ(lines("RestorePurchases FAIL. Not supported on this platform. Current = Android"), 1);
    // The relaunch made a new Buyer, so an empty list means that this launch granted nothing.
    EXPECT_TRUE(buyer()->seen.empty());

    for (const char* platform : {"IPhonePlayer", "OSXPlayer"}) {
        SCOPED_TRACE(platform);
        launch_initialized(platform);
        manager().RestorePurchases();
        // This line is written within the call itself; the grant is looked for only after a frame.
        EXPECT_EQ(lines("RestorePurchases started ..."), 1);
        frame();
        EXPECT_EQ(buyer()->seen, std::vector<std::optional<std::string>>{"p.remove_ads"}) << "granted again";
        EXPECT_EQ(lines("RestorePurchases continuing: True. If no further messages, no purchases available to restore."),
                  1);
    }
}

TEST_F(InAppPurchaseManagerTest, FirstManagerServesTheWholeRun) {
    launch_initialized();
    InAppPurchaseManager* first = &manager();
    // Builds a second manager with an empty product list. One manager left with the full list
    // shows that the newcomer gave way.
    world->load_scene("Shop");  // the manager's scene again
    frame();
    frame();
    world->load_scene("Elsewhere");
    frame();
    frame();
    EXPECT_EQ(&manager(), first);
    EXPECT_EQ(world->find_components<InAppPurchaseManager>().size(), 1u);
    EXPECT_EQ(manager().currentInApps.size(), kShopProducts.size());
    // Still one, so loading the scenes did not initialize the store again.
    EXPECT_EQ(lines("OnInitialized: PASS"), 1);
    manager().BuyProduct("p.coins");
    EXPECT_EQ(store->purchase_in_progress(), "p.coins");
}

TEST_F(InAppPurchaseManagerTest, PurchaseWithNobodySubscribedWaitsForASubscriber) {
    launch_initialized("Android", /*with_buyer=*/false);
    buy_and_pay("p.levels");
    EXPECT_EQ(store->pending_count(), 1u) << "not completed while nobody could grant it";
    frame();
    EXPECT_EQ(store->pending_count(), 1u);

    // Arrives in the middle of the run, with no scene load and no new answer from the store; the
    // held purchase must reach it in the next frame.
    engine::GameObject& late = world->create_object("Buyer");
    late.add_component<Buyer>();
    world->spawn(late);
    frame();
    EXPECT_EQ(buyer()->seen, std::vector<std::optional<std::string>>{"p.levels"});
    EXPECT_EQ(store->pending_count(), 0u) << "completed once granted";
    frame();
    EXPECT_EQ(buyer()->seen.size(), 1u) << "granted once";
}

TEST_F(InAppPurchaseManagerTest, CrashBeforeTheGrantLosesNothing) {
    struct Case {
        const char* what;
        bool subscriber_before_crash;
        bool frame_before_crash;
    };
    const Case cases[] = {
        {"paid, then the app died before the next frame", true, false},
        {"paid and left pending for want of a subscriber", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new record for each case, or the first case's finished purchase of p.levels would
        // still be in the store when the second buys it.
        record = std::make_shared<services::PurchaseRecord>();
        launch_initialized("Android", c.subscriber_before_crash);
        manager().BuyProduct("p.levels");
        store->answer_purchase();
        // The first case skips the frame, so the answer never reaches its subscriber; the second
        // runs it with nobody subscribed. Either way the purchase is unfinished in the record when
        // the relaunch drops the world.
        if (c.frame_before_crash) frame();
        if (buyer()) {
            EXPECT_TRUE(buyer()->seen.empty());
        }

        launch_initialized("Android", true);
        EXPECT_EQ(buyer()->seen, std::vector<std::optional<std::string>>{"p.levels"});
        EXPECT_EQ(store->pending_count(), 0u);
    }
}

}  // namespace
