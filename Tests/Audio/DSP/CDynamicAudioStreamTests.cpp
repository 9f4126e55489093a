/*
 * Checks how a stream that owns its samples reacts to new lengths, silence and copying. SetLength
 * decides about storage and can end the silence; SetSilent zeroes the samples; asking for writable
 * data ends the silence by itself. Since GetData has that effect, the tests read through
 * GetConstData when they check a state.
 */
#include "Audio/DSP/CDynamicAudioStream.h"

#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::DSP {
namespace {

TEST(CDynamicAudioStream, CapacityFollowsTheStepRule)
{
    struct Step
    {
        int length;
        bool shrink;
        int expectedCapacity;
    };
    // Grow to max(capacity + 1, n); shrink only on request and only below capacity - 1.
    const Step steps[] = {
        {4, false, 4}, {5, false, 5}, {2, false, 5}, {4, true, 5}, {3, true, 3}, {0, false, 3}, {1, true, 1},
    };
    CDynamicAudioStream stream;
    EXPECT_EQ(stream.GetConstData(), nullptr);
    EXPECT_EQ(stream.GetStride(), 1);
    // All steps share one stream, so each starts from the capacity the last one left. At capacity
    // 5, a shrinking request for 4 changes nothing, as 4 is not below 5 - 1; the request for 3 is,
    // and reduces it to 3.
    for (const Step& step : steps)
    {
        stream.SetLength(step.length, step.shrink);
        EXPECT_EQ(stream.GetLength(), step.length);
        EXPECT_EQ(stream.GetCapacity(), step.expectedCapacity) << "length " << step.length;
    }
}

TEST(CDynamicAudioStream, KeepsSamplesWhenReallocating)
{
    CDynamicAudioStream stream;
    stream.SetLength(3);
    float* data = stream.GetData();
    data[0] = 1;
    data[1] = 2;
    data[2] = 3;
    // Growing past the capacity replaces the storage, so the pointer taken above is no longer used
    // and the samples are fetched anew.
    stream.SetLength(8);
    EXPECT_EQ(stream.GetConstData()[0], 1.0f);
    EXPECT_EQ(stream.GetConstData()[2], 3.0f);
}

TEST(CDynamicAudioStream, SilenceChangesZeroTheSamplesBothWays)
{
    CDynamicAudioStream stream;
    stream.SetLength(2);
    stream.GetData()[0] = 0.5f;
    stream.SetSilent(true);
    EXPECT_EQ(stream.GetConstData()[0], 0.0f);
    stream.GetData()[1] = 0.25f; // writing access ends the silence without zeroing
    EXPECT_FALSE(stream.IsSilent());
    EXPECT_EQ(stream.GetConstData()[1], 0.25f);
    stream.SetSilent(true);
    stream.SetSilent(false);
    EXPECT_EQ(stream.GetConstData()[1], 0.0f);
}

TEST(CDynamicAudioStream, GrowingEndsTheSilenceShrinkingKeepsIt)
{
    CDynamicAudioStream stream;
    stream.SetLength(4);
    stream.SetSilent(true);
    stream.SetLength(2);
    EXPECT_TRUE(stream.IsSilent());
    // Three samples still fit the capacity of 4, so it is the growing length that ends the
    // silence, not a reallocation.
    stream.SetLength(3);
    EXPECT_FALSE(stream.IsSilent());
}

TEST(CDynamicAudioStream, ResizingWithinTheCapacityAllocatesNothing)
{
    CDynamicAudioStream stream;
    stream.SetLength(512);
    // Counting starts after the largest length in the loop has been allocated.
    Corvel::Test::CAllocationCounter counter;
    for (int length : {64, 512, 1, 300})
    {
        stream.SetLength(length);
        stream.SetSilent(true);
        stream.GetData();
    }
    EXPECT_EQ(counter.GetCount(), 0u);
}

TEST(CDynamicAudioStream, AssignmentCopiesSamplesAndFlag)
{
    CDynamicAudioStream source;
    source.SetLength(3);
    source.GetData()[2] = 9.0f;
    CDynamicAudioStream target;
    target.SetLength(10);
    target.SetSilent(true);
    target = source;
    EXPECT_EQ(target.GetLength(), 3);
    // Assignment gives up spare room too: the target's capacity falls from 10 to 3.
    EXPECT_EQ(target.GetCapacity(), 3);
    EXPECT_EQ(target.GetConstData()[2], 9.0f);
    EXPECT_FALSE(target.IsSilent());

    source.SetSilent(true);
    CDynamicAudioStream copy(source);
    EXPECT_TRUE(copy.IsSilent());
    EXPECT_EQ(copy.GetLength(), 3);
    // The copy must own its samples, or writing to one stream would change the other.
    EXPECT_NE(copy.GetConstData(), source.GetConstData());
}

} // namespace
} // namespace Corvel::Audio::DSP
