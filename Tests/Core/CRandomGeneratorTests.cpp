/*
 * Checks a 32-bit random generator against std::mt19937 for the default seed, for given seeds and
 * for a seed taken from the clock. The scaled draws are checked with a second generator in the
 * same state, which supplies the raw number behind each result. This works only while each scaled
 * draw uses up exactly one raw number.
 */
#include "Core/CRandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <random>

namespace Corvel::Core {
namespace {

TEST(CRandomGeneratorTests, UnseededGeneratorGivesTheDefaultSeedSequence)
{
    CRandomGenerator generator;
    EXPECT_EQ(NextRandom(generator), 3499211612u);

    // Several regenerations, checked against the standard engine and its published
    // 10000th output.
    CRandomGenerator fresh;
    std::mt19937 reference;
    // The loop makes 9999 draws, which leaves the 10000th for the check after it.
    for (int i = 1; i < 10000; ++i)
        ASSERT_EQ(NextRandom(fresh), reference()) << "draw " << i;
    EXPECT_EQ(NextRandom(fresh), 4123659995u);
}

TEST(CRandomGeneratorTests, SeedsGiveDistinctStandardSequences)
{
    CRandomGenerator a;
    CRandomGenerator b;
    InitRandomGenerator(a, 1700000000u);
    InitRandomGenerator(b, 1700000001u);
    std::mt19937 referenceA(1700000000u);
    bool differ = false;
    // The engine's state has 624 words, so 1300 draws pass two regenerations, after 624 and after
    // 1248.
    for (int i = 0; i < 1300; ++i)
    {
        const std::uint32_t va = NextRandom(a);
        ASSERT_EQ(va, referenceA());
        // Once a difference is found, b is no longer advanced. One differing draw is enough.
        differ = differ || va != NextRandom(b);
    }
    EXPECT_TRUE(differ);
}

TEST(CRandomGeneratorTests, ClockSeedUsesTheCurrentSecond)
{
    CRandomGenerator generator;
    // A draw before seeding means that the seeding has to reset a generator already in use.
    NextRandom(generator);
    const std::time_t before = std::time(nullptr);
    SeedRandomGenerator(generator);
    const std::time_t after = std::time(nullptr);
    const std::uint32_t drawn = NextRandom(generator);

    bool matched = false;
    // The second may change between the two clock readings, so each second from before to after is
    // tried as the seed.
    for (std::time_t t = before; t <= after && !matched; ++t)
    {
        std::mt19937 reference(static_cast<std::uint32_t>(t));
        matched = reference() == drawn;
    }
    EXPECT_TRUE(matched);
}

TEST(CRandomGeneratorTests, ScaledDrawsFollowTheirFormulas)
{
    CRandomGenerator generator;
    CRandomGenerator mirror;
    for (int i = 0; i < 1000; ++i)
    {
        const std::uint32_t x = NextRandom(mirror);
        const float f = RandomFloat(generator, -2.0f, 6.0f);
        // The largest x rounds up to 2^32 as a float, so the factor becomes 1 and the result
        // exactly 6. The upper bound is therefore inclusive.
        EXPECT_EQ(f, -2.0f + 8.0f * std::ldexp(1.0f, -32) * static_cast<float>(x));
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 6.0f);
    }
    for (int i = 0; i < 1000; ++i)
    {
        const std::uint32_t x = NextRandom(mirror);
        const double d = RandomDouble(generator, 10.0, 20.0);
        // Dividing by 2^32 - 1 makes both ends reachable: x = 0 gives 10 and x = 4294967295 gives
        // 20.
        EXPECT_DOUBLE_EQ(d, 10.0 + 10.0 * static_cast<double>(x) / 4294967295.0);
        EXPECT_GE(d, 10.0);
        EXPECT_LE(d, 20.0);
    }
    EXPECT_EQ(RandomDouble(generator, 3.25, 3.25), 3.25);
    EXPECT_EQ(RandomFloat(generator, 3.25f, 3.25f), 3.25f);
}

TEST(CRandomGeneratorTests, DamagedIndexRestartsInsteadOfReadingOutside)
{
    CRandomGenerator generator;
    // An index outside the state must not be used for reading. The generator starts over with the
    // default seed instead, so both bad values lead to the first number of that sequence.
    generator.index = -7;
    EXPECT_EQ(NextRandom(generator), 3499211612u);
    generator.index = 100000;
    EXPECT_EQ(NextRandom(generator), 3499211612u);
}

} // namespace
} // namespace Corvel::Core
