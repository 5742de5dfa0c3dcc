/*
 * Turns the words of one command line into checked values, from left to right. The readers share
 * one cursor, `next_`, so a command must ask for its arguments in the order they are written and
 * call `finish()` last to refuse leftovers. Narrower readers build on wider ones: `frame_count()`
 * calls `count()`, which calls `integer()`, which calls `take()`, each adding its own limit.
 * Misuse throws a `DriverError`, so a reader that returns has a value that passed its checks.
 */
#include "driver/lang/args.h"

#include "driver/lang/error.h"
#include "driver/lang/numbers.h"

namespace commando::driver {

const Word& ArgReader::take(std::string_view what) {
    if (at_end()) usage_error("missing " + std::string(what));
    return words_[next_++];
}

const Word& ArgReader::word(std::string_view what) { return take(what); }

// The cursor moves only on a match, so optional keywords can be tried one after another. A quoted
// word never matches, which lets a text argument be spelt like a keyword.
bool ArgReader::accept(std::string_view keyword) {
    const Word* w = peek();
    if (!w || w->quoted || w->text != keyword) return false;
    ++next_;
    return true;
}

std::int32_t ArgReader::integer(std::string_view what) {
    const Word& w = take(what);
    // Quotes mark text, so a quoted "5" is refused here as a number.
    const auto value = w.quoted ? std::nullopt : parse_int(w.text);
    if (!value) usage_error("bad number " + quote_word(w.text) + " for " + std::string(what) + " (a whole number)");
    return *value;
}

std::int32_t ArgReader::count(std::string_view what) {
    const std::int32_t value = integer(what);
    if (value < 0) usage_error(std::string(what) + " must not be negative, got " + std::to_string(value));
    return value;
}

double ArgReader::number(std::string_view what) {
    const Word& w = take(what);
    const auto value = w.quoted ? std::nullopt : parse_number(w.text);
    if (!value) usage_error("bad number " + quote_word(w.text) + " for " + std::string(what));
    return *value;
}

double ArgReader::non_negative(std::string_view what) {
    const double value = number(what);
    if (value < 0) usage_error(std::string(what) + " must not be negative, got " + format_number(value));
    return value;
}

// Only peeks: the operator stays in place for `number_check()` to take.
bool ArgReader::comparison_next() const {
    const Word* w = peek();
    std::size_t length = 0;
    return w && !w->quoted && comparison_of(w->text, length);
}

NumberCheck ArgReader::number_check(std::string_view what) {
    if (!comparison_next()) return {NumberCheck::Op::Equal, number(what)};
    const Word& w = take(what);
    std::size_t length = 0;
    // Dereferenced without a test because `comparison_next()` has just found an operator in this
    // word. For "<=5" the length becomes 2, and the rest, "5", is parsed as the number.
    const NumberCheck::Op op = *comparison_of(w.text, length);
    const auto value = parse_number(std::string_view(w.text).substr(length));
    if (!value) usage_error("bad comparison " + quote_word(w.text) + " for " + std::string(what) + " (<N, <=N, >N or >=N)");
    return {op, *value};
}

// The whole, non-negative rule binds only a plain value; after an operator any number will do, so
// "-1" is refused but ">-1" passes.
NumberCheck ArgReader::count_check(std::string_view what) {
    if (!comparison_next()) return {NumberCheck::Op::Equal, static_cast<double>(count(what))};
    return number_check(what);
}

NumberCheck ArgReader::integer_check(std::string_view what) {
    if (!comparison_next()) return {NumberCheck::Op::Equal, static_cast<double>(integer(what))};
    return number_check(what);
}

std::int32_t ArgReader::frame_count(std::string_view what) {
    const std::int32_t value = count(what);
    // Widened before multiplying: a week is 604800 seconds, so the product would overflow 32 bits
    // from 3551 fps on. At 60 fps the limit is 36288000 frames.
    const auto most = static_cast<std::int64_t>(kMostSeconds) * fps_;
    if (value > most)
        usage_error(std::string(what) + " must be at most " + std::to_string(most) + " (a week at " +
                    std::to_string(fps_) + " fps), got " + std::to_string(value));
    return value;
}

double ArgReader::duration(std::string_view what) {
    const double value = non_negative(what);
    if (value > kMostSeconds)
        usage_error(std::string(what) + " must be at most " + format_number(kMostSeconds) + " (a week), got " +
                    format_number(value));
    return value;
}

PathSpec ArgReader::path(std::string_view what, PathUse use) {
    const Word& w = take(what);
    PathSpec p;
    try {
        p = parse_path(w.text);
    } catch (const DriverError& e) {
        // Throws again with the command's name in front, so a half-read path never reaches the
        // checks below.
        error(e.what());
    }
    // `cls` and `field` are followed only when the path is a field; otherwise both texts stay
    // empty.
    const std::string field = p.is_field() ? quote_word(p.cls->name() + "." + p.field->name) : std::string();
    const std::string kind = p.is_field() ? field_kind_name(p.field->kind) : "";
    switch (use) {
        case PathUse::Object:
            if (!p.names_object()) error(std::string(what) + " must name an object; " + field + " is " + kind + " field");
            break;
        case PathUse::Array:
            if (!p.names_array()) error(std::string(what) + " must name an array field, got " + quote_word(p.text));
            break;
        case PathUse::SettableValue:
            if (!p.names_value_field())
                error(std::string(what) + " must name an int, float, bool or string field, got " + quote_word(p.text));
            // Must come after the check above, which ensures there is a field to look at.
            if (!p.field->set) error(field + " cannot be set");
            break;
        case PathUse::Any:
            if (p.names_array()) error(field + " is an array; name one entry as " + p.text + "[k]");
            break;
    }
    return p;
}

void ArgReader::finish() const {
    if (!at_end()) usage_error("extra argument " + quote_word(words_[next_].text));
}

// Must not return: callers dereference their optional right after the call.
void ArgReader::usage_error(const std::string& problem) const {
    throw DriverError(name_ + ": " + problem + " (usage: " + usage_ + ")");
}

void ArgReader::error(const std::string& problem) const { throw DriverError(name_ + ": " + problem); }

void ArgReader::unknown(const Word& word) const {
    throw DriverError("unknown command " + quote_word(name_ + " " + word.text));
}

}  // namespace commando::driver
