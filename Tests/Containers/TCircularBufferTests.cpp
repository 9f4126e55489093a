#include "Containers/TCircularBuffer.h"

#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>

template class Corvel::Core::TCircularBuffer<double>;
template class Corvel::Core::TCircularBuffer<float>;

namespace {

using Corvel::Core::TCircularBuffer;

TEST(TCircularBufferTests, SetSizeRoundsToAPowerOfTwo)
{
    struct Case
    {
        std::uint32_t requested, length;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {1000, 1024}, {1024, 1024}, {1025, 2048}};
    for (const Case& c : cases)
    {
        TCircularBuffer<double> ring;
        ring.SetSize(c.requested);
        EXPECT_EQ(ring.GetSize(), c.length) << c.requested;
        EXPECT_EQ(ring.GetMask(), static_cast<std::int32_t>(c.length - 1)) << c.requested;
        EXPECT_NE(ring.GetData(), nullptr);
    }
}

TEST(TCircularBufferTests, RoundingNeverWrapsPastTheLargestMask)
{
    EXPECT_EQ(TCircularBuffer<float>::RoundLength(0x80000000u), 0x80000000u);
    EXPECT_EQ(TCircularBuffer<float>::RoundLength(0x80000001u), 0x80000000u);
    EXPECT_EQ(TCircularBuffer<float>::RoundLength(0xFFFFFFFFu), 0x80000000u);
    EXPECT_EQ(TCircularBuffer<float>::RoundLength(0x40000001u), 0x80000000u);
}

TEST(TCircularBufferTests, StartsEmpty)
{
    const TCircularBuffer<float> ring;
    EXPECT_EQ(ring.GetSize(), 0u);
    EXPECT_EQ(ring.GetMask(), 0);
    EXPECT_EQ(ring.GetPosition(), 0);
    EXPECT_EQ(ring.GetData(), nullptr);
}

TEST(TCircularBufferTests, SameLengthKeepsContentsWithoutAllocating)
{
    TCircularBuffer<double> ring;
    ring.SetSize(1000);
    for (int i = 0; i < 1024; ++i)
        ring[i] = i;
    ring.SetPosition(77);

    {
        Corvel::Test::CAllocationCounter counter;
        ring.SetSize(1024);
        ring.SetSize(513);
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    EXPECT_EQ(ring[5], 5.0);
    EXPECT_EQ(ring[1023], 1023.0);

    ring.SetSize(16);
    EXPECT_EQ(ring.GetSize(), 16u);
    EXPECT_EQ(ring.GetPosition(), 77); // the owner resets it
}

TEST(TCircularBufferTests, IndexWrapsThroughTheMask)
{
    TCircularBuffer<float> ring;
    ring.SetSize(8);
    for (int i = 0; i < 8; ++i)
        ring[i] = static_cast<float>(i);
    EXPECT_EQ(ring[8], 0.0f);
    EXPECT_EQ(ring[13], 5.0f);
    EXPECT_EQ(ring[-1], 7.0f);
}

TEST(TCircularBufferTests, CopyTakesPositionLengthAndElements)
{
    TCircularBuffer<double> ring;
    ring.SetSize(4);
    for (int i = 0; i < 4; ++i)
        ring[i] = 10.0 + i;
    ring.SetPosition(3);

    const TCircularBuffer<double> copy(ring);
    EXPECT_EQ(copy.GetSize(), 4u);
    EXPECT_EQ(copy.GetMask(), 3);
    EXPECT_EQ(copy.GetPosition(), 3);
    EXPECT_NE(copy.GetData(), ring.GetData());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copy[i], 10.0 + i);
}

TEST(TCircularBufferTests, CopyOfAShortRingReadsOnlyWhatTheSourceHolds)
{
    // A length-1 ring rounds up to 2 in the copy; only its one element may be read.
    TCircularBuffer<double> ring;
    ring.SetSize(0);
    ring[0] = 42.0;
    const TCircularBuffer<double> copy(ring);
    EXPECT_EQ(copy.GetSize(), 2u);
    EXPECT_EQ(copy[0], 42.0);

    const TCircularBuffer<double> empty;
    const TCircularBuffer<double> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetSize(), 1u);
}

} // namespace
