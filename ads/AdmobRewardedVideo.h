#pragma once

#include "platform/engine/behaviour.h"

namespace commando {

// The general rewarded-video controller: callers store a reward code under
// "AdString", then call ShowAd. (Skeleton: the ads work fills in the rest.)
class AdmobRewardedVideo : public engine::Behaviour {
public:
    static inline engine::Ref<AdmobRewardedVideo> instance;
    void ShowAd();
};

}  // namespace commando
