#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "sim/random.h"

namespace commando::sim {

// A quantity that differs between players or sessions: a fixed value, or
// drawn from a distribution, and kept within [min, max].
struct Distribution {
    enum class Kind { Fixed, Uniform, Normal, Poisson };
    Kind kind = Kind::Fixed;
    double a = 0;  // the value; uniform's low end; normal's and poisson's mean
    double b = 0;  // uniform's high end; normal's standard deviation
    double min = -1e300, max = 1e300;

    double draw(Random& random) const;
    bool operator==(const Distribution&) const = default;
};

// How the simulated players behave. Each player draws its own skill and
// habits once, at its first launch; sessions are drawn day by day. The
// defaults are those of data/sim/default_model.toml.
struct PlayerModel {
    // Sessions a day and the minutes each lasts.
    Distribution sessions_per_day{Distribution::Kind::Poisson, 2, 0, 0, 8};
    Distribution session_minutes{Distribution::Kind::Normal, 9, 4, 2, 40};
    // The built-in player's aim error and reaction time, as factors of its usual ones.
    Distribution aim_error{Distribution::Kind::Normal, 3.5, 1, 1, 6};
    Distribution reaction{Distribution::Kind::Normal, 2.5, 0.6, 1, 4};
    // The chance that an offered rewarded ad is watched (a player's own, drawn once).
    Distribution watch_rewarded{Distribution::Kind::Uniform, 0.1, 0.6};
    // The chance that a session opens the menu's free-rewards cards.
    double free_rewards_per_session = 0.3;
    // Guns: bought with coins once the balance reaches the price plus this reserve.
    enum class GunPolicy { Never, Cheapest, Best };
    GunPolicy gun_policy = GunPolicy::Cheapest;
    int gun_reserve = 0;
    // The chance that a session makes an in-app purchase, and the shares of the products.
    double purchase_per_session = 0.01;
    double remove_ads_share = 0.3, unlock_levels_share = 0.4, unlock_weapons_share = 0.3;
    // The share of plays that go to survival rather than the next mission.
    double survival_share = 0.1;
    // A mission not won in this many game seconds counts as lost.
    double mission_time_limit = 300;
    // Stopping: after this many failures of one level, or by chance at the end of a day.
    int stop_after_failures = 5;
    double stop_per_day = 0.1;

    bool operator==(const PlayerModel&) const = default;
};

// A model file that cannot be read or does not fit: what() names the file,
// the line where known, and the key.
class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The defaults above, overridden by what the file sets. Every key must be
// known and of its type.
PlayerModel read_player_model(const std::filesystem::path& file);
PlayerModel parse_player_model(std::string_view text, const std::string& source_name);

}  // namespace commando::sim
