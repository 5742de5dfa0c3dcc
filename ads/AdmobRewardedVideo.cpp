#include "ads/AdmobRewardedVideo.h"

namespace commando {

void AdmobRewardedVideo::ShowAd() {}

}  // namespace commando
