/*
 * Pins the lowest layer of the command language: cutting a line into words and reading or writing
 * numbers. split_line returns the words, each with a quoted flag, plus the line's text without its
 * comment and outer blanks, and throws DriverError on broken quotes. The number parsers throw
 * nothing for bad text and return an empty optional. Writers are tested against readers: what
 * quote_word and format_number produce has to read back as the same value.
 */
#include <gtest/gtest.h>

#include "driver/lang/error.h"
#include "driver/lang/numbers.h"
#include "driver/lang/words.h"

namespace {

using commando::driver::DriverError;
using commando::driver::split_line;

// A word list written as text: quoted words in double quotes, others bare,
// separated by '|'.
std::string render(const commando::driver::Line& line) {
    std::string out;
    // Quotes inside a word are not escaped again, so the expected strings show the decoded text.
    // An empty quoted word still shows as a pair of quotes.
    for (const auto& w : line.words) out += (out.empty() ? "" : "|") + (w.quoted ? "\"" + w.text + "\"" : w.text);
    return out;
}

TEST(DriverWords, SplitsWordsQuotesAndComments) {
    struct Case {
        const char* raw;
        const char* words;
        const char* text;
    };
    // Words are decoded but text is not: it keeps inner spacing and escapes as typed. An unquoted
    // # starts a comment even in the middle of a word, so a#b leaves a.
    const Case cases[] = {
        {"frames 3", "frames|3", "frames 3"},
        {"  \tframes   3  ", "frames|3", "frames   3"},
        {"", "", ""},
        {"   # only a comment", "", ""},
        {"wait 1 # then look", "wait|1", "wait 1"},
        {"echo a#b", "echo|a", "echo a"},
        {R"(echo "a # not a comment")", R"(echo|"a # not a comment")", R"(echo "a # not a comment")"},
        {R"(echo "say \"hi\"" x)", R"(echo|"say "hi""|x)", R"(echo "say \"hi\"" x)"},
        {R"(echo "back\\slash")", R"(echo|"back\slash")", R"(echo "back\\slash")"},
        {R"(echo "two\nlines")", "echo|\"two\nlines\"", R"(echo "two\nlines")"},
        {R"(echo "")", R"(echo|"")", R"(echo "")"},
        {"frames 3\r", "frames|3", "frames 3"},
    };
    for (const Case& c : cases) {
        const auto line = split_line(c.raw);
        EXPECT_EQ(render(line), c.words) << c.raw;
        EXPECT_EQ(line.text, c.text) << c.raw;
    }
}

TEST(DriverWords, RefusesBrokenQuotes) {
    struct Case {
        const char* raw;
        const char* message;
    };
    // Columns count from 1: "echo " takes five, so the quote stands at column 6. A backslash as
    // the last character leaves the quote open.
    const Case cases[] = {
        {R"(echo "open)", "unterminated quote starting at column 6"},
        {R"(echo "ends in escape\)", "unterminated quote"},
        {R"(echo "bad \t escape")", "unknown escape \\t"},
        {R"(echo "glued"word)", "a quoted word must end before the next word"},
        {R"(echo half"quote")", "a quote inside a word"},
    };
    for (const Case& c : cases) {
        try {
            split_line(c.raw);
            ADD_FAILURE() << "accepted " << c.raw;
        } catch (const DriverError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.raw << ": " << e.what();
        }
    }
}

TEST(DriverWords, QuotedTextReadsBackUnchanged) {
    for (const std::string text : {"plain", "with space", "q\"uote", "back\\slash", "new\nline", "# hash", ""}) {
        const auto line = split_line("echo " + commando::driver::quote_word(text));
        // Has to be an ASSERT, because words[1] is read next. The empty text also gives two words,
        // since its quotes keep it as a word.
        ASSERT_EQ(line.words.size(), 2u) << text;
        EXPECT_EQ(line.words[1].text, text);
        EXPECT_TRUE(line.words[1].quoted);
    }
}

TEST(DriverNumbers, ParsesDecimalIntsAndFloatsOnly) {
    using commando::driver::parse_int;
    using commando::driver::parse_number;
    struct Case {
        const char* text;
        std::optional<int> as_int;
        std::optional<double> as_number;
    };
    // One past the largest int, 2147483648, is no int but still a number. The smallest int is
    // written as a subtraction because 2147483648 alone does not fit an int. A number too large
    // for a double, 1e999, is refused and not turned into infinity.
    const Case cases[] = {
        {"0", 0, 0.0},
        {"42", 42, 42.0},
        {"-7", -7, -7.0},
        {"+7", 7, 7.0},
        {"2147483647", 2147483647, 2147483647.0},
        {"-2147483648", -2147483647 - 1, -2147483648.0},
        {"2147483648", std::nullopt, 2147483648.0},
        {"0.5", std::nullopt, 0.5},
        {".25", std::nullopt, 0.25},
        {"3.", std::nullopt, 3.0},
        {"1e-7", std::nullopt, 1e-7},
        {"-2.5E+2", std::nullopt, -250.0},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Optionals compare equal when both are empty, so one check covers accepted and refused
        // text.
        EXPECT_EQ(parse_int(c.text), c.as_int) << c.text;
        EXPECT_EQ(parse_number(c.text), c.as_number) << c.text;
    }
}

TEST(DriverNumbers, FormatsShortestRoundTrip) {
    using commando::driver::format_number;
    EXPECT_EQ(format_number(1.0), "1");
    EXPECT_EQ(format_number(0.5), "0.5");
    EXPECT_EQ(format_number(1e-7), "1e-07");
    // The sum is not exactly 0.3 in binary, so rounding it to "0.3" would read back as a different
    // double and fail here.
    EXPECT_EQ(commando::driver::parse_number(format_number(0.1 + 0.2)), 0.1 + 0.2);
}

}  // namespace
