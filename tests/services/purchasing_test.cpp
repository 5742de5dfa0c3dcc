/*
 * Tests the purchasing service from both sides: each test plays the store through the answer and
 * fail calls, steps the World, and compares what the listener was told. Initialisation comes
 * first, because the listener gets the controller it buys through only from OnInitialized. Results
 * queue up until a frame delivers them, so most checks follow a frame() call. The purchase record
 * belongs to the fixture rather than to a World, so a relaunch finds what earlier launches
 * charged. Later tests attach a ledger and check that a charge which cannot be saved is refused,
 * and that an unsaved completion is tried again.
 */
#include "platform/services/purchasing.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "tests/platform/fake_browser_commit.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using services::ProcessingResult;
using services::ProductType;
using services::PurchaseFailureReason;

// A listener that writes down every call and answers purchases as told.
class Listener : public engine::Object, public services::StoreListener {
public:
    // Tests compare the whole list, so an extra, missing or reordered call fails them too.
    std::vector<std::string> calls;
    // Returned for every delivery until a test changes it. Complete settles the purchase; Pending
    // leaves it in the record to be delivered again at the next launch.
    ProcessingResult answer = ProcessingResult::Complete;
    // Null until the first OnInitialized. relaunch() does not reset it, so use it only after the
    // new launch has initialised and set it again.
    services::StoreController* controller = nullptr;
    services::ExtensionProvider* extensions = nullptr;

    void OnInitialized(services::StoreController& c, services::ExtensionProvider& e) override {
        controller = &c;
        extensions = &e;
        calls.push_back("initialized");
    }
    void OnInitializeFailed(services::InitializationFailureReason r) override {
        calls.push_back("init-failed " + std::string(services::name(r)));
    }
    ProcessingResult ProcessPurchase(const services::PurchaseEvent& e) override {
        calls.push_back("purchase " + e.purchased_product.definition.id);
        return answer;
    }
    void OnPurchaseFailed(services::Product& p, PurchaseFailureReason r) override {
        // Failures log the store's own id while purchases log the game's id. The two read alike in
        // the expected lists because no test that expects a failure gives its product a separate
        // store id.
        calls.push_back("failed " + p.definition.store_specific_id + " " + std::string(services::name(r)));
    }
};

class PurchasingServiceTest : public ::testing::Test {
protected:
    // Shared with each service the fixture creates, so tests can read charges and ownership
    // straight from it, or fill it before initialising to imitate an earlier launch.
    std::shared_ptr<services::PurchaseRecord> record = std::make_shared<services::PurchaseRecord>();
    std::unique_ptr<engine::World> world;
    // Not owned: it points at the service registered with the current World, and relaunch() must
    // set it again each time.
    services::PurchasingService* store = nullptr;
    // Declared after the World, so it is destroyed first. The service receives listener.life()
    // along with the reference and can tell when its listener has gone.
    Listener listener;

    void SetUp() override { relaunch(); }

    // A new launch on the same store record.
    void relaunch(std::string platform = "Android",
                  services::PurchasingService::Mode mode = services::PurchasingService::Mode::Manual) {
        engine::WorldConfig config;
        config.platform_name = std::move(platform);
        // The new World is complete before the assignment destroys the old one, so the two overlap
        // briefly, and store refers to the old service until the next line.
        world = std::make_unique<engine::World>(std::move(config));
        store = &world->add_service(std::make_shared<services::PurchasingService>(*world, record, mode));
        listener.calls.clear();
    }

    // Only asks for initialisation: nothing is reported until the test answers or fails it and
    // then runs a frame. The two products differ in kind, since "once" is refused when already
    // owned while "coins" can be bought repeatedly.
    void initialize() {
        services::PurchasingConfiguration configuration(store->standard_module());
        configuration.add_product("once", ProductType::NonConsumable).add_product("coins", ProductType::Consumable);
        store->initialize(listener, listener.life(), configuration);
    }
    // Takes the store to the point where buying works, then clears the calls so a test's list
    // starts with its own purchases. A failed ASSERT here leaves only this helper, not the test
    // that called it.
    void initialized() {
        initialize();
        ASSERT_FALSE(store->answer_initialization());
        frame();
        ASSERT_NE(listener.controller, nullptr);
        listener.calls.clear();
    }
    // Needs an initialised listener and a registered id, because with_id() returns null for an
    // unknown one and the result is dereferenced.
    void buy(const std::string& id) { listener.controller->initiate_purchase(*listener.controller->products().with_id(id)); }
    void frame() { world->step(1.0 / 60); }
};

