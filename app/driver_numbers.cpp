/*
 * Turns text into numbers and back under a grammar stricter than the library parsers'. Each parser
 * splits off one optional sign, checks the characters itself, and only then lets a converter
 * compute the value. The whole text must match, so spaces, trailing letters or a second sign give
 * nullopt.
 */
#include "app/driver_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine/number_text.h"

namespace commando::driver {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view s, std::size_t i) {
    while (i < s.size() && is_digit(s[i])) ++i;
    return i;
}

// Splits off one leading sign. from_chars takes '-' but not '+', so the text
// handed on keeps a '-' and drops a '+'.
struct Signed {
    std::string_view for_from_chars;
    std::string_view body;  // after the sign
};

Signed split_sign(std::string_view text) {
    if (!text.empty() && text.front() == '+') return {text.substr(1), text.substr(1)};
    if (!text.empty() && text.front() == '-') return {text, text.substr(1)};
    return {text, text};
}

}  // namespace

std::optional<std::int32_t> parse_int(std::string_view text) {
    const Signed s = split_sign(text);
    // An empty text, a lone sign and "+-5" stop here; in the last the body is "-5", whose first
    // character is no digit.
    if (s.body.empty() || skip_digits(s.body, 0) != s.body.size()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.for_from_chars.data(), s.for_from_chars.data() + s.for_from_chars.size(), value);
    if (ec != std::errc() || end != s.for_from_chars.data() + s.for_from_chars.size()) return std::nullopt;
    // Parsing in 64 bits lets 2147483648 arrive intact and be refused here; a value too long even
    // for 64 bits has already failed through ec.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<double> parse_number(std::string_view text) {
    const Signed s = split_sign(text);
    const std::string_view b = s.body;
    // digits [ '.' digits ] or '.' digits, then an optional exponent
    const std::size_t int_end = skip_digits(b, 0);
    std::size_t i = int_end;
    std::size_t fraction_digits = 0;
    if (i < b.size() && b[i] == '.') {
        const std::size_t frac_end = skip_digits(b, i + 1);
        fraction_digits = frac_end - i - 1;
        i = frac_end;
    }
    // One side of the point may be empty, as in "5." or ".5", but "." alone has no digits and is
    // refused.
    if (int_end == 0 && fraction_digits == 0) return std::nullopt;
    if (i < b.size() && (b[i] == 'e' || b[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < b.size() && (b[j] == '+' || b[j] == '-')) ++j;
        const std::size_t exp_end = skip_digits(b, j);
        // Once an 'e' is seen, digits must follow: "1e" and "1e+" are refused rather than read as
        // 1.
        if (exp_end == j) return std::nullopt;
        i = exp_end;
    }
    if (i != b.size()) return std::nullopt;
    const std::optional<double> value = engine::number_text::parse(s.for_from_chars);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::string format_number(double value) {
    std::string text = engine::number_text::shortest(value);
    // An empty conversion becomes "?", so the result is never an empty string.
    return text.empty() ? "?" : text;
}

}  // namespace commando::driver
