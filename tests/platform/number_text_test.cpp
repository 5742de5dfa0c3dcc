#include "platform/engine/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

namespace text = engine::number_text;

// The texts std::to_chars gives; the build's own functions and the C-library
// forms must both give them.
TEST(NumberText, ShortestAndFixedAsToCharsWritesThem) {
    struct Case {
        double value;
        const char* shortest;
        const char* fixed;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {-0.0, "-0", "-0"},
        {1, "1", "1"},
        {100, "100", "100"},
        {0.5, "0.5", "0.5"},
        {-2.25, "-2.25", "-2.25"},
        {0.1, "0.1", "0.1"},
        {0.30000000000000004, "0.30000000000000004", "0.30000000000000004"},
        {1e-7, "1e-07", "0.0000001"},
        {1.5e-5, "1.5e-05", "0.000015"},
        {123456.0, "123456", "123456"},
        {1e21, "1e+21", "1000000000000000000000"},
        {1e23, "1e+23", "99999999999999991611392"},
        {123456789012345678.0, "123456789012345680", "123456789012345680"},
        {std::numeric_limits<double>::denorm_min(), "5e-324", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::shortest(c.value), c.shortest) << c.shortest;
        EXPECT_EQ(text::portable::shortest(c.value), c.shortest) << c.shortest;
        // The smallest double: 323 zeros after the point, then its one digit.
        const std::string fixed = c.fixed ? c.fixed : "0." + std::string(323, '0') + "5";
        EXPECT_EQ(text::fixed(c.value), fixed) << c.shortest;
        EXPECT_EQ(text::portable::fixed(c.value), fixed) << c.shortest;
    }
}

TEST(NumberText, ParseReadsTheWholeTextAsFromCharsDoes) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"3", 3.0},
        {"-0.5", -0.5},
        {".25", 0.25},
        {"1e-7", 1e-7},
        {"1E3", 1000.0},
        {"1e-310", 1e-310},  // subnormal, still a value
        {"0e-999", 0.0},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"1e-400", std::nullopt},  // would read as zero
        {"1.8e308", std::nullopt},  // would read as infinity
        {"", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::numeric_limits<double>::infinity()},
        {"-Infinity", -std::numeric_limits<double>::infinity()},
        {"infx", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::parse(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(text::portable::parse(c.text), c.value) << '"' << c.text << '"';
    }
    for (const char* nan : {"nan", "NaN", "-nan"}) {
        EXPECT_TRUE(std::isnan(text::parse(nan).value_or(0))) << nan;
        EXPECT_TRUE(std::isnan(text::portable::parse(nan).value_or(0))) << nan;
    }
    // Only the bytes of the view count, not what follows them.
    EXPECT_EQ(text::portable::parse(std::string_view("12", 1)), 1.0);
}

// Where the standard library has both, the C-library forms agree with it on
// doubles of every size, and what they write reads back.
TEST(NumberText, PortableFormsAgreeWithTheStandardLibraryOnRandomDoubles) {
    std::mt19937_64 bits(7);
    for (int i = 0; i < 4000; ++i) {
        double value = 0;
        const std::uint64_t raw = bits();
        std::memcpy(&value, &raw, sizeof value);
        if (!std::isfinite(value)) continue;
        const std::string shortest = text::shortest(value);
        ASSERT_EQ(text::portable::shortest(value), shortest);
        ASSERT_EQ(text::portable::parse(shortest), value) << shortest;
        ASSERT_EQ(text::portable::fixed(value), text::fixed(value)) << shortest;
    }
}

}  // namespace
