#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace commando::driver {

// An expected number as a script writes it: a value (`5`), or a comparison
// in its place (`<100`, `<=3`, `>0`, `>=200`).
struct NumberCheck {
    enum class Op { Equal, Less, LessEqual, Greater, GreaterEqual };
    Op op = Op::Equal;
    double value = 0;

    // `tolerance` widens Equal only; a comparison is exact.
    bool holds(double actual, double tolerance = 0) const;
    // "5", "<100", ">=200": what a failure says was expected.
    std::string text() const;
};

// The comparison operator that starts the word ("<", "<=", ">", ">="),
// or nullopt for a word that is not a comparison.
std::optional<NumberCheck::Op> comparison_of(std::string_view word, std::size_t& length);

}  // namespace commando::driver
