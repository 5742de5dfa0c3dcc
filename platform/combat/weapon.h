#pragma once

#include <array>
#include <string>

namespace combat {

// What a weapon's ammunition display shows.
enum class AmmoShown {
    Magazine,             // one count: the rounds in the magazine (spares are unlimited)
    MagazineAndReserve,   // two counts: magazine / spare rounds
    GrenadesInHand,       // one count: the grenade weapon's ammunition
};

// How a gun shoots: fixed for each slot.
struct Ballistics {
    double damage = 0;            // per pellet, on the body
    double rounds_per_second = 0;
    int magazine_size = 0;
    double spread_degrees = 0;    // widest angle a pellet strays from the aim
    double range = 0;             // metres
    double reload_seconds = 0;
    int pellets = 1;              // a shotgun's shot is several pellets
};

// How much a hit does by where it lands.
inline constexpr double kHeadMultiplier = 2.5;
inline constexpr double kLegsMultiplier = 0.75;

// One entry of the player's weapon list: what it shoots and what it holds.
struct Weapon {
    std::string name;
    AmmoShown shown = AmmoShown::Magazine;
    int magazine = 0;
    int reserve = 0;
    Ballistics ballistics;

    bool fires() const { return ballistics.rounds_per_second > 0; }
};

// The kit's eight slots: its own sidearm at slot 0, the grenade at slot 1,
// and the six guns of the game at slots 2 to 7 (the menu's gun table names
// the slot of each gun).
inline std::array<Weapon, 8> default_weapon_list() {
    //                        damage  rps  mag  spread range reload pellets
    return {{
        {"Sidearm", AmmoShown::Magazine, 12, 0, {26, 4, 12, 1.0, 60, 1.2, 1}},
        {"Grenade", AmmoShown::GrenadesInHand, 0, 0, {}},
        {"Carbine", AmmoShown::MagazineAndReserve, 30, 120, {34, 9, 30, 0.8, 80, 1.8, 1}},
        {"Marksman Rifle", AmmoShown::MagazineAndReserve, 20, 80, {60, 3, 20, 0.3, 150, 2.4, 1}},
        {"Battle Rifle", AmmoShown::MagazineAndReserve, 25, 100, {45, 7, 25, 0.7, 110, 2.2, 1}},
        {"Shotgun", AmmoShown::MagazineAndReserve, 8, 40, {14, 1.5, 8, 5, 30, 2.8, 8}},
        {"Assault Rifle", AmmoShown::MagazineAndReserve, 30, 150, {36, 10, 30, 0.9, 90, 2.0, 1}},
        {"Light Machine Gun", AmmoShown::MagazineAndReserve, 100, 200, {34, 12, 100, 1.5, 100, 4.5, 1}},
    }};
}

}  // namespace combat
