#pragma once

namespace commando::driver {

class DriverExtensions;

// The money side's words for scenarios, on the control faces of the ad SDK,
// the video network, the purchasing service and the daily-rewards calendar:
// `sdk rewarded|interstitial|video|store|daily ...` decides what each of them
// reports; `expect ad KIND N` counts full-screen ads shown since the mark
// (across restart-app and crash-app), `expect banner` reads the banner and
// `expect store pending N` the purchases the store holds unfinished.
//
// An ad event returns once the SDK's thread has delivered it, and a store
// answer is queued for the service's next frame step, so in both cases the
// game acts on it in the next frame that the script runs. A step the stand-in
// cannot take (no load pending, nothing on screen) fails with its reason.
void register_sdk_commands(DriverExtensions& extensions);

}  // namespace commando::driver
