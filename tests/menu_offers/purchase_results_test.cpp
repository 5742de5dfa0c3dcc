// What the menu does with the three in-app purchases.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scenes/scene_settings.h"
#include "tests/menu_offers/offers_fixture.h"

namespace offers_test {
namespace {

// gun1 is not in the list, so the tests that loop over these keys say nothing about it.
std::vector<std::string> gun_keys() { return {"gun2", "gun3", "gun4", "gun5", "gun6"}; }

// durable() settles the store's writer and reads the committed value, so 1 here means the grant
// would survive a crash, not just that it is in memory. The two other buttons stay because they
// belong to other products.
TEST_F(OffersTest, RemoveAdsLastsBeyondTheSceneVisit) {
    start_with_store();
    click(menu().removeAdsButton);
    // The answer by itself grants nothing. The manager hears of it in the frame that follows, so
    // the checks come after frames(1).
    store().answer_purchase();
    frames(1);
    EXPECT_FALSE(shown(menu().removeAdsButton));
    EXPECT_TRUE(shown(menu().unlockAllLevels));
    EXPECT_TRUE(shown(menu().unlockAllWeapon));
    EXPECT_EQ(durable("remove_ads"), 1);
    EXPECT_EQ(store().pending_count(), 0u);
}

TEST_F(OffersTest, UnlockAllLevelsEnablesEveryLevelButtonAtOnce) {
    start_with_store();
    click(menu().unlockAllLevels);
    // The player opens the level panel while the store confirms.
    menu().MissonsBtns();
    // Opening the panel before the confirmation means its buttons were set up with the old
    // progress. The grant then has to refresh buttons that already exist.
    menu().Mode1_Clicked();
    // Guards the test itself: if the second level were open already, the loop below would prove
    // little.
    ASSERT_FALSE(clickable(menu().levels[1]));
    store().answer_purchase();
    frames(1);
    // Pins the size first, because a loop over an empty list would pass. The 14 buttons match the
    // value 14 expected in Unlock_Level.
    ASSERT_EQ(menu().levels.size(), 14u);
    for (const auto& level : menu().levels) EXPECT_TRUE(clickable(level)) << level->name();
    EXPECT_EQ(durable("Unlock_Level"), 14);
    EXPECT_FALSE(shown(menu().unlockAllLevels));
    EXPECT_TRUE(shown(menu().removeAdsButton));
}

TEST_F(OffersTest, UnlockAllWeaponsOwnsGunsTwoToSixAndLeavesCoins) {
    // A nonzero balance set before the purchase makes any deduction or reset visible; with 0 coins
    // a reset would go unnoticed.
    world->store().set_int("coins", 750);
    start_with_store();
    click(menu().unlockAllWeapon);
    store().answer_purchase();
    frames(1);
    for (const auto& key : gun_keys()) EXPECT_EQ(durable(key), 1) << key;
    EXPECT_EQ(pref("coins"), 750);
    EXPECT_FALSE(shown(menu().unlockAllWeapon));
    // The fallback is 1, so this holds whether the key is absent or stored as 1. Either way the
    // weapons purchase has not opened levels.
    EXPECT_EQ(pref("Unlock_Level", 1), 1);
}

// Runs the crash on both sides of the frame that grants the purchase. With 0 frames the store has
// charged but the manager has not heard, so the next launch must grant; with 1 frame the guns are
// saved already and must still be there.
TEST_F(OffersTest, CrashAroundThePurchaseLosesNothing) {
    struct Case {
        const char* what;
        int frames_before_crash;
    };
    const Case cases[] = {
        {"paid, the app died before the grant", 0},
        {"granted and completed, then the app died", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new device for each case. Otherwise the second case would start with the guns owned
        // from the first, and click() would fail on a hidden button.
        device = {};
        launch();
        start_with_store();
        click(menu().unlockAllWeapon);
        store().answer_purchase();
        frames(c.frames_before_crash);

        // crash() keeps the device, so what was committed and what the store remembers carry over
        // while the world's memory is lost.
        crash();
        start_with_store();
        for (const auto& key : gun_keys()) EXPECT_EQ(durable(key), 1) << key;
        EXPECT_EQ(store().pending_count(), 0u);
    }
}

// The store's pending purchase is the safety net here: it may be completed only after the grant is
// durable. Each case fills the disk, buys, checks that the purchase is still pending, then frees
// the disk and recovers in a different way.
TEST_F(OffersTest, PurchaseWhoseGrantCannotBeSavedStaysPendingUntilItIs) {
    const std::string weapons(commando::settings::kProducts[2].id);
    // Compared as a whole line by log->count(), so the text must match the manager's message
    // exactly.
    const std::string not_saved = "ProcessPurchase: PENDING. Product: '" + weapons +
                                  "', its grant could not be saved: the backend refused the commit";
    enum class Recovery { OwnRetry, AnotherFlush, CrashThenRelaunch };
    struct Case {
        const char* what;
        Recovery recovery;
    };
    const Case cases[] = {
        {"the disk has room again at the manager's next try", Recovery::OwnRetry},
        {"another save succeeds first", Recovery::AnotherFlush},
        {"the game dies while the disk is full", Recovery::CrashThenRelaunch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device = {};
        launch();
        start_with_store();
        // Set after the launch and the store's start, so that only saves from here on are refused.
        device.memory_prefs->refuse_commits = true;  // a full disk
        click(menu().unlockAllWeapon);
        store().answer_purchase();
        frames(120);  // two seconds of silent retries
        // One line after 120 frames: the retries in between must not log the failure again.
        EXPECT_EQ(log->count(not_saved), 1);
        // Read together with the pref() check below: the session's value is 1 while nothing is
        // committed, which is the gap a crash would expose.
        EXPECT_EQ(durable("gun2"), std::nullopt);
        EXPECT_EQ(store().pending_count(), 1u) << "not completed while the grant is unsaved";
        EXPECT_EQ(pref("gun2"), 1) << "granted for this session all the same";

        device.memory_prefs->refuse_commits = false;
        switch (c.recovery) {
            // Sixty frames are one second of game time, enough for the manager to try again
            // without help.
            case Recovery::OwnRetry: frames(60); break;
            case Recovery::AnotherFlush:
                // A successful flush from elsewhere commits the grant too, so one frame is enough
                // for the manager to notice and complete the purchase.
                ASSERT_TRUE(world->store().flush());
                frames(1);
                break;
            case Recovery::CrashThenRelaunch:
                // The grant held in memory is lost here. The guns can come back only because the
                // purchase was left pending with the store.
                crash();
                start_with_store();
                break;
        }
        for (const auto& key : gun_keys()) EXPECT_EQ(durable(key), 1) << key;
        EXPECT_EQ(store().pending_count(), 0u);
        // launch() creates a new log sink, so after a relaunch the count starts from 0. In the
        // other cases the one earlier line is still there and recovery adds none.
        EXPECT_EQ(log->count(not_saved), c.recovery == Recovery::CrashThenRelaunch ? 0 : 1);
    }
}

TEST_F(OffersTest, ChargedPurchaseOutlivesTheProcessBesideAStoreFile) {
    // The process id keeps test runs going on at the same time out of each other's directory, and
    // the removal below clears what an earlier run with the same id may have left.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("offers_ledger_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Unlike crash(), this replaces the device as well, so whatever the next launch knows must
    // come from the files in dir.
    const auto new_process = [&] {
        device = {};  // nothing of the last process is left but its files
        device.prefs_path = dir / "prefs.sqlite3";
        launch();
        start_with_store();
    };
    new_process();
    click(menu().unlockAllWeapon);
    store().answer_purchase();  // charged; the game is killed before it hears of it

    new_process();
    for (const auto& key : gun_keys()) EXPECT_EQ(durable(key), 1) << key;
    EXPECT_EQ(store().pending_count(), 0u);

    // The third launch tells a purchase completed for good from one that the store would deliver
    // again at each start.
    new_process();
    EXPECT_EQ(store().pending_count(), 0u) << "completed for good";
    EXPECT_FALSE(shown(menu().unlockAllWeapon)) << "nothing left to buy";
    // The button is hidden now and click() would fail on it, so the handler is called directly to
    // reach the store's own refusal.
    call("unlockWeapons");
    frames(1);
    EXPECT_EQ(log->count(purchase_failed_line(commando::settings::kProducts[2].id, "DuplicateTransaction")),
              1)
        << "the store still knows it is owned";
    // The sink goes before the world whose log it was made from, and both go before the directory
    // that holds the preferences file.
    log.reset();
    world.reset();
    std::filesystem::remove_all(dir);
}

// At the menu's start, each purchase button is hidden when the store says
// its product is owned or when what it would buy is already the player's.
TEST_F(OffersTest, APurchaseButtonForWhatThePlayerHasIsHidden) {
    using commando::settings::kProducts;
    struct Case {
        const char* what;
        std::function<void(commando::Device&)> have;
        bool ads, levels, weapons;  // whether each button is shown
    };
    // Writes straight into the committed preferences before launch, as if an earlier session had
    // saved them.
    const auto prefs = [](commando::Device& d, std::string_view key, int value) {
        d.memory_prefs->committed.insert_or_assign(std::string(key), value);
    };
    // The near misses matter most: 13 of 14 levels, or guns 2 to 5 without gun6, must leave the
    // button shown because there is still something to buy.
    const Case cases[] = {
        {"nothing", [](commando::Device&) {}, true, true, true},
        {"remove ads owned", [](commando::Device& d) { d.purchases->owned.insert(std::string(kProducts[0].id)); }, false,
         true, true},
        {"all levels owned", [](commando::Device& d) { d.purchases->owned.insert(std::string(kProducts[1].id)); }, true,
         false, true},
        {"all weapons owned", [](commando::Device& d) { d.purchases->owned.insert(std::string(kProducts[2].id)); },
         true, true, false},
        {"every level open", [&](commando::Device& d) { prefs(d, "Unlock_Level", 14); }, true, false, true},
        {"thirteen levels open", [&](commando::Device& d) { prefs(d, "Unlock_Level", 13); }, true, true, true},
        {"guns 2 to 6", [&](commando::Device& d) { for (const auto& k : gun_keys()) prefs(d, k, 1); }, true, true,
         false},
        {"guns 2 to 5",
         [&](commando::Device& d) {
             // gun6 is stored as 0 instead of being left out, so a check for the key's mere
             // presence would fail this case.
             for (const auto& k : gun_keys()) prefs(d, k, k == "gun6" ? 0 : 1);
         },
         true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device = {};
        c.have(device);
        launch();
        // One frame and no answer to the store's initialization: the buttons must be right from
        // the menu's first frame.
        frames(1);
        EXPECT_EQ(shown(menu().removeAdsButton), c.ads);
        EXPECT_EQ(shown(menu().unlockAllLevels), c.levels);
        EXPECT_EQ(shown(menu().unlockAllWeapon), c.weapons);
    }
}

TEST_F(OffersTest, PurchaseWhileTheMenuIsDisabledIsGrantedWhenItIsBack) {
    start_with_store();
    click(menu().unlockAllLevels);
    menu().set_enabled(false);  // unsubscribes
    store().answer_purchase();
    // Even a second frame must not complete the purchase while no one is subscribed to grant it.
    frames(2);
    EXPECT_EQ(pref("Unlock_Level", 1), 1);
    EXPECT_EQ(store().pending_count(), 1u) << "left with the store, not completed ungranted";

    menu().set_enabled(true);
    frames(1);
    EXPECT_EQ(durable("Unlock_Level"), 14);
    EXPECT_EQ(store().pending_count(), 0u);
}

TEST_F(OffersTest, ProductOutsideTheThreeChangesNothing) {
    const std::string coins_pack = "games.commando.coin_pack";
    // Added before the first frame, so the product is already in the manager's list when the store
    // starts.
    manager().currentInApps.push_back(
        {"Coin pack", coins_pack, commando::InAppPurchaseManager::InAppHandler::InAppTypes::Consumable});
    start_with_store();
    // Taken after startup, so preferences written while starting do not count as a change.
    const engine::PrefMap before = world->store().values();
    manager().BuyProduct(coins_pack);
    store().answer_purchase();
    frames(1);
    EXPECT_EQ(manager().getBuyingId(), coins_pack);
    EXPECT_EQ(world->store().values(), before);
    EXPECT_TRUE(shown(menu().removeAdsButton));
    EXPECT_TRUE(shown(menu().unlockAllLevels));
    EXPECT_TRUE(shown(menu().unlockAllWeapon));
    // The purchase is completed although it grants nothing; otherwise it would stay pending.
    EXPECT_EQ(store().pending_count(), 0u);
}

TEST_F(OffersTest, ShortProductListOrNoManagerMakesTheButtonsDoNothing) {
    // Leaves only the first entry, so the levels and weapons handlers have no product to buy.
    manager().currentInApps.resize(1);
    start_with_store();
    call("unlockLevels");
    call("unlockWeapons");
    EXPECT_EQ(store().purchase_in_progress(), std::nullopt);
    call("removeAds");
    EXPECT_EQ(store().purchase_in_progress(), std::string(commando::settings::kProducts[0].id));
    // Ends the purchase that removeAds began, so that the last check can expect none in progress.
    store().fail_purchase(services::PurchaseFailureReason::UserCancelled);
    frames(1);
    EXPECT_TRUE(shown(menu().removeAdsButton));

    world->destroy(manager().game_object());
    frames(1);
    ASSERT_FALSE(commando::InAppPurchaseManager::inAppManager);
    for (const char* handler : {"removeAds", "unlockLevels", "unlockWeapons"}) call(handler);
    EXPECT_EQ(store().purchase_in_progress(), std::nullopt);
}

TEST_F(OffersTest, AutomaticStoreForPlay) {
    // SetUp() has already launched without this option, so the game is launched again to apply it.
    options.store_auto = true;
    launch();
    // The first frame asks and 29 more make 29/60 s, just short of the half second. Frame 31
    // brings it to 30/60 s.
    frames(30);  // the first frame asks
    EXPECT_EQ(log->count("OnInitialized: PASS"), 0);
    frames(1);  // half a second later
    EXPECT_EQ(log->count("OnInitialized: PASS"), 1);
    click(menu().removeAdsButton);
    frames(60 * 10);
    EXPECT_TRUE(shown(menu().removeAdsButton)) << "the confirmation waits for the player";
    ASSERT_FALSE(store().answer_purchase());  // Buy
    frames(1);
    EXPECT_FALSE(shown(menu().removeAdsButton));
    EXPECT_EQ(durable("remove_ads"), 1);
}

}  // namespace
}  // namespace offers_test
