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

// One entry of the player's weapon list.
struct Weapon {
    std::string name;
    AmmoShown shown = AmmoShown::Magazine;
    int magazine = 0;
    int reserve = 0;
};

// The kit's eight slots: its own sidearm at slot 0, the grenade at slot 1,
// and the six guns of the game at slots 2 to 7 (gun 1 at 2, gun 2 at 6,
// gun 3 at 5, gun 4 at 4, gun 5 at 7, gun 6 at 3).
inline std::array<Weapon, 8> default_weapon_list() {
    return {{
        {"Sidearm", AmmoShown::Magazine, 12, 0},
        {"Grenade", AmmoShown::GrenadesInHand, 0, 0},
        {"Carbine", AmmoShown::MagazineAndReserve, 30, 120},           // gun 1
        {"Marksman Rifle", AmmoShown::MagazineAndReserve, 20, 80},     // gun 6
        {"Battle Rifle", AmmoShown::MagazineAndReserve, 25, 100},      // gun 4
        {"Shotgun", AmmoShown::MagazineAndReserve, 8, 40},             // gun 3
        {"Assault Rifle", AmmoShown::MagazineAndReserve, 30, 150},     // gun 2
        {"Light Machine Gun", AmmoShown::MagazineAndReserve, 100, 200} // gun 5
    }};
}

}  // namespace combat
