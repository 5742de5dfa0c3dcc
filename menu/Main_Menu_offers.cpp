// The menu's store panel and reward offers, the daily-reward grants, the
// three in-app purchases with their results, and the outside links.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ads/AdmobRewardedVideo.h"
#include "menu/Main_Menu.h"
#include "menu/menu_calls.h"
#include "transitions/timed_reveal.h"
#include "platform/services/daily_rewards.h"
#include "platform/services/daily_rewards_calendar.h"
#include "platform/services/purchasing.h"
#include "platform/services/sound.h"
#include "progress/daily_claim_record.h"
#include "progress/keys.h"
#include "progress/counters.h"
#include "progress/reward_codes.h"
#include "purchases/InAppPurchaseManager.h"

namespace commando {

namespace {

// The purchase manager's product list, by the index the menu uses.
constexpr std::size_t kRemoveAdsProduct = 0;
constexpr std::size_t kUnlockLevelsProduct = 1;
constexpr std::size_t kUnlockWeaponsProduct = 2;

// What a claimed calendar day gives: an amount added to a counter (for the
// coin days, the amount the calendar's own list shows), or a gun owned.
struct DailyGrant {
    enum class Kind { Add, AddListedAmount, Own };
    Kind kind;
    std::string_view key;
    int amount = 0;
};
constexpr std::array<DailyGrant, 10> kDailyGrants{{
    {DailyGrant::Kind::AddListedAmount, keys::coins},
    {DailyGrant::Kind::Add, keys::grenades, 3},
    {DailyGrant::Kind::Own, keys::gun4},
    {DailyGrant::Kind::Add, keys::health, 5},
    {DailyGrant::Kind::Own, keys::gun6},
    {DailyGrant::Kind::AddListedAmount, keys::coins},
    {DailyGrant::Kind::Add, keys::health, 8},
    {DailyGrant::Kind::Add, keys::grenades, 8},
    {DailyGrant::Kind::AddListedAmount, keys::coins},
    {DailyGrant::Kind::Add, keys::grenades, 20},
}};

constexpr double kPrivacySoundVolume = 1.0;

// The caller's side of a rewarded offer: the code first, then the ad.
void offer_reward(engine::World& world, std::string_view code) {
    world.store().set_string(keys::AdString, code);
    if (AdmobRewardedVideo* video = AdmobRewardedVideo::instance.get()) video->ShowAd();
}

void buy_product(std::size_t index) {
    InAppPurchaseManager* manager = InAppPurchaseManager::inAppManager.get();
    if (!manager || manager->currentInApps.size() <= index) return;
    manager->BuyProduct(manager->currentInApps[index].inAppID);
}

// Whether the manager's most recent purchase is the product at that index.
bool bought(const InAppPurchaseManager& manager, std::size_t index) {
    const auto& id = manager.getBuyingId();
    return id && index < manager.currentInApps.size() && manager.currentInApps[index].inAppID == *id;
}

// Whether the store reports the product at that index owned.
bool owned(engine::World& world, std::size_t index) {
    const InAppPurchaseManager* manager = InAppPurchaseManager::inAppManager.get();
    const auto* store = world.service<services::PurchasingService>();
    return manager && store && index < manager->currentInApps.size() &&
           store->record().owned.contains(manager->currentInApps[index].inAppID);
}

bool every_gun_owned(const engine::PrefsStore& prefs) {
    for (int gun = 2; gun <= 6; ++gun)
        if (prefs.get_int(keys::gun_key(gun), 0) != 1) return false;
    return true;
}

}  // namespace

// ---- subscription to purchase results -----------------------------------------------

void Main_Menu::on_enable() {
    InAppPurchaseManager::add_PurchaseSucessFull({*this, &Main_Menu::InAppPurchaseManager_PurchaseSucessFull});
}

void Main_Menu::on_disable() {
    InAppPurchaseManager::remove_PurchaseSucessFull({*this, &Main_Menu::InAppPurchaseManager_PurchaseSucessFull});
}

// ---- store panel ----------------------------------------------------------------------

void Main_Menu::Store_Clicked() {
    engine::show(StorePanal);
    start_sequence("StoreCardsShowing", StoreCardsShowing());
}

engine::Sequence Main_Menu::StoreCardsShowing() {
    return timed_reveal(world(), {{0.2, goldCard}, {0.1, medCard}, {0.1, gunCard}, {0.1, greCard}});
}

void Main_Menu::back_StorePanal() {
    engine::hide(StorePanal);
    engine::hide(goldCard);
    engine::hide(medCard);
    engine::hide(gunCard);
    engine::hide(greCard);
    menu_calls::show_ads();
}

// ---- rewarded offers ------------------------------------------------------------------

void Main_Menu::Rewarded_200Coins() { offer_reward(world(), reward_codes::Get200Coins); }
void Main_Menu::Rewarded_500Coins() { offer_reward(world(), reward_codes::Get500Coins); }
void Main_Menu::Rewarded_1HealthKit() { offer_reward(world(), reward_codes::Get1HealthKit); }
void Main_Menu::Rewarded_3HealthKits() { offer_reward(world(), reward_codes::Get3HealthKit); }
void Main_Menu::Rewarded_1Grenade() { offer_reward(world(), reward_codes::Get1Grenade); }
void Main_Menu::Rewarded_3GrenadePack() { offer_reward(world(), reward_codes::Get3Grenade); }
void Main_Menu::Rewarded_1GunPack() { offer_reward(world(), reward_codes::Get1Gun); }
void Main_Menu::Rewarded_ULNextLevel() { offer_reward(world(), reward_codes::ULNextLevel); }

// ---- daily rewards ----------------------------------------------------------------------

void Main_Menu::dailyRewards() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    if (engine::GameObject* landscape = world().find(services::DailyRewardsCalendar::kObjectName))
        if (engine::GameObject* calendar = landscape->child(0)) calendar->show();
}

