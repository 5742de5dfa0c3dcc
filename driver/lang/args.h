#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "driver/lang/number_check.h"
#include "driver/lang/paths.h"
#include "driver/lang/words.h"

namespace commando::driver {

// Reads the arguments of one command, left to right, and turns every misuse
// into a DriverError that names the command, what is wrong and its usage:
//   frames: bad number "x" for N (usage: frames N)
// Built-in commands and extensions read their words through it, so all of
// them report misuse alike and before anything runs.
class ArgReader {
public:
    // The longest time a command may ask to run: a simulated week. Past it a
    // number is a typo, and the run would spin for hours.
    static constexpr double kMostSeconds = 7 * 24 * 3600.0;

    // name: the command as its words start ("frames", "set pref", "kit");
    // usage: its grammar ("frames N"); words: the words after the name;
    // fps: the run's frames per real second.
    ArgReader(std::string name, std::string usage, std::span<const Word> words, int fps)
        : name_(std::move(name)), usage_(std::move(usage)), words_(words), fps_(fps) {}

    const std::string& name() const { return name_; }
    bool at_end() const { return next_ == words_.size(); }
    std::size_t remaining() const { return words_.size() - next_; }
    const Word* peek() const { return at_end() ? nullptr : &words_[next_]; }

    // The next word, quoted or not. what names it in messages ("KEY").
    const Word& word(std::string_view what);
    std::string text(std::string_view what) { return word(what).text; }
    // Consumes the next word if it is this unquoted keyword.
    bool accept(std::string_view keyword);

    std::int32_t integer(std::string_view what);
    std::int32_t count(std::string_view what);  // an integer >= 0
    double number(std::string_view what);
    double non_negative(std::string_view what);
    // An expected number: the value as number() reads it, or a comparison
    // (`<N`, `<=N`, `>N`, `>=N`) in its place. count_check reads the value
    // as count() does; the number of a comparison may be any number.
    NumberCheck number_check(std::string_view what);
    NumberCheck count_check(std::string_view what);
    NumberCheck integer_check(std::string_view what);
    // Whether the next word is a comparison.
    bool comparison_next() const;
    // A count of frames, or real seconds, of at most kMostSeconds.
    std::int32_t frame_count(std::string_view what);
    double duration(std::string_view what);

    enum class PathUse {
        Object,      // ends at a scene object
        Array,       // a whole array field
        SettableValue,  // a field holding an int, float, bool or string that can be written
        Any,         // anything but a whole array
    };
    PathSpec path(std::string_view what, PathUse use);

    // No words may be left.
    void finish() const;

    // Misuse of the argument shape; the usage is appended.
    [[noreturn]] void usage_error(const std::string& problem) const;
    // Any other misuse (an unknown class, a field of the wrong kind).
    [[noreturn]] void error(const std::string& problem) const;
    // The word does not continue this command into a known one ("kit fly").
    [[noreturn]] void unknown(const Word& word) const;

private:
    const Word& take(std::string_view what);

    std::string name_;
    std::string usage_;
    std::span<const Word> words_;
    std::size_t next_ = 0;
    int fps_;
};

}  // namespace commando::driver
