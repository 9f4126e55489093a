/*
 * Checks a collection that stands for many silent channels without allocating: every index leads
 * to one stream whose single sample, at stride 0, serves all frames. That stream's silence depends
 * on the value of the sample.
 */
#include "Audio/DSP/CEmptyStreams.h"

#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <limits>

namespace Corvel::Audio::DSP {
namespace {

TEST(CEmptyStreams, EveryIndexGivesTheSameSilentStream)
{
    Corvel::Test::CAllocationCounter counter;
    CEmptyStreams streams(3, 64);
    EXPECT_EQ(counter.GetCount(), 0u);
    ASSERT_EQ(streams.GetCount(), 3);
    const IAudioStream& first = streams.GetAt(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(&streams.GetAt(i), &first);
    EXPECT_TRUE(first.IsSilent());
    EXPECT_EQ(first.GetStride(), 0);
    EXPECT_EQ(first.GetLength(), 64);
    // The stride of 0 makes each of the 64 frames read the same sample.
    for (int k = 0; k < first.GetLength(); ++k)
        EXPECT_EQ(first.GetConstData()[k * first.GetStride()], 0.0f);

    streams.SetCount(5);
    streams.SetStreamLength(16);
    EXPECT_EQ(streams.GetCount(), 5);
    EXPECT_EQ(streams.GetAt(4).GetLength(), 16);
}

TEST(CEmptyStream, SilentWhileItsSampleIsZeroOrNotANumber)
{
    CEmptyStream stream(8);
    *stream.GetData() = 0.5f;
    EXPECT_FALSE(stream.IsSilent());
    // Switching silence off leaves the sample as it is; only switching it on writes a zero.
    stream.SetSilent(false);
    EXPECT_EQ(*stream.GetConstData(), 0.5f);
    stream.SetSilent(true);
    EXPECT_EQ(*stream.GetConstData(), 0.0f);
    EXPECT_TRUE(stream.IsSilent());
    *stream.GetData() = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(stream.IsSilent());
}

} // namespace
} // namespace Corvel::Audio::DSP
