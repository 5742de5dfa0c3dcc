#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace commando::driver {

// A decimal int in the 32-bit range, with an optional sign; nothing else.
std::optional<std::int32_t> parse_int(std::string_view text);

// A decimal int or float ("3", "-0.5", ".25", "1e-7"); no hex, inf or nan.
std::optional<double> parse_number(std::string_view text);

// The shortest text that reads back as the same double ("1", "0.5", "1e-07").
std::string format_number(double value);

}  // namespace commando::driver