// The answer is accepted at once, yet the listener hears nothing until the World steps.
TEST_F(PurchasingServiceTest, ReportsOnlyDuringAFrame) {
    initialize();
    EXPECT_FALSE(store->answer_initialization());
    EXPECT_TRUE(listener.calls.empty());
    frame();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"initialized"});
}

TEST_F(PurchasingServiceTest, InitializationOutcomes) {
    EXPECT_TRUE(store->answer_initialization()) << "nothing pending yet";

    // Set before any product is registered; the settings still hold when initialisation runs. With
    // both products unavailable, an ordinary answer turns into a failure.
    store->set_product_available("once", false);
    store->set_product_available("coins", false);
    initialize();
    store->answer_initialization();
    frame();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"init-failed NoProductsAvailable"});
    EXPECT_EQ(store->state(), services::PurchasingService::State::Failed);

    listener.calls.clear();
    initialize();
    // The products are still unavailable here, but the reason reported is the one given to this
    // call. It also uses up the pending request, so the answer after it is rejected.
    EXPECT_FALSE(store->fail_initialization(services::InitializationFailureReason::AppNotKnown));
    EXPECT_TRUE(store->answer_initialization()) << "already answered";
    frame();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"init-failed AppNotKnown"});
}

TEST_F(PurchasingServiceTest, ProductCollectionFollowsTheListing) {
    store->set_store_specific_id("once", "store.once");
    store->set_product_available("coins", false);
    initialized();
    auto& products = listener.controller->products();
    ASSERT_NE(products.with_id("once"), nullptr);
    EXPECT_EQ(products.with_id("once")->definition.store_specific_id, "store.once");
    EXPECT_TRUE(products.with_id("once")->available_to_purchase);
    // An unavailable product stays in the collection, marked as not for sale; only an id that was
    // never registered gives null.
    EXPECT_FALSE(products.with_id("coins")->available_to_purchase);
    EXPECT_EQ(products.with_id("never-registered"), nullptr);
    // The collection already held by the listener shows the change at once, without a frame or a
    // new initialisation.
    store->set_product_available("coins", true);
    EXPECT_TRUE(products.with_id("coins")->available_to_purchase);
    EXPECT_EQ(store->set_product_available("cions", false), "no product 'cions' is registered with the store");
    EXPECT_TRUE(store->set_store_specific_id("once", ""));
}

TEST_F(PurchasingServiceTest, PurchaseRefusals) {
    initialized();
    buy("once");
    buy("coins");  // one purchase at a time
    ASSERT_FALSE(store->answer_purchase());
    frame();
    // The refusal of "coins" comes first although it was bought second: it is decided at the
    // attempt, while "once" waits for answer_purchase().
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"failed coins ExistingPurchasePending", "purchase once"}));

    listener.calls.clear();
    // Neither of these attempts needs an answer. Both are refused outright, so one frame reports
    // them and no purchase is left in progress.
    buy("once");  // owned already
    store->set_product_available("coins", false);
    buy("coins");
    frame();
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"failed once DuplicateTransaction", "failed coins ProductUnavailable"}));
    EXPECT_EQ(store->purchase_in_progress(), std::nullopt);
    EXPECT_TRUE(store->answer_purchase()) << "nothing in progress";
    EXPECT_TRUE(store->fail_purchase(PurchaseFailureReason::Unknown));
}

TEST_F(PurchasingServiceTest, ConsumableCanBeBoughtAgainOnceCompleted) {
    initialized();
    for (int i = 0; i < 2; ++i) {
        buy("coins");
        ASSERT_EQ(store->purchase_in_progress(), "coins");
        store->answer_purchase();
        // The listener answers Complete in this frame, which frees "coins" for the second round.
        frame();
    }
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"purchase coins", "purchase coins"}));
    EXPECT_EQ(store->pending_count(), 0u);
}

