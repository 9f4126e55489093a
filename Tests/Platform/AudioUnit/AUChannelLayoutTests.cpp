/*
 * Checks how AUChannelLayout picks a default layout tag for a channel count and how it wraps a raw
 * AudioChannelLayout block. The first test walks a table of counts and expected tags. The second
 * builds each block by hand, hands it over with its byte size, then reads back the channel count,
 * size and block pointer.
 */
#include "Platform/AudioUnit/AUChannelLayout.h"

#include <gtest/gtest.h>

#include <vector>

TEST(AUChannelLayout, DefaultTagsPreferSurroundLayouts)
{
    // Nine channels fall outside the named layouts: DiscreteInOrder has zero low bits, so OR-ing
    // in 9 makes a tag that still states its count.
    const std::pair<UInt32, AudioChannelLayoutTag> cases[] = {
        {1, kAudioChannelLayoutTag_Mono},         {2, kAudioChannelLayoutTag_Stereo},
        {3, kAudioChannelLayoutTag_MPEG_3_0_A},   {4, kAudioChannelLayoutTag_Quadraphonic},
        {5, kAudioChannelLayoutTag_MPEG_5_0_A},   {6, kAudioChannelLayoutTag_MPEG_5_1_A},
        {7, kAudioChannelLayoutTag_MPEG_6_1_A},   {8, kAudioChannelLayoutTag_MPEG_7_1_A},
        {9, kAudioChannelLayoutTag_DiscreteInOrder | 9},
    };
    for (const auto& [channels, tag] : cases)
    {
        EXPECT_EQ(AUChannelLayout::DefaultTagForChannels(channels), tag) << channels;
        // Every default tag carries its channel count in its low 16 bits.
        EXPECT_EQ(AudioChannelLayoutTag_GetNumberOfChannels(tag), channels) << channels;
    }
}

TEST(AUChannelLayout, ChannelCountsComeFromTagBitmapOrDescriptions)
{
    struct SCase
    {
        const char* what;
        AudioChannelLayoutTag tag;
        AudioChannelBitmap bitmap;
        UInt32 descriptions;
        UInt32 channels;
    };
    // For the bitmap case each set bit is one channel: 0b1011 has three bits set, hence 3.
    const SCase cases[] = {
        {"tag", kAudioChannelLayoutTag_MPEG_5_1_A, 0, 0, 6},
        {"bitmap", kAudioChannelLayoutTag_UseChannelBitmap, 0b1011, 0, 3},
        {"descriptions", kAudioChannelLayoutTag_UseChannelDescriptions, 0, 4, 4},
    };
    for (const SCase& c : cases)
    {
        // 64-bit elements give the block the alignment its fields need; adding 7 before dividing
        // rounds up, so 33 bytes would take 5 elements.
        std::vector<std::uint64_t> bytes((AudioChannelLayoutSize(c.descriptions) + 7) / 8, 0);
        auto* layout = reinterpret_cast<AudioChannelLayout*>(bytes.data());
        layout->mChannelLayoutTag = c.tag;
        layout->mChannelBitmap = c.bitmap;
        layout->mNumberChannelDescriptions = c.descriptions;
        const AUChannelLayout held(*layout, AudioChannelLayoutSize(c.descriptions));
        ASSERT_FALSE(held.IsEmpty()) << c.what;
        EXPECT_EQ(held.NumberChannels(), c.channels) << c.what;
        EXPECT_EQ(held.Size(), AudioChannelLayoutSize(c.descriptions)) << c.what;
        // Copies share the block.
        const AUChannelLayout copy = held;
        EXPECT_EQ(copy.Layout(), held.Layout()) << c.what;
        // A size that cannot hold the descriptions is refused.
        if (c.descriptions > 1)
        {
            // The block still claims 4 descriptions while the size covers 3. The guard above also
            // keeps the unsigned subtraction from wrapping at 0.
            EXPECT_TRUE(AUChannelLayout(*layout, AudioChannelLayoutSize(c.descriptions - 1)).IsEmpty()) << c.what;
        }
    }
    EXPECT_EQ(AUChannelLayout::FromTag(kAudioChannelLayoutTag_Stereo).Tag(), kAudioChannelLayoutTag_Stereo);
    EXPECT_EQ(AUChannelLayout().Tag(), kAudioChannelLayoutTag_Unknown);
}
