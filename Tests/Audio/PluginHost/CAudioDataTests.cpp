/*
 * Checks how audio data allocates, shares and copies its channel buffers. Channels either own a
 * buffer each or are strided views of one interleaved block that a single channel owns. The copy
 * constructor keeps the interleaved layout in a new block, while construction through the
 * IAudioData interface gives separate channels. Sources are filled with rising numbers, so that a
 * sample's value tells which frame and channel it came from.
 */
#include "Audio/PluginHost/CAudioData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Corvel::Audio {
namespace {

TEST(CAudioData, NewDataIsEmptyAndChannelsOwnZeroedBuffers)
{
    CAudioData data;
    EXPECT_EQ(data.GetSampleRate(), 0.0);
    EXPECT_EQ(data.GetSamplesCount(), 0);
    EXPECT_EQ(data.GetChannels().GetCount(), 0);

    ASSERT_TRUE(data.AllocateChannels(3, 5));
    EXPECT_EQ(data.GetSamplesCount(), 5);
    ASSERT_EQ(data.GetChannels().GetCount(), 3);
    for (std::int32_t k = 0; k < 3; ++k)
    {
        const DSP::IAudioStream& stream = data.GetChannels().GetAt(k);
        ASSERT_EQ(stream.GetLength(), 5);
        for (std::int32_t t = 0; t < 5; ++t)
            EXPECT_EQ(stream.GetConstData()[t], 0.0f);
    }

    // A length past a stream's 32-bit count is refused and leaves the data empty.
    EXPECT_FALSE(data.AllocateChannels(1, std::int64_t{1} << 31));
    // 2^31 is one more than the largest signed 32-bit count, 2147483647. The three channels
    // allocated before are gone after the refusal.
    EXPECT_EQ(data.GetChannels().GetCount(), 0);
    EXPECT_EQ(data.GetSamplesCount(), 0);
    EXPECT_FALSE(data.AllocateChannels(-1, 4));
    EXPECT_FALSE(data.AllocateChannels(1, -4));
    // Zero frames are allowed: the channels exist, but they have no buffer.
    ASSERT_TRUE(data.AllocateChannels(2, 0));
    EXPECT_EQ(data.GetChannels().GetAt(1).GetConstData(), nullptr);
}

// Two channels viewing one block of 4 frames, channel 0 owning it.
std::unique_ptr<CAudioData> MakeInterleavedPair()
{
    // The block holds 0 to 7, so frame t of channel k is 2t + k: channel 0 reads 0, 2, 4, 6 and
    // channel 1 reads 1, 3, 5, 7. With a second owner the block would be deleted twice.
    auto data = std::make_unique<CAudioData>();
    EXPECT_TRUE(data->ResizeChannels(2));
    data->SetSampleRate(48000);
    data->SetSamplesCount(4);
    auto* block = new float[8];
    for (int i = 0; i < 8; ++i)
        block[i] = static_cast<float>(i);
    data->SetChannel(0, block, 4, 0, 2, true);
    data->SetChannel(1, block, 4, 1, 2, false);
    return data;
}

TEST(CAudioData, CopyOfInterleavedDataOwnsItsBlockAndOutlivesItsSource)
{
    auto source = MakeInterleavedPair();
    // The copy must keep this flag and hold zeros for the channel, as checked at the end.
    source->GetChannels().GetAt(1).SetSilent(true);
    auto copy = std::make_unique<CAudioData>(*source);
    // Kept for comparing addresses only; the memory behind it is gone after the reset below.
    const float* sourceBlock = source->GetChannels().GetAt(0).GetConstData();
    source.reset();

    ASSERT_EQ(copy->GetChannels().GetCount(), 2);
    EXPECT_EQ(copy->GetSampleRate(), 48000.0);
    EXPECT_EQ(copy->GetSamplesCount(), 4);
    // GetVector gives the concrete streams, which can tell about ownership; GetAt is used
    // elsewhere for plain sample access.
    const DSP::CAudioStream& left = copy->GetChannels().GetVector()[0];
    const DSP::CAudioStream& right = copy->GetChannels().GetVector()[1];
    EXPECT_NE(left.GetConstData(), sourceBlock);
    EXPECT_TRUE(left.GetOwnsData());
    EXPECT_FALSE(right.GetOwnsData());
    // The second channel must point into the copy's new block, one float after the first, and not
    // back into the source.
    EXPECT_EQ(right.GetConstData(), left.GetConstData() + 1);
    EXPECT_TRUE(right.IsSilent());
    for (int t = 0; t < 4; ++t)
    {
        EXPECT_EQ(left.GetConstData()[t * 2], static_cast<float>(t * 2));
        EXPECT_EQ(right.GetConstData()[t * 2], 0.0f);
    }
}

TEST(CAudioData, ConstructionFromAnyDataGivesTheSeparateLayout)
{
    auto source = MakeInterleavedPair();
    // The reference type selects the constructor that takes any IAudioData; passing *source itself
    // would select the copy constructor and keep the interleaved layout.
    const DSP::IAudioData& asInterface = *source;
    CAudioData copy(asInterface);
    ASSERT_EQ(copy.GetChannels().GetCount(), 2);
    for (std::int32_t k = 0; k < 2; ++k)
    {
        const DSP::CAudioStream& channel = copy.GetChannels().GetVector()[k];
        EXPECT_TRUE(channel.GetOwnsData());
        EXPECT_EQ(channel.GetStride(), 1);
        ASSERT_EQ(channel.GetLength(), 4);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(channel.GetConstData()[t], static_cast<float>(t * 2 + k));
    }

    // Separate channels do not form one block; views at offsets inside a frame do.
    CInterleavedBlock block;
    EXPECT_FALSE(GetInterleavedBlock(copy.GetChannels(), block));
    ASSERT_TRUE(GetInterleavedBlock(source->GetChannels(), block));
    // The length counts floats over both channels: 4 frames x 2 = 8.
    EXPECT_EQ(block.length, 8);
    EXPECT_EQ(GetInterleavedChannelOffset(block, source->GetChannels().GetAt(1)), 1);
}

} // namespace
} // namespace Corvel::Audio
