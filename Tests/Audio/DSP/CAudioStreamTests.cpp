/*
 * Checks which floats an audio stream view touches, when it owns them, and what copying and
 * assigning do with that memory. A view is built from data, length, offset, stride and an
 * ownership flag; sample k lies at offset + k * stride. Copies of borrowing views share the
 * memory, while copies of owning ones duplicate it. The list of streams is checked for handing out
 * its own elements.
 */
#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::DSP {
namespace {

TEST(CAudioStream, DefaultIsAnEmptyContiguousView)
{
    CAudioStream stream;
    EXPECT_EQ(stream.GetConstData(), nullptr);
    EXPECT_EQ(stream.GetData(), nullptr);
    EXPECT_EQ(stream.GetLength(), 0);
    EXPECT_EQ(stream.GetStride(), 1);
    EXPECT_EQ(stream.GetOffset(), 0);
    EXPECT_FALSE(stream.GetOwnsData());
    EXPECT_FALSE(stream.IsSilent());
    stream.SetSilent(true); // no memory: only the flag
    EXPECT_TRUE(stream.IsSilent());
}

TEST(CAudioStream, InterleavedViewAddressesItsChannelOnly)
{
    float buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Four samples from offset 1 with stride 2 cover indices 1, 3, 5 and 7, so silencing must
    // leave the other channel at 1, 3, 5, 7.
    CAudioStream right(buffer, 4, 1, 2);
    EXPECT_EQ(right.GetConstData(), buffer + 1);
    right.SetSilent(true);
    const float expected[8] = {1, 0, 3, 0, 5, 0, 7, 0};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(buffer[k], expected[k]) << k;
    // Clearing the flag zeroes nothing; writing access clears it.
    right.SetSilent(true);
    // Writing access lowers the flag because the caller may store sound through the pointer, after
    // which the flag would be wrong.
    EXPECT_NE(right.GetData(), nullptr);
    EXPECT_FALSE(right.IsSilent());
}

TEST(CAudioStream, SilenceOfASharedSampleZeroesOnlyThatSample)
{
    float buffer[3] = {5, 6, 7};
    // With stride 0 all ten samples are the one float at index 1. Zeroing ten floats in a row
    // would run past the array of three.
    CAudioStream shared(buffer, 10, 1, 0);
    shared.SetSilent(true);
    EXPECT_EQ(buffer[0], 5.0f);
    EXPECT_EQ(buffer[1], 0.0f);
    EXPECT_EQ(buffer[2], 7.0f);
}

TEST(CAudioStream, CopyOfABorrowingStreamSharesItsMemory)
{
    float buffer[4] = {1, 2, 3, 4};
    CAudioStream view(buffer, 2, 2, 1);
    CAudioStream copy(view);
    // The offset must be applied once. Adding it again while copying would give buffer + 4, past
    // the end.
    EXPECT_EQ(copy.GetConstData(), buffer + 2);
    EXPECT_EQ(copy.GetLength(), 2);
    EXPECT_FALSE(copy.GetOwnsData());
}

// The copy reads only the floats that the source's samples cover, so an owner array
// that ends at the last sample is never read past (AddressSanitizer checks the reads).
TEST(CAudioStream, CopyOfAnOwningStreamDuplicatesTheCoveredSamples)
{
    struct Case
    {
        const char* name;
        int arraySize, length, offset, stride;
    };
    // Each array has exactly offset + (length - 1) * stride + 1 floats. Channel 2 of 3 needs 2 + 3
    // * 3 + 1 = 12, and stride 0 at offset 3 needs 4 whatever the length.
    const Case cases[] = {
        {"contiguous", 4, 4, 0, 1},
        {"contiguous with offset", 6, 4, 2, 1},
        {"interleaved channel 1 of 2", 8, 4, 1, 2},
        {"last channel of 3", 12, 4, 2, 3},
        {"stride 0 with offset", 4, 16, 3, 0},
        {"stride 0 without offset", 1, 16, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float* data = new float[c.arraySize];
        for (int k = 0; k < c.arraySize; ++k)
            data[k] = static_cast<float>(k + 1);
        CAudioStream owner(data, c.length, c.offset, c.stride, true);
        CAudioStream copy(owner);
        ASSERT_NE(copy.GetConstData(), nullptr);
        EXPECT_NE(copy.GetConstData(), owner.GetConstData());
        EXPECT_TRUE(copy.GetOwnsData());
        EXPECT_EQ(copy.GetOffset(), c.offset);
        EXPECT_EQ(copy.GetStride(), c.stride);
        EXPECT_EQ(copy.GetLength(), c.length);
        for (int k = 0; k < c.length; ++k)
            EXPECT_EQ(copy.GetConstData()[k * c.stride], owner.GetConstData()[k * c.stride]) << k;
        // The copy's memory is its own.
        copy.GetData()[0] = -1.0f;
        // The array was filled with k + 1, so the owner's first sample holds offset + 1 unless the
        // write above reached it.
        EXPECT_EQ(owner.GetConstData()[0], static_cast<float>(c.offset + 1));
    }
}

TEST(CAudioStream, AssignmentReleasesTheOldMemoryAndCopiesTheNew)
{
    CAudioStream target(new float[4](), 4, 0, 1, true);
    float* source = new float[2]{7, 8};
    CAudioStream owner(source, 2, 0, 1, true);
    target = owner; // LeakSanitizer reports the old array if it is not freed
    ASSERT_NE(target.GetConstData(), nullptr);
    EXPECT_NE(target.GetConstData(), source);
    EXPECT_EQ(target.GetLength(), 2);
    EXPECT_EQ(target.GetConstData()[1], 8.0f);
    // Assigning a stream to itself must not free its array before copying from it.
    target = target;
    EXPECT_EQ(target.GetConstData()[1], 8.0f);
}

TEST(CAudioStreams, ExposesItsElementsAndDeletesAnOwnedArray)
{
    float buffer[6] = {};
    CAudioStream* elements = new CAudioStream[2];
    elements[0] = CAudioStream(buffer, 3, 0, 2);
    elements[1] = CAudioStream(buffer, 3, 1, 2);
    // With true the list takes over the array, so the test has no delete[] of its own.
    CAudioStreams streams(2, elements, true);
    ASSERT_EQ(streams.GetCount(), 2);
    EXPECT_EQ(streams.GetAt(1).GetConstData(), buffer + 1);
    EXPECT_EQ(&streams.GetAt(0), static_cast<IAudioStream*>(&elements[0]));

    // Without an array the requested count of 3 is dropped to 0, so a loop over the count reads
    // nothing.
    CAudioStreams none(3, nullptr, false);
    EXPECT_EQ(none.GetCount(), 0);
}

} // namespace
} // namespace Corvel::Audio::DSP
