#pragma once

// How well an enemy sees and hears, and how an alert spreads through its
// pack: the numbers a designer tunes, in one place. Metres and seconds.
namespace combat::senses {

// A guard looks around this often.
inline constexpr double kLookInterval = 0.25;
// A guard sees this far within its field of view (the cosine of half its
// width: 0.5 is 120 degrees wide); an enemy on the alert sees all round,
// this far.
inline constexpr double kSightRange = 45;
inline constexpr double kFieldOfViewCos = 0.5;
inline constexpr double kAlertSightRange = 60;
// Nobody this near goes unnoticed, whatever the way the guard faces.
inline constexpr double kNoticeRange = 4;
// A running player's steps are heard this far.
inline constexpr double kRunningHeard = 12;
// Shots are heard this far: the player's and an enemy's own.
inline constexpr double kPlayerShotHeard = 35;
inline constexpr double kEnemyShotHeard = 25;
// A grenade's blast is heard this far.
inline constexpr double kBlastHeard = 45;
// A guard that is alerted calls out to its pack: the mates this near hear it.
inline constexpr double kAlertCallHeard = 15;
// The time from noticing to acting, drawn between these.
inline constexpr double kReactionLow = 0.5, kReactionHigh = 1.0;

}  // namespace combat::senses
