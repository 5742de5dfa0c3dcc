#include "driver/vocab/extensions.h"

#include "driver/vocab/kit.h"
#include "driver/vocab/sdk.h"

namespace commando::driver {

void register_game_extensions(DriverExtensions& extensions) {
    // The combat kit (kit ..., expect kit ...), the ad SDK, video network,
    // purchasing and calendar stand-ins (sdk ..., expect ad/banner/store ...)
    // register here as they arrive.
    register_kit_commands(extensions);
    register_sdk_commands(extensions);
}

}  // namespace commando::driver