void Main_Menu::DailyRewardClaimed(int day) {
    if (day < 1 || day > static_cast<int>(kDailyGrants.size())) return;
    const DailyGrant& grant = kDailyGrants[static_cast<std::size_t>(day - 1)];
    const auto* calendar = world().service<services::DailyRewardsService>();
    engine::PrefsStore& store = world().store();
    if (grant.kind == DailyGrant::Kind::Own) {
        store.set_int(grant.key, 1);
    } else {
        int amount = grant.amount;
        if (grant.kind == DailyGrant::Kind::AddListedAmount) {
            const services::DailyReward* listed = calendar ? calendar->reward(day) : nullptr;
            amount = listed ? listed->amount : 0;
        }
        counters::add(store, grant.key, 0, amount);
    }
    // The claim is saved in the same flush as what it pays, so that no
    // relaunch can pay the day again and no crash can keep a claim unpaid.
    // A failed save is reported and both stay pending for the next one.
    if (calendar) write_daily_claim_record(store, calendar->record());
    store.save();
}

// ---- in-app purchases ------------------------------------------------------------------

void Main_Menu::HideOwnedOffers() {
    // Bought in an earlier session, or earned another way: nothing left to
    // buy, and the store would refuse a second purchase as a duplicate.
    const engine::PrefsStore& prefs = world().store();
    if (owned(world(), kRemoveAdsProduct) || prefs.get_int(keys::remove_ads, 0) == 1) engine::hide(removeAdsButton);
    if (owned(world(), kUnlockLevelsProduct) ||
        prefs.get_int(keys::Unlock_Level, keys::kUnlockLevelDefault) >= keys::kMissionLevels)
        engine::hide(unlockAllLevels);
    if (owned(world(), kUnlockWeaponsProduct) || every_gun_owned(prefs)) engine::hide(unlockAllWeapon);
}

void Main_Menu::removeAds() { buy_product(kRemoveAdsProduct); }
void Main_Menu::unlockLevels() { buy_product(kUnlockLevelsProduct); }
void Main_Menu::unlockWeapons() { buy_product(kUnlockWeaponsProduct); }

void Main_Menu::InAppPurchaseManager_PurchaseSucessFull() {
    const InAppPurchaseManager* manager = InAppPurchaseManager::inAppManager.get();
    if (!manager) return;
    engine::PrefsStore& store = world().store();
    // No flush here: the purchase manager saves the grant and completes the
    // purchase with the store only once the save has succeeded.
    if (bought(*manager, kRemoveAdsProduct)) {
        engine::hide(removeAdsButton);
        store.set_int(keys::remove_ads, 1);
    }
    if (bought(*manager, kUnlockLevelsProduct)) {
        store.set_int(keys::Unlock_Level, keys::kMissionLevels);
        initialize_LSS();
        engine::hide(unlockAllLevels);
    }
    if (bought(*manager, kUnlockWeaponsProduct)) {
        for (int gun = 2; gun <= 6; ++gun) store.set_int(keys::gun_key(gun), 1);
        engine::hide(unlockAllWeapon);
    }
}

// ---- outside pages ------------------------------------------------------------------------

void Main_Menu::rateUs() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    world().open_url(storePageLink);
}

void Main_Menu::more() {
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    world().open_url(developerPageLink);
}

void Main_Menu::privacy() {
    if (auto* sound = world().service<services::SoundService>())
        sound->set_ui_sound_volume(menu_calls::kButtonSound, kPrivacySoundVolume);
    menu_calls::play_ui_sound(world(), menu_calls::kButtonSound);
    world().open_url(privacyPolicyLink);
}

void Main_Menu::CrossAd1() { world().open_url(crossPromoLink1); }
void Main_Menu::CrossAd2() { world().open_url(crossPromoLink2); }
void Main_Menu::CrossAd_Exit() { engine::hide(CrossAd); }

}  // namespace commando
