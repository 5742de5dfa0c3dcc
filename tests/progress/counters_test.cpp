/*
 * Checks the saturating 32-bit addition behind stored counters, first as a pure function over a
 * table of edge cases, then through the store of a World. The second test collects the lines the
 * store reports, which tells a clamped sum from one that lands exactly on the limit.
 */
#include "progress/counters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Run under UBSan in CI: none of these may overflow on the way.
TEST(Counters, SaturateAtTheIntRangeInsteadOfWrapping) {
    struct Case {
        std::int32_t value, delta, expected;
    };
    // Operands of opposite sign cannot overflow, so those rows expect the exact sum: kMax + kMin
    // is -1 because the negative range is one longer.
    const Case cases[] = {
        {1000, 500, 1500},     {5, -5, 0},          {0, -1, -1},
        {kMax, 1, kMax},       {kMax - 100, 200, kMax}, {kMax, kMax, kMax},
        {kMin, -1, kMin},      {kMin + 1, -2, kMin},    {kMin, kMin, kMin},
        {kMin, 1, kMin + 1},   {kMax, -1, kMax - 1},    {kMax, kMin, -1},
        {kMin, kMax, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " + " << c.delta);
        EXPECT_EQ(commando::counters::saturating_add(c.value, c.delta), c.expected);
    }
    // Constant evaluation rejects signed overflow, so a sum that wrapped on the way would fail to
    // compile here.
    static_assert(commando::counters::saturating_add(kMax, 1) == kMax);
}

// A sum held at the edge loses what did not fit: one line says how much.
TEST(Counters, AddReadsWithTheDefaultWritesAndReturnsTheSum) {
    engine::World world;
    engine::PrefsStore& store = world.store();
    std::vector<std::string> said;
    store.set_reporter([&](std::string_view line) { said.emplace_back(line); });
    EXPECT_EQ(commando::counters::add(store, "Unlock_Level", 1, 1), 2) << "absent: the reader's default";
    EXPECT_EQ(store.get_int("Unlock_Level"), 2);
    store.set_int("coins", kMax - 10);
    EXPECT_EQ(commando::counters::add(store, "coins", 0, 10), kMax);
    EXPECT_TRUE(said.empty()) << "reaching the edge exactly loses nothing";
    // The previous add left coins at kMax, so all 53 are lost.
    EXPECT_EQ(commando::counters::add(store, "coins", 0, 53), kMax);
    EXPECT_EQ(store.get_int("coins"), kMax);
    store.set_int("grenades", kMin);
    EXPECT_EQ(commando::counters::add(store, "grenades", 0, -1), kMin);
    // Comparing the whole vector also pins the order and allows just one line per clamped add.
    EXPECT_EQ(said, (std::vector<std::string>{"coins is held at 2147483647: 53 more could not be added",
                                              "grenades is held at -2147483648: 1 more could not be taken"}));
}

}  // namespace
