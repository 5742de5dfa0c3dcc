#pragma once

// Body sizes every fighter shares, in metres: what a body needs to stand
// and walk (the map's rules check it) and where shots land on it.
namespace combat {

inline constexpr double kBodyRadius = 0.4;
inline constexpr double kBodyHeight = 1.8;
inline constexpr double kEyeHeight = 1.7;
// The top of a body: a shot that enters above this hits the head.
inline constexpr double kHeadFrom = 1.5;
// Below this a shot hits the legs.
inline constexpr double kLegsBelow = 0.8;

}  // namespace combat
