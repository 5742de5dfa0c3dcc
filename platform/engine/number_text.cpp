#include "platform/engine/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine::number_text {

namespace portable {

namespace {

// printf's correctly rounded text at `precision` in `format` ("%.*e" or
// "%.*f"); the widest fixed double has 309 integer digits.
std::string printed(const char* format, int precision, double value) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

bool reads_back(const std::string& text, double value) {
    const std::optional<double> read = parse(text);
    return read && *read == value && std::signbit(*read) == std::signbit(value);
}

// The fewest significant digits that still read back, in exponent form:
// among texts with that many digits the correctly rounded one is the
// nearest, so it reads back if any does; 17 always do.
std::string fewest_digits(double value) {
    for (int p = 0; p < 16; ++p)
        if (std::string text = printed("%.*e", p, value); reads_back(text, value)) return text;
    return printed("%.*e", 16, value);
}

// The same digits in fixed notation. When they reach the units (or beyond)
// the value is an integer, and its fixed text is that integer in full.
std::string as_fixed(const std::string& exponent_form, double value) {
    const std::size_t e_at = exponent_form.find('e');
    const int exponent = std::atoi(exponent_form.c_str() + e_at + 1);
    const bool negative = exponent_form.front() == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e_at; ++i)
        if (exponent_form[i] != '.') digits += exponent_form[i];
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1) return printed("%.*f", 0, value);
    std::string out = negative ? "-" : "";
    if (exponent >= 0) return out + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

}  // namespace

std::string shortest(double value) {
    if (!std::isfinite(value)) return printed("%.*g", 17, value);
    std::string exponent = fewest_digits(value);
    std::string plain = as_fixed(exponent, value);
    return plain.size() <= exponent.size() ? plain : exponent;
}

std::string fixed(double value) {
    if (!std::isfinite(value)) return printed("%.*g", 17, value);
    return as_fixed(fewest_digits(value), value);
}

std::optional<double> parse(std::string_view text) {
    // from_chars's syntax: no space, no '+' in front, no hex; inf,
    // infinity and nan in any case, after an optional '-'.
    const bool negative = !text.empty() && text.front() == '-';
    std::string word(text.substr(negative ? 1 : 0));
    for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (word == "inf" || word == "infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (word == "nan") return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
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