TEST_F(PurchasingServiceTest, FailureReasonComesBackAsGiven) {
    initialized();
    buy("coins");
    EXPECT_FALSE(store->fail_purchase(PurchaseFailureReason::UserCancelled));
    frame();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"failed coins UserCancelled"});
    EXPECT_EQ(store->pending_count(), 0u);
    // A failed purchase leaves no trace of ownership, so the product can still be bought.
    EXPECT_TRUE(record->owned.empty());
}

TEST_F(PurchasingServiceTest, PendingPurchaseIsDeliveredAgainUntilConfirmed) {
    initialized();
    listener.answer = ProcessingResult::Pending;
    buy("once");
    store->answer_purchase();
    frame();
    EXPECT_EQ(store->pending_count(), 1u);

    // The next launch: the record still holds it, and initialisation brings it back.
    relaunch();
    listener.answer = ProcessingResult::Pending;
    initialize();
    store->answer_initialization();
    frame();
    // Initialisation is reported before the old purchase, so the listener already has its
    // controller when the delivery arrives.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"initialized", "purchase once"}));
    EXPECT_EQ(store->pending_count(), 1u);

    // Confirming takes effect immediately, with no frame needed for the count to drop.
    listener.controller->confirm_pending_purchase(*listener.controller->products().with_id("once"));
    EXPECT_EQ(store->pending_count(), 0u);
    relaunch();
    initialize();
    store->answer_initialization();
    frame();
    // "once" is still owned, but ownership alone brings no delivery; only an unfinished purchase
    // does.
    EXPECT_EQ(listener.calls, std::vector<std::string>{"initialized"});
}

TEST_F(PurchasingServiceTest, PaidPurchaseSurvivesAListenerThatIsGone) {
    initialized();
    {
        Listener short_lived;
        services::PurchasingConfiguration configuration(store->standard_module());
        configuration.add_product("coins", ProductType::Consumable);
        // Initialising again hands the service a different listener, one that dies at the end of
        // this block.
        store->initialize(short_lived, short_lived.life(), configuration);
        store->answer_initialization();
        frame();
        short_lived.controller->initiate_purchase(*short_lived.controller->products().with_id("coins"));
        // Charged but not yet delivered: no frame runs before the listener is destroyed, so the
        // delivery finds nobody to take it.
        store->answer_purchase();
    }
    frame();  // nobody to tell: the store keeps it
    EXPECT_EQ(store->pending_count(), 1u);
}

TEST_F(PurchasingServiceTest, RestoreBringsBackOwnedNonConsumablesOnApplePlatforms) {
    initialized();
    buy("once");
    store->answer_purchase();
    frame();
    for (const char* platform : {"IPhonePlayer", "OSXPlayer", "Android"}) {
        SCOPED_TRACE(platform);
        // Each platform starts from the same record, in which "once" is owned and completed, so
        // whatever is delivered comes from the restore alone.
        relaunch(platform);
        initialized();
        std::vector<bool> results;
        // The callback waits for the next frame, as purchases do. On Android it still runs, but
        // reports false and delivers nothing.
        listener.extensions->apple_store_extension().restore_transactions([&](bool ok) { results.push_back(ok); });
        EXPECT_TRUE(results.empty());
        frame();
        const bool apple = services::is_apple_platform(platform);
        EXPECT_EQ(results, std::vector<bool>{apple});
        EXPECT_EQ(listener.calls, apple ? std::vector<std::string>{"purchase once"} : std::vector<std::string>{});
    }
}

TEST_F(PurchasingServiceTest, AutomaticModeInitialisesButAPurchaseWaitsForThePlayersAnswer) {
    relaunch("Android", services::PurchasingService::Mode::Automatic);
    initialize();
    // 29 frames of 1/60 s come to about 0.483 s, just short of the half second after which
    // automatic mode answers; the 30th frame reaches it.
    for (int i = 0; i < 29; ++i) frame();
    EXPECT_TRUE(listener.calls.empty());
    frame();  // 0.5 s
    ASSERT_EQ(listener.calls, std::vector<std::string>{"initialized"});
    listener.calls.clear();
    // The confirmation stays up however long the player takes.
    buy("coins");
    // 1800 frames, or 30 s of game time, pass without an answer, and nothing is charged meanwhile.
    for (int i = 0; i < 60 * 30; ++i) frame();
    EXPECT_EQ(store->purchase_in_progress(), "coins");
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(record->unfinished.empty());
    // Buy charges and completes it; Cancel is the player's cancel.
    ASSERT_FALSE(store->answer_purchase());
    frame();
    buy("coins");
    ASSERT_FALSE(store->fail_purchase(PurchaseFailureReason::UserCancelled));
    frame();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"purchase coins", "failed coins UserCancelled"}));
    // Two purchases were started but only one was charged; a cancelled one does not count as a
    // transaction.
    EXPECT_EQ(record->transactions_made, 1u);
}

