/*
 * Takes a controller's handlers off the ads SDK, if the world has one.
 */
#include "ads/sdk_thread.h"

#include "platform/services/ad_sdk.h"

namespace commando {

void detach_from_ads_sdk(engine::Behaviour& controller) {
    if (auto* sdk = controller.world().service<services::AdSdk>()) sdk->detach(&controller);
}

}  // namespace commando
