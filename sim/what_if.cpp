/*
 * Turns NAME=VALUE settings into economy overrides and back into text. Both directions walk the
 * same table, whose rows pair a name with a function that returns the matching optional inside an
 * EconomyOverrides. An amount nobody set stays empty and is left out of the description.
 */
#include "sim/what_if.h"

#include <charconv>

#include "gameplay/UI_Custom.h"
#include "menu/gun_table.h"

namespace commando::sim {

namespace {

// The gun number is a template argument so that each gun gets a plain function whose address fits
// the table's slot pointer, which could not carry a captured number.
template <int Gun>
std::optional<int>& gun_price(EconomyOverrides& o) {
    return o.gun_price[Gun];
}
std::optional<int>& level_complete_coins(EconomyOverrides& o) { return o.level_complete_coins; }

}  // namespace

const std::vector<WhatIfAmount>& what_if_amounts() {
    static const std::vector<WhatIfAmount> table{
        {"gun2.price", "coins gun 2 costs in the weapon store", guns::find_gun(2)->price, &gun_price<2>},
        {"gun3.price", "coins gun 3 costs", guns::find_gun(3)->price, &gun_price<3>},
        {"gun4.price", "coins gun 4 costs", guns::find_gun(4)->price, &gun_price<4>},
        {"gun5.price", "coins gun 5 costs", guns::find_gun(5)->price, &gun_price<5>},
        {"gun6.price", "coins gun 6 costs", guns::find_gun(6)->price, &gun_price<6>},
        {"level_complete.coins", "coins the level-complete screen pays", UI_Custom::kLevelCompleteCoins,
         &level_complete_coins},
    };
    return table;
}

EconomyOverrides read_what_if(const std::vector<std::string>& settings) {
    EconomyOverrides overrides;
    for (const std::string& setting : settings) {
        const std::size_t eq = setting.find('=');
        // Without an '=' the whole setting is taken as the name; if that name is known, the empty
        // text below still rejects it.
        const std::string_view name = std::string_view(setting).substr(0, eq);
        const WhatIfAmount* amount = nullptr;
        for (const WhatIfAmount& a : what_if_amounts())
            if (a.name == name) amount = &a;
        if (!amount) {
            std::string known;
            for (const WhatIfAmount& a : what_if_amounts()) known += (known.empty() ? "" : ", ") + std::string(a.name);
            throw WhatIfError("--set " + setting + ": expected NAME=VALUE with NAME one of " + known);
        }
        const std::string_view text = eq == std::string::npos ? "" : std::string_view(setting).substr(eq + 1);
        int value = -1;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The end check refuses trailing characters: "20x" parses as 20 but stops at the x. A
        // number too big for int comes back as an error, and "-5" parses but fails the range
        // check.
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 || value > 1'000'000'000)
            throw WhatIfError("--set " + setting + ": expected a whole number of coins from 0 to 1000000000");
        amount->slot(overrides) = value;
    }
    return overrides;
}

std::string describe(const EconomyOverrides& overrides) {
    std::string out;
    // The slot functions take a non-const reference, so they are given a copy. Output follows the
    // table's order, not the order in which the settings were given.
    EconomyOverrides copy = overrides;
    for (const WhatIfAmount& a : what_if_amounts())
        if (const std::optional<int>& v = a.slot(copy))
            out += (out.empty() ? "" : " ") + std::string(a.name) + "=" + std::to_string(*v);
    return out.empty() ? "none" : out;
}

}  // namespace commando::sim
