#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/engine/prefs_store.h"
#include "progress/economy_overrides.h"
#include "progress/keys.h"

// The six guns of the weapon store: ownership key, price in coins, the price
// text the weapon panel shows while the gun is for sale. The weapon slot
// that equips a gun in the gameplay scene is the combat kit's to know
// (combat::FirstPersonPlayer::gun_slot).
namespace commando::guns {

struct Gun {
    int number;
    std::string_view key;
    int price;  // 0 for gun 1, which is never sold
    std::string_view price_text;
};

// What the price text reads for a gun the player owns.
inline constexpr std::string_view kAvailableText = "AVAILABLE";

inline constexpr int kGunCount = 6;
inline constexpr std::array<Gun, kGunCount> kGuns{{
    {1, keys::gun1, 0, kAvailableText},
    {2, keys::gun2, 1500, "1500$"},
    {3, keys::gun3, 2500, "2500$"},
    {4, keys::gun4, 3500, "3500$"},
    {5, keys::gun5, 4500, "4500$"},
    {6, keys::gun6, 5500, "5500$"},
}};

// Gun 1 to 6; nullptr for any other number.
constexpr const Gun* find_gun(int number) {
    return number >= 1 && number <= kGunCount ? &kGuns[static_cast<std::size_t>(number - 1)] : nullptr;
}

// What the gun costs in this World: its price, unless a what-if run of the
// simulator has put another in its place.
inline int price_of(const Gun& gun) {
    return economy_overrides().gun_price[static_cast<std::size_t>(gun.number)].value_or(gun.price);
}
inline std::string price_text_of(const Gun& gun) {
    const int price = price_of(gun);
    return price == gun.price ? std::string(gun.price_text) : std::to_string(price) + "$";
}

// Owned means the key holds exactly 1; absent, 0, 2 or anything else is not owned.
inline bool gun_owned(const engine::PrefsStore& store, int number) {
    const Gun* gun = find_gun(number);
    return gun && store.get_int(gun->key, 0) == 1;
}

}  // namespace commando::guns