// The lists are written out by hand, so a reason added to either enum is covered only once it is
// added here as well.
TEST(PurchasingReasons, NamesRoundTrip) {
    for (auto r : {PurchaseFailureReason::PurchasingUnavailable, PurchaseFailureReason::ExistingPurchasePending,
                   PurchaseFailureReason::ProductUnavailable, PurchaseFailureReason::SignatureInvalid,
                   PurchaseFailureReason::UserCancelled, PurchaseFailureReason::PaymentDeclined,
                   PurchaseFailureReason::DuplicateTransaction, PurchaseFailureReason::Unknown})
        EXPECT_EQ(services::purchase_failure_named(services::name(r)), r);
    for (auto r : {services::InitializationFailureReason::PurchasingUnavailable,
                   services::InitializationFailureReason::NoProductsAvailable,
                   services::InitializationFailureReason::AppNotKnown})
        EXPECT_EQ(services::initialization_failure_named(services::name(r)), r);
    // Names match by exact case, and an unknown name gives no value rather than falling back to
    // Unknown.
    EXPECT_EQ(services::purchase_failure_named("usercancelled"), std::nullopt);
    EXPECT_EQ(services::initialization_failure_named(""), std::nullopt);
}

}  // namespace

namespace {

TEST_F(PurchasingServiceTest, ChargeTheLedgerCannotKeepIsRefused) {
    initialized();
    // The folder does not exist, so saving the charge fails when the file is to be created.
    store->keep_ledger(std::make_shared<services::PurchaseLedgerFile>("/nonexistent-folder/prefs.sqlite3.store-ledger"));
    engine::MemoryLogSink log(world->log());
    // The ledger's failure goes to the preferences store's reporter; routing that to the log lets
    // the sink count and read it.
    world->store().set_reporter([this](std::string_view line) { world->log().error(line); });
    buy("once");
    // The answer itself is accepted. The refusal reaches the listener in the next frame, with the
    // charge taken back out of the record.
    ASSERT_FALSE(store->answer_purchase());
    frame();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"failed once PurchasingUnavailable"});
    EXPECT_TRUE(record->unfinished.empty());
    EXPECT_TRUE(record->owned.empty()) << "not charged";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(log.lines()[0].text.starts_with(
        "The store's purchase ledger could not be saved: /nonexistent-folder/prefs.sqlite3.store-ledger: cannot create"))
        << log.lines()[0].text;
}

#if defined(__EMSCRIPTEN__)
// In the browser the record of a charge reaches the disk a moment after its
// write returns: the game hears of the charge only once it is there.
TEST_F(PurchasingServiceTest, AChargeReachesTheGameOnceTheBrowserHasItsRecordOnDisk) {
    testing_support::FakeBrowserCommit browser;
    initialized();
    buy("coins");
    ASSERT_FALSE(store->answer_purchase());
    // The commit has neither succeeded nor failed yet, so frames pass without the game being told.
    frame();
    frame();
    EXPECT_TRUE(listener.calls.empty());
    browser.set(engine::StorageCommit::Durable);
    frame();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"purchase coins"});
}

TEST_F(PurchasingServiceTest, AChargeWhoseRecordTheBrowserRefusesIsRefused) {
    testing_support::FakeBrowserCommit browser;
    initialized();
    engine::MemoryLogSink log(world->log());
    world->store().set_reporter([this](std::string_view line) { world->log().error(line); });
    buy("once");
    ASSERT_FALSE(store->answer_purchase());
    browser.set(engine::StorageCommit::Failed);
    frame();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"failed once PurchasingUnavailable"});
    EXPECT_TRUE(record->unfinished.empty());
    EXPECT_TRUE(record->owned.empty()) << "not charged";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text,
              "The store's purchase ledger could not be saved: QuotaExceededError: the quota is used up");

    listener.calls.clear();
    browser.set(engine::StorageCommit::Durable);
    // The refused charge was removed from the record, so this attempt is not turned away as a
    // duplicate.
    buy("once");
    ASSERT_FALSE(store->answer_purchase());
    frame();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"purchase once"}) << "bought once there is room";
}
#endif

}  // namespace

