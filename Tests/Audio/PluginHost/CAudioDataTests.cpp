#include "Audio/PluginHost/CAudioData.h"

#include <gtest/gtest.h>

#include <cstdint>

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
    EXPECT_EQ(data.GetChannels().GetCount(), 0);
    EXPECT_EQ(data.GetSamplesCount(), 0);
    EXPECT_FALSE(data.AllocateChannels(-1, 4));
    EXPECT_FALSE(data.AllocateChannels(1, -4));
    ASSERT_TRUE(data.AllocateChannels(2, 0));
    EXPECT_EQ(data.GetChannels().GetAt(1).GetConstData(), nullptr);
}

} // namespace
} // namespace Corvel::Audio
