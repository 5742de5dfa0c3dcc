/*
 * Reads a TOML player model into a PlayerModel and draws values from its distributions. The text
 * is parsed first, then a reader walks its sections, looks up each "section.key" in a table of
 * setters and checks the value before storing it. Keys that the file leaves out keep PlayerModel's
 * defaults. Syntax errors, unknown keys and bad values all surface as ModelError with the source
 * name and line.
 */
#include "sim/player_model.h"

#include "sim/files.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <toml++/toml.h>

namespace commando::sim {

// The meaning of a and b depends on the kind: low and high for uniform, mean and deviation for
// normal, and a alone as the mean for Poisson or as the fixed value.
double Distribution::draw(Random& random) const {
    double v = a;
    switch (kind) {
        case Kind::Fixed: break;
        case Kind::Uniform: v = random.between(a, b); break;
        case Kind::Normal: v = random.normal(a, b); break;
        case Kind::Poisson: v = random.poisson(a); break;
    }
    // std::clamp needs min to be no greater than max; the reader below refuses a model that breaks
    // this.
    return std::clamp(v, min, max);
}

namespace {

// One mebibyte, 1,048,576 bytes; a larger file is refused before its contents are read.
constexpr std::size_t kMaxModelBytes = std::size_t{1} << 20;

// Holds a reference to the caller's model and fills it in place, so a failure midway leaves it
// partly filled. parse_player_model keeps that model local, and the exception discards it.
class ModelReader {
public:
    ModelReader(std::string source, PlayerModel& model) : source_(std::move(source)), model_(model) {}

    void read(const toml::table& doc) {
        // The accepted keys and their ranges live in this one table; a new setting needs an entry
        // here to be readable. Settings stored as int are cut toward zero after the range check,
        // so a reserve of 2.9 becomes 2, and a failure limit of at least 1 cannot become 0.
        const std::map<std::string, std::function<void(const toml::node&, const std::string&)>, std::less<>> keys{
            {"sessions.per_day", [&](auto& n, auto& k) { model_.sessions_per_day = distribution(n, k); }},
            {"sessions.minutes", [&](auto& n, auto& k) { model_.session_minutes = distribution(n, k); }},
            {"skill.aim_error", [&](auto& n, auto& k) { model_.aim_error = distribution(n, k); }},
            {"skill.reaction", [&](auto& n, auto& k) { model_.reaction = distribution(n, k); }},
            {"ads.watch_rewarded", [&](auto& n, auto& k) { model_.watch_rewarded = distribution(n, k); }},
            {"ads.free_rewards_per_session", [&](auto& n, auto& k) { model_.free_rewards_per_session = share(n, k); }},
            {"guns.buy", [&](auto& n, auto& k) { model_.gun_policy = gun_policy(n, k); }},
            {"guns.reserve", [&](auto& n, auto& k) { model_.gun_reserve = static_cast<int>(number(n, k, 0, 1e6)); }},
            {"purchases.per_session", [&](auto& n, auto& k) { model_.purchase_per_session = share(n, k); }},
            {"purchases.remove_ads", [&](auto& n, auto& k) { model_.remove_ads_share = number(n, k, 0, 1e6); }},
            {"purchases.unlock_levels", [&](auto& n, auto& k) { model_.unlock_levels_share = number(n, k, 0, 1e6); }},
            {"purchases.unlock_weapons", [&](auto& n, auto& k) { model_.unlock_weapons_share = number(n, k, 0, 1e6); }},
            {"play.survival_share", [&](auto& n, auto& k) { model_.survival_share = share(n, k); }},
            {"play.mission_time_limit", [&](auto& n, auto& k) { model_.mission_time_limit = number(n, k, 10, 3600); }},
            {"stop.after_failures_of_one_level",
             [&](auto& n, auto& k) { model_.stop_after_failures = static_cast<int>(number(n, k, 1, 1e6)); }},
            {"stop.per_day", [&](auto& n, auto& k) { model_.stop_per_day = share(n, k); }},
        };
        for (const auto& [section, node] : doc) {
            const toml::table* table = node.as_table();
            // A key written above the first section header is not a table, so it is refused here.
            if (!table) fail(node, std::string(section.str()), "a table ([" + std::string(section.str()) + "])");
            for (const auto& [name, value] : *table) {
                const std::string key = std::string(section.str()) + "." + std::string(name.str());
                const auto known = keys.find(key);
                // An unknown key is an error, because otherwise a misspelled one would quietly
                // leave the default in force.
                if (known == keys.end()) fail(value, key, "a known key of the player model");
                known->second(value, key);
            }
        }
    }

private:
    // Being marked noreturn lets callers use it as their last statement without returning a value.
    [[noreturn]] void fail(const toml::node& node, const std::string& key, const std::string& expected) const {
        throw ModelError(source_ + ":" + std::to_string(node.source().begin.line) + ": " + key + ": expected " +
                         expected);
    }

