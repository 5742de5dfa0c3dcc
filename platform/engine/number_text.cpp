#include "platform/engine/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::number_text {

namespace portable {

namespace {

// printf's correctly rounded text at `precision` in `format` ("%.*e" or
// "%.*f"); the widest fixed double has 309 integer and 1074 fraction digits.
std::string printed(const char* format, int precision, double value) {
    char buffer[1600];
    const int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

bool reads_back(const std::string& text, double value) {
    const std::optional<double> read = parse(text);
    return read && *read == value && std::signbit(*read) == std::signbit(value);
}

// The fewest digits that still read back: among texts with that many digits,
// the correctly rounded one is the nearest, so it reads back if any does.
std::string fewest(const char* format, int first, int last, double value) {
    for (int p = first; p < last; ++p)
        if (std::string text = printed(format, p, value); reads_back(text, value)) return text;
    return printed(format, last, value);
}

}  // namespace

std::string shortest(double value) {
    if (!std::isfinite(value)) return printed("%.*g", 17, value);
    // 17 significant digits always read back; 1074 fraction digits are exact.
    std::string exponent = fewest("%.*e", 0, 16, value);
    std::string plain = fewest("%.*f", 0, 1074, value);
    return plain.size() <= exponent.size() ? plain : exponent;
}

std::string fixed(double value) {
    if (!std::isfinite(value)) return printed("%.*g", 17, value);
    return fewest("%.*f", 0, 1074, value);
}

std::optional<double> parse(std::string_view text) {
    // from_chars's syntax: no space, no '+' in front, no hex, inf or nan.
    if (text.empty() || text.front() == '+' ||
        text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return std::nullopt;
    const std::string copy(text);  // strtod reads up to a terminating zero
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // ERANGE also marks a subnormal result, which is a value like any other.
    if (errno == ERANGE && (value == 0 || std::isinf(value))) return std::nullopt;
    return value;
}

}  // namespace portable

#if defined(__cpp_lib_to_chars)

namespace {

std::string chars(double value, std::chars_format format, bool plain) {
    char buffer[1600];
    const auto [end, ec] = plain ? std::to_chars(buffer, buffer + sizeof buffer, value)
                                 : std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

std::string shortest(double value) { return chars(value, std::chars_format::general, true); }

std::string fixed(double value) { return chars(value, std::chars_format::fixed, false); }

std::optional<double> parse(std::string_view text) {
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

#else

std::string shortest(double value) { return portable::shortest(value); }

std::string fixed(double value) { return portable::fixed(value); }

std::optional<double> parse(std::string_view text) { return portable::parse(text); }

#endif

}  // namespace engine::number_text