namespace {

// A ledger in memory that counts its writes and fails them on demand, as a
// full disk does.
class CountingLedger : public services::PurchaseLedgerFile {
public:
    // The path is only a label here, since save() below keeps the record in memory.
    CountingLedger() : PurchaseLedgerFile("ledger") {}
    mutable int writes = 0;
    // Holds the last record saved successfully. A failed save leaves it alone, just as a file
    // would keep its old contents.
    mutable services::PurchaseRecord saved;
    bool full = false;
    std::optional<std::string> save(const services::PurchaseRecord& record) const override {
        // Counts attempts, including those that then fail, so tests can see retries as well as
        // successes.
        ++writes;
        if (full) return "cannot write \"ledger.tmp\": No space left on device";
        saved = record;
        return std::nullopt;
    }
};

class PurchasingLedgerTest : public PurchasingServiceTest {
protected:
    std::shared_ptr<CountingLedger> ledger = std::make_shared<CountingLedger>();
    std::vector<std::string> reported;
    // The base SetUp creates the World and service that attach() needs. A test that relaunches
    // must call attach() again, because the new service has no ledger.
    void SetUp() override {
        PurchasingServiceTest::SetUp();
        attach();
    }
    void attach() {
        store->keep_ledger(ledger);
        world->store().set_reporter([this](std::string_view line) { reported.emplace_back(line); });
    }
};

// A launch that finds many purchases unfinished completes them all with one
// write of the ledger, not one write (and sync) each.
TEST_F(PurchasingLedgerTest, ALaunchSettlesItsDeliveriesInOneWrite) {
    for (int i = 0; i < 500; ++i) record->unfinished.push_back({"coins", std::string("T").append(std::to_string(i + 1))});
    record->transactions_made = 500;
    // The 500 purchases come from the record rather than from new charges, so the single write
    // counted below can only be the one for their completion.
    initialize();
    ASSERT_FALSE(store->answer_initialization());
    frame();
    EXPECT_EQ(std::count(listener.calls.begin(), listener.calls.end(), "purchase coins"), 500);
    EXPECT_EQ(ledger->writes, 1);
    EXPECT_TRUE(ledger->saved.unfinished.empty());
    EXPECT_FALSE(store->ledger_behind());
}

// A completion the ledger cannot take is said on the reporter (standard
// error in play), once for a run of the same failure, and is tried again
// after each flush of the game's store until it is saved.
TEST_F(PurchasingLedgerTest, AFailedCompletionIsReportedAndRetriedAtTheNextFlush) {
    initialized();
    buy("coins");
    ASSERT_FALSE(store->answer_purchase());
    // The charge is written while the purchase is being answered, before any frame delivers it.
    // From here the count runs: 2 for the failed completion, 3 for a failed retry, 4 for the one
    // that succeeds.
    ASSERT_EQ(ledger->writes, 1) << "the charge";
    ledger->full = true;
    frame();  // delivered and completed; its write fails
    ASSERT_EQ(listener.calls, std::vector<std::string>{"purchase coins"});
    EXPECT_EQ(ledger->writes, 2);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "The store's purchase ledger could not be saved: cannot write \"ledger.tmp\": No space left on device");
    // The purchase is complete in memory, but the saved copy still lists it as unfinished.
    EXPECT_TRUE(store->ledger_behind());
    EXPECT_EQ(ledger->saved.unfinished.size(), 1u) << "the file still holds it: delivered again rather than lost";

    frame();
    EXPECT_EQ(ledger->writes, 2) << "no new try before the next flush";
    (void)world->store().flush();
    frame();
    EXPECT_EQ(ledger->writes, 3);
    EXPECT_EQ(reported.size(), 1u) << "the same failure is said once";

    ledger->full = false;
    (void)world->store().flush();
    frame();
    EXPECT_EQ(ledger->writes, 4);
    EXPECT_FALSE(store->ledger_behind());
    EXPECT_TRUE(ledger->saved.unfinished.empty());
    frame();
    // Once the ledger has caught up, further frames write nothing.
    EXPECT_EQ(ledger->writes, 4);
}

}  // namespace