    double number(const toml::node& node, const std::string& key, double low, double high) const {
        const std::optional<double> v = node.value<double>();
        // TOML allows nan and inf, and nan would pass both comparisons, hence the finite check.
        // Both bounds are allowed values.
        if (!v || !std::isfinite(*v) || *v < low || *v > high)
            fail(node, key, "a number from " + trimmed(low) + " to " + trimmed(high));
        return *v;
    }
    double share(const toml::node& node, const std::string& key) const { return number(node, key, 0, 1); }

    PlayerModel::GunPolicy gun_policy(const toml::node& node, const std::string& key) const {
        const std::optional<std::string> v = node.value<std::string>();
        // A value that is not a string gives an empty optional, which equals none of these words
        // and so reaches the failure.
        if (v == "never") return PlayerModel::GunPolicy::Never;
        if (v == "cheapest") return PlayerModel::GunPolicy::Cheapest;
        if (v == "best") return PlayerModel::GunPolicy::Best;
        fail(node, key, "\"never\", \"cheapest\" or \"best\"");
    }

    // A number, or a table { kind = "...", ... }.
    Distribution distribution(const toml::node& node, const std::string& key) const {
        if (node.is_number()) {
            const double v = number(node, key, -1e9, 1e9);
            // A plain number is its own minimum and maximum: 3 is drawn as 3 each time.
            return {Distribution::Kind::Fixed, v, 0, v, v};
        }
        const toml::table* t = node.as_table();
        if (!t) fail(node, key, "a number or a table with kind = \"uniform\", \"normal\" or \"poisson\"");
        Distribution d;
        const std::optional<std::string> kind = (*t)["kind"].value<std::string>();
        // The order matters: the first name is stored in a and the second in b. The names also
        // decide which fields are accepted, so a mean under "uniform" is refused.
        std::vector<std::string> needs;
        if (kind == "uniform") d.kind = Distribution::Kind::Uniform, needs = {"low", "high"};
        else if (kind == "normal") d.kind = Distribution::Kind::Normal, needs = {"mean", "sd"};
        else if (kind == "poisson") d.kind = Distribution::Kind::Poisson, needs = {"mean"};
        else fail(node, key + ".kind", "\"uniform\", \"normal\" or \"poisson\"");
        for (const auto& [name, value] : *t) {
            const std::string field(name.str());
            const std::string where = key + "." + field;
            if (field == "kind") continue;
            const bool needed = std::find(needs.begin(), needs.end(), field) != needs.end();
            if (!needed && field != "min" && field != "max")
                fail(value, where, "one of kind, " + join(needs) + ", min, max");
            const double v = number(value, where, -1e9, 1e9);
            if (field == "min") d.min = v;
            else if (field == "max") d.max = v;
            else if (field == needs[0]) d.a = v;
            else d.b = v;
        }
        // The loop above sees only fields that are present, so missing ones are looked for
        // separately.
        for (const std::string& field : needs)
            if (!t->contains(field)) fail(node, key + "." + field, "a number (it is missing)");
        // Also catches a lone min that lies above the default max, or a lone max below the default
        // min.
        if (d.min > d.max) fail(node, key + ".min", "at most max");
        if (d.kind == Distribution::Kind::Uniform && d.a > d.b) fail(node, key + ".low", "at most high");
        // The last needed name is the field at fault in both cases: sd for normal, mean for
        // Poisson.
        if ((d.kind == Distribution::Kind::Normal && d.b < 0) || (d.kind == Distribution::Kind::Poisson && d.a < 0))
            fail(node, key + "." + needs.back(), "a number of at least 0");
        return d;
    }

    static std::string join(const std::vector<std::string>& words) {
        std::string out;
        for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
        return out;
    }
    // Shortens the six decimals of std::to_string for messages: 10.000000 becomes 10, and 0.500000
    // becomes 0.5.
    static std::string trimmed(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }

    std::string source_;
    PlayerModel& model_;
};

}  // namespace

PlayerModel parse_player_model(std::string_view text, const std::string& source_name) {
    PlayerModel model;
    try {
        ModelReader(source_name, model).read(toml::parse(text, source_name));
    } catch (const toml::parse_error& e) {
        // Put in the same source-and-line form as the reader's own errors, so callers handle one
        // exception type.
        throw ModelError(source_name + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description()));
    }
    return model;
}

PlayerModel read_player_model(const std::filesystem::path& file) {
    std::string text;
    // The path doubles as the source name, so later messages point into the file.
    if (const std::optional<std::string> error = read_small_file(file, kMaxModelBytes, text))
        throw ModelError(file.string() + ": " + *error);
    return parse_player_model(text, file.string());
}

}  // namespace commando::sim
