#pragma once

// A shared, read-only copy of a channel layout: copies of the holder share one block,
// which goes when the last copy does.

#include <memory>
#include <vector>

#include "Platform/AudioUnit/AudioUnitTypes.h"

class AUChannelLayout
{
public:
    AUChannelLayout() = default;
    // Copies size bytes of the layout; empty when size is smaller than the layout's
    // descriptions need (SizeOf).
    AUChannelLayout(const AudioChannelLayout& layout, std::size_t size);
    // A layout that only names its tag.
    static AUChannelLayout FromTag(AudioChannelLayoutTag tag);
    // The layout a unit offers for a channel count when nothing else is known: surround
    // layouts first (mono, stereo, 3.0, quadraphonic, 5.0, 5.1, 6.1, 7.1), else the
    // channels in order.
    static AudioChannelLayoutTag DefaultTagForChannels(UInt32 channels);

    // Bytes the layout's descriptions need, from its header.
    static std::size_t SizeOf(const AudioChannelLayout& layout);
    // Channels a layout describes: the tag's count, or its descriptions or bitmap bits.
    static UInt32 NumberChannels(const AudioChannelLayout& layout);

    bool IsEmpty() const { return !m_Bytes; }
    const AudioChannelLayout* Layout() const;
    std::size_t Size() const;
    UInt32 NumberChannels() const;
    AudioChannelLayoutTag Tag() const;

private:
    std::shared_ptr<const std::vector<std::uint64_t>> m_Bytes;
    std::size_t m_Size = 0;
};
