#include "ads/AdsManager.h"

namespace commando {

void AdsManager::ShowBanner() {}
void AdsManager::HideBanner() {}
void AdsManager::showAds() {}
void AdsManager::ShowInterstitial() {}

}  // namespace commando
