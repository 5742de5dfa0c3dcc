#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::number_text {

// std::to_chars and std::from_chars for double where the standard library
// has them, and the same results through the C library where it does not
// (the web build's libc++ lacks the floating-point overloads).

// The shortest text that reads back as the same double, fixed or exponent
// form, whichever is shorter ("1", "0.5", "1e-07", "1e+23").
std::string shortest(double value);
// The shortest fixed-notation text that reads back as the same double,
// never an exponent ("0.0000001", "100").
std::string fixed(double value);
// The whole text as a decimal double, as std::from_chars reads it (inf and
// nan included): nullopt when any of it is left over or the value is out of
// range (a nonzero value that would read as zero or as infinity).
std::optional<double> parse(std::string_view text);

// The C-library forms themselves, for the builds that have both to compare.
namespace portable {
std::string shortest(double value);
std::string fixed(double value);
std::optional<double> parse(std::string_view text);
}  // namespace portable

}  // namespace engine::number_text
