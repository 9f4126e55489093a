/*
 * Keeps a variable-length channel layout in one block that copies of the holder share, and works
 * out channel counts from its tag, bitmap or descriptions. The constructor is where the block gets
 * filled; when it refuses the size the holder stays empty, and the accessors then answer null, 0
 * or the unknown tag.
 */
#include "Platform/AudioUnit/AUChannelLayout.h"

#include <bit>
#include <cstring>

AUChannelLayout::AUChannelLayout(const AudioChannelLayout& layout, std::size_t size)
{
    const std::size_t needed = SizeOf(layout);
    if (size < offsetof(AudioChannelLayout, mChannelDescriptions) || size < needed)
        return;
    // Room for at least the full record, so readers may look at mChannelDescriptions[0].
    const std::size_t stored = std::max(needed, sizeof(AudioChannelLayout));
    // 64-bit words keep the block aligned for the structure. The word count rounds up, so 33 bytes
    // take (33 + 7) / 8 = 5 words, and what the copy does not reach stays zero.
    auto bytes = std::make_shared<std::vector<std::uint64_t>>((stored + 7) / 8, 0);
    std::memcpy(bytes->data(), &layout, needed);
    m_Bytes = std::move(bytes);
    // Counts just the bytes the layout needs, neither the padding of the block nor surplus bytes
    // of the caller.
    m_Size = needed;
}

AUChannelLayout AUChannelLayout::FromTag(AudioChannelLayoutTag tag)
{
    AudioChannelLayout layout{};
    layout.mChannelLayoutTag = tag;
    return AUChannelLayout(layout, AudioChannelLayoutSize(0));
}

AudioChannelLayoutTag AUChannelLayout::DefaultTagForChannels(UInt32 channels)
{
    switch (channels)
    {
    case 1:
        return kAudioChannelLayoutTag_Mono;
    case 2:
        return kAudioChannelLayoutTag_Stereo;
    case 3:
        return kAudioChannelLayoutTag_MPEG_3_0_A;
    case 4:
        return kAudioChannelLayoutTag_Quadraphonic;
    case 5:
        return kAudioChannelLayoutTag_MPEG_5_0_A;
    case 6:
        return kAudioChannelLayoutTag_MPEG_5_1_A;
    case 7:
        return kAudioChannelLayoutTag_MPEG_6_1_A;
    case 8:
        return kAudioChannelLayoutTag_MPEG_7_1_A;
    default:
        // The low 16 bits of a tag hold its channel count: 10 channels give the tag with 10 in
        // them, and NumberChannels reads 10 back.
        return kAudioChannelLayoutTag_DiscreteInOrder | (channels & 0xFFFFu);
    }
}

std::size_t AUChannelLayout::SizeOf(const AudioChannelLayout& layout)
{
    return AudioChannelLayoutSize(layout.mNumberChannelDescriptions);
}

UInt32 AUChannelLayout::NumberChannels(const AudioChannelLayout& layout)
{
    if (layout.mChannelLayoutTag == kAudioChannelLayoutTag_UseChannelDescriptions)
        return layout.mNumberChannelDescriptions;
    // One channel per set bit, so a bitmap of 0x3F counts 6.
    if (layout.mChannelLayoutTag == kAudioChannelLayoutTag_UseChannelBitmap)
        return static_cast<UInt32>(std::popcount(layout.mChannelBitmap));
    return AudioChannelLayoutTag_GetNumberOfChannels(layout.mChannelLayoutTag);
}

const AudioChannelLayout* AUChannelLayout::Layout() const
{
    return m_Bytes ? reinterpret_cast<const AudioChannelLayout*>(m_Bytes->data()) : nullptr;
}

std::size_t AUChannelLayout::Size() const
{
    return m_Bytes ? m_Size : 0;
}

UInt32 AUChannelLayout::NumberChannels() const
{
    return m_Bytes ? NumberChannels(*Layout()) : 0;
}

AudioChannelLayoutTag AUChannelLayout::Tag() const
{
    return m_Bytes ? Layout()->mChannelLayoutTag : kAudioChannelLayoutTag_Unknown;
}
