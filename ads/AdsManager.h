#pragma once

#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"

namespace commando {

// The single entry point for banner, interstitial and full-screen video ads.
// (Skeleton: the operations other controllers call; the ads work fills in
// the rest.)
class AdsManager : public engine::Behaviour {
public:
    static inline engine::Ref<AdsManager> instance;

    void ShowBanner();
    void HideBanner();
    void showAds();
    void ShowInterstitial();

    engine::ObjectRef CrossAd;
};

}  // namespace commando
