// Store panel, reward offers, daily rewards, purchases and outside links.
// (Placeholder bodies until the money side lands.)
#include "menu/Main_Menu.h"

namespace commando {

void Main_Menu::on_enable() {}
void Main_Menu::on_disable() {}
void Main_Menu::Store_Clicked() {}
void Main_Menu::back_StorePanal() {}
void Main_Menu::Rewarded_200Coins() {}
void Main_Menu::Rewarded_500Coins() {}
void Main_Menu::Rewarded_1HealthKit() {}
void Main_Menu::Rewarded_3HealthKits() {}
void Main_Menu::Rewarded_1Grenade() {}
void Main_Menu::Rewarded_3GrenadePack() {}
void Main_Menu::Rewarded_1GunPack() {}
void Main_Menu::Rewarded_ULNextLevel() {}
void Main_Menu::dailyRewards() {}
void Main_Menu::removeAds() {}
void Main_Menu::unlockLevels() {}
void Main_Menu::unlockWeapons() {}
void Main_Menu::rateUs() {}
void Main_Menu::more() {}
void Main_Menu::privacy() {}
void Main_Menu::CrossAd1() {}
void Main_Menu::CrossAd2() {}
void Main_Menu::CrossAd_Exit() {}
void Main_Menu::DailyRewardClaimed(int) {}
engine::Sequence Main_Menu::StoreCardsShowing() { co_return; }
void Main_Menu::InAppPurchaseManager_PurchaseSucessFull() {}

}  // namespace commando
