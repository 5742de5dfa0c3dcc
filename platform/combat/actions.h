#pragma once

#include <array>
#include <string_view>

// The kit's input actions. Keyboard and mouse, a gamepad, the scene's
// on-screen buttons and the scenario driver all drive the player's body
// through these names on the engine's Input: a held key per action, and two
// axes for looking (degrees turned this frame; right and up are positive).
namespace combat::actions {

inline constexpr std::string_view kForward = "Forward";
inline constexpr std::string_view kBack = "Back";
inline constexpr std::string_view kLeft = "Left";
inline constexpr std::string_view kRight = "Right";
inline constexpr std::string_view kRun = "Run";
inline constexpr std::string_view kFire = "Fire";
inline constexpr std::string_view kReload = "Reload";    // acts once per press
inline constexpr std::string_view kGrenade = "Grenade";  // acts once per press
inline constexpr std::string_view kHeal = "Heal";        // acts once per press
// Acts once per press: from the chosen gun to the sidearm and back.
inline constexpr std::string_view kSwitchWeapon = "Switch";
// Every action that is a key, held or pressed.
inline constexpr std::array<std::string_view, 10> kKeys = {kForward, kBack,    kLeft,   kRight, kRun,
                                                           kFire,    kReload,  kGrenade, kHeal, kSwitchWeapon};
inline constexpr std::string_view kLookX = "Look X";
inline constexpr std::string_view kLookY = "Look Y";
// Pause is the game's own: the Escape key and the pause button.

}  // namespace combat::actions
