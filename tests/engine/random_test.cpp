/*
 * Pins down cbx::Random by comparing raw draws and mapped ranges with fixed numbers, by running
 * equal seeds side by side, and by sampling ranges for their bounds and reach. All seeds are
 * constants, so a failure repeats exactly.
 */
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace {

using cbx::Random;

TEST(Random, MatchesThePcg32ReferenceOutput) {
    // pcg32_srandom(42, 54) from the PCG reference implementation's demo.
    Random random;
    random.setSeed(42, 54);
    const std::uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                      0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (std::uint32_t value : expected)
        EXPECT_EQ(random.next(), value);
}

TEST(Random, KnownFirstDrawsOfTheGameStream) {
    // Guards the seeding and the range mappings: a change here changes every seeded game.
    Random raw(1);
    for (std::uint32_t value : {3837723197u, 788362265u, 2737532335u, 8281412u})
        EXPECT_EQ(raw.next(), value);
    // A fresh generator with the same seed, so these results map the raw draws above: 3837723197 %
    // 6 = 5, and 3 + 5 = 8.
    Random ints(1);
    for (int value : {8, 8, 4, 5})
        EXPECT_EQ(ints.range(3, 8), value);
    Random reals(1);
    for (float value : {0.468061924f, 0.255066484f, 0.39121443f})
        EXPECT_EQ(reals.range(0.2f, 0.5f), value);
}

TEST(Random, SameSeedSameSequence) {
    Random a(12345);
    Random b(12345);
    Random c(12346);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        std::uint32_t x = a.next();
        EXPECT_EQ(x, b.next());
        // One difference in a thousand draws is enough, as two streams may agree now and then by
        // chance.
        differs |= x != c.next();
    }
    EXPECT_TRUE(differs);
    // Reseeding in mid-sequence must leave nothing of the earlier draws behind.
    a.setSeed(7);
    b.setSeed(7);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.range(0, 99), b.range(0, 99));
}

TEST(Random, IntegerRangesReachBothEnds) {
    struct Case {
        std::int32_t lo, hi;
    };
    // The last pair is reversed; range has to accept it and cover 3 to 8 all the same.
    const Case cases[] = {{0, 1}, {3, 8}, {0, 9}, {-5, 5}, {8, 3}};
    Random random(99);
    for (const Case& c : cases) {
        std::set<std::int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            std::int32_t value = random.range(c.lo, c.hi);
            ASSERT_GE(value, std::min(c.lo, c.hi));
            ASSERT_LE(value, std::max(c.lo, c.hi));
            seen.insert(value);
        }
        // Both ends count, so 3 to 8 needs 8 - 3 + 1 = 6 distinct values.
        EXPECT_EQ(static_cast<std::int64_t>(seen.size()),
                  std::int64_t{std::max(c.lo, c.hi)} - std::min(c.lo, c.hi) + 1)
            << c.lo << ".." << c.hi;
    }
}

TEST(Random, DegenerateAndFullIntegerRanges) {
    Random random(5);
    EXPECT_EQ(random.range(4, 4), 4);
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 100; ++i) {
        // This span holds 2^32 values, a count that wraps to 0 in 32 bits, so a plain remainder by
        // the count would divide by zero.
        std::int32_t value = random.range(kMin, kMax);
        negative |= value < 0;
        positive |= value > 0;
    }
    EXPECT_TRUE(negative && positive);
    // The widest span short of the full range goes through the rejection path.
    for (int i = 0; i < 100; ++i)
        EXPECT_GE(random.range(kMin + 1, kMax), kMin + 1);
}

TEST(Random, RealRangesReachBothEndsExactly) {
    // Seeds whose first draw is the lowest and the highest 24-bit value, found by inverting the
    // seeding (the state after setSeed is an invertible function of the seed).
    constexpr std::uint64_t kFirstDrawZero = 7727845922243753982ULL;
    constexpr std::uint64_t kFirstDrawOne = 6263813204511176702ULL;
    EXPECT_EQ(Random(kFirstDrawZero).value(), 0.0f);
    EXPECT_EQ(Random(kFirstDrawOne).value(), 1.0f);
    EXPECT_EQ(Random(kFirstDrawZero).range(0.9f, 1.1f), 0.9f);
    // Compared exactly, because low + (high - low) * 1 can round to a float just beside the upper
    // end.
    EXPECT_EQ(Random(kFirstDrawOne).range(0.9f, 1.1f), 1.1f);
    EXPECT_EQ(Random(kFirstDrawOne).range(0.2f, 0.5f), 0.5f);
}

TEST(Random, RealRangesStayInside) {
    Random random(3);
    for (int i = 0; i < 100000; ++i) {
        float value = random.range(0.9f, 1.1f);
        ASSERT_GE(value, 0.9f);
        ASSERT_LE(value, 1.1f);
        float unit = random.value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
}

} // namespace
