/*
 * Tests a measured number against an expected value or comparison, prints that expectation, and
 * recognises the operator at the start of a word.
 */
#include "driver/lang/number_check.h"

#include <cmath>

#include "driver/lang/numbers.h"

namespace commando::driver {

bool NumberCheck::holds(double actual, double tolerance) const {
    switch (op) {
        case Op::Less: return actual < value;
        case Op::LessEqual: return actual <= value;
        case Op::Greater: return actual > value;
        case Op::GreaterEqual: return actual >= value;
        case Op::Equal: break;
    }
    return std::abs(actual - value) <= tolerance;
}

std::string NumberCheck::text() const {
    // Indexed by the numeric value of op, so the signs must stay in the order of the Op enum.
    static constexpr const char* kSigns[] = {"", "<", "<=", ">", ">="};
    return kSigns[static_cast<int>(op)] + format_number(value);
}

// For ">=200" length is 2, so the number starts at "200"; for "5" it is 0.
std::optional<NumberCheck::Op> comparison_of(std::string_view word, std::size_t& length) {
    const bool equal = word.size() >= 2 && word[1] == '=';
    length = equal ? 2 : 1;
    if (word.starts_with('<')) return equal ? NumberCheck::Op::LessEqual : NumberCheck::Op::Less;
    if (word.starts_with('>')) return equal ? NumberCheck::Op::GreaterEqual : NumberCheck::Op::Greater;
    length = 0;
    return std::nullopt;
}

}  // namespace commando::driver
