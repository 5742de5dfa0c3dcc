#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace combat {

// How hard the enemies fight: the player's choice, kept with the settings
// and handed to the kit when a level starts.
enum class Difficulty { Easy, Normal, Hard };

inline constexpr std::array<Difficulty, 3> kDifficulties = {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard};

// "easy", "normal", "hard": the settings file's words.
constexpr std::string_view difficulty_name(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return "easy";
        case Difficulty::Hard: return "hard";
        case Difficulty::Normal: break;
    }
    return "normal";
}

constexpr std::optional<Difficulty> difficulty_named(std::string_view name) {
    for (const Difficulty d : kDifficulties)
        if (difficulty_name(d) == name) return d;
    return std::nullopt;
}

}  // namespace combat
