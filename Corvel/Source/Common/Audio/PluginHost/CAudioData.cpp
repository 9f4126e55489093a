/*
 * Builds, copies and frees multichannel float buffers in two layouts. The copy constructor asks
 * GetInterleavedBlock whether the channels share one block; if so it duplicates that block once
 * and rebuilds the views on it, otherwise it copies stream by stream. Construction from the
 * interface goes through AllocateChannels and fills one buffer per channel. ResizeChannels has to
 * run before SetChannel, which builds a stream in an existing slot.
 */
#include "Audio/PluginHost/CAudioData.h"

#include "Audio/DSP/AudioStreamHelpers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace Corvel::Audio {

CAudioData::CAudioData() = default;

CAudioData::CAudioData(const CAudioData& other)
    : DSP::IAudioData()
    , m_SampleRate(other.m_SampleRate)
    , m_SamplesCount(other.m_SamplesCount)
{
    const auto& source = other.m_Channels;
    const std::int32_t count = source.GetCount();
    CInterleavedBlock block;
    // Two separate buffers of stride 1 fail this test: the second starts at least one float after
    // the first, and an offset of 1 is not below a stride of 1.
    if (count < 2 || !GetInterleavedBlock(source, block))
    {
        if (!ResizeChannels(count))
            return;
        for (std::int32_t k = 0; k < count; ++k)
        {
            const DSP::CAudioStream& from = source.GetVector()[k];
            m_Channels.GetVector()[k] = from;
            // An owned source buffer without a counterpart here means that its duplication failed,
            // so the copy is emptied rather than left with a missing channel.
            if (from.GetOwnsData() && from.GetConstData() != nullptr && m_Channels.GetAt(k).GetConstData() == nullptr)
            {
                ReleaseChannels();
                return;
            }
        }
        return;
    }
    float* copy = new (std::nothrow) float[static_cast<std::size_t>(block.length)];
    if (copy == nullptr || !ResizeChannels(count))
    {
        // No stream owns the block yet, so it is freed by hand; if its own allocation failed, this
        // deletes null, which does nothing.
        delete[] copy;
        ReleaseChannels();
        return;
    }
    std::memcpy(copy, block.base, static_cast<std::size_t>(block.length) * sizeof(float));
    for (std::int32_t k = 0; k < count; ++k)
    {
        const DSP::CAudioStream& from = source.GetVector()[k];
        // Channel 0 alone becomes the owner, since a second one would free the block twice.
        // Offsets come from the addresses: 0 and 1 for stereo with stride 2.
        SetChannel(k, copy, from.GetLength(), GetInterleavedChannelOffset(block, from), from.GetStride(), k == 0);
        if (from.IsSilent())
            m_Channels.GetAt(k).SetSilent(true);
    }
}

CAudioData::CAudioData(const DSP::IAudioData& source)
    : m_SampleRate(source.GetSampleRate())
{
    if (!CopySeparate(source))
        ReleaseChannels();
}

bool CAudioData::CopySeparate(const DSP::IAudioData& source)
{
    const auto& from = source.GetChannels();
    if (!AllocateChannels(from.GetCount(), source.GetSamplesCount()))
        return false;
    // The cast loses nothing, because AllocateChannels has refused lengths beyond 32 bits.
    DSP::CopyAudioStreams(from, m_Channels, static_cast<std::int32_t>(m_SamplesCount));
    return true;
}

CAudioData::~CAudioData() = default;

void CAudioData::ReleaseChannels()
{
    m_Channels.GetVector().SetSize(0, true);
    m_SamplesCount = 0;
}

bool CAudioData::ResizeChannels(std::int32_t channelCount)
{
    if (channelCount < 0)
        return false;
    try
    {
        m_Channels.GetVector().SetSize(channelCount, true);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return m_Channels.GetCount() == channelCount;
}

void CAudioData::SetChannel(std::int32_t index, float* data, std::int32_t length, std::int32_t offset,
                            std::int32_t stride, bool ownsData)
{
    // Built in place: assigning an owning stream would duplicate its buffer.
    DSP::CAudioStream* stream = &m_Channels.GetVector()[index];
    // The old stream goes first, so data must not lie in a buffer it owned, and index must be
    // below the current channel count.
    std::destroy_at(stream);
    std::construct_at(stream, data, length, offset, stride, ownsData);
}

bool CAudioData::AllocateChannels(std::int32_t channelCount, std::int64_t samplesCount)
{
    ReleaseChannels();
    if (channelCount < 0 || samplesCount < 0 || samplesCount > std::numeric_limits<std::int32_t>::max())
        return false;
    const auto length = static_cast<std::int32_t>(samplesCount);
    if (!ResizeChannels(channelCount))
    {
        ReleaseChannels();
        return false;
    }
    for (std::int32_t c = 0; c < channelCount; ++c)
    {
        float* samples = nullptr;
        if (length > 0)
        {
            samples = new (std::nothrow) float[static_cast<std::size_t>(length)]();
            if (samples == nullptr)
            {
                ReleaseChannels();
                return false;
            }
        }
        // With length 0 the channel holds null and owns nothing, but still counts as a channel.
        SetChannel(c, samples, length, 0, 1, samples != nullptr);
    }
    m_SamplesCount = samplesCount;
    return true;
}

bool GetInterleavedBlock(const Containers::IConstVector<DSP::IAudioStream>& channels, CInterleavedBlock& block)
{
    const std::int32_t count = channels.GetCount();
    if (count == 0)
        return false;
    std::uintptr_t base = std::numeric_limits<std::uintptr_t>::max();
    std::int32_t maxStride = 0;
    std::int32_t maxLength = 0;
    for (std::int32_t k = 0; k < count; ++k)
    {
        const DSP::IAudioStream& channel = channels.GetAt(k);
        if (channel.GetConstData() == nullptr || channel.GetStride() < 1)
            return false;
        base = std::min(base, reinterpret_cast<std::uintptr_t>(channel.GetConstData()));
        maxStride = std::max(maxStride, channel.GetStride());
        maxLength = std::max(maxLength, channel.GetLength());
    }
    std::int64_t maxOffset = 0;
    for (std::int32_t k = 0; k < count; ++k)
    {
        const auto distance = reinterpret_cast<std::uintptr_t>(channels.GetAt(k).GetConstData()) - base;
        if (distance % sizeof(float) != 0 || distance / sizeof(float) >= static_cast<std::uintptr_t>(maxStride))
            return false;
        maxOffset = std::max<std::int64_t>(maxOffset, static_cast<std::int64_t>(distance / sizeof(float)));
    }
    block.base = reinterpret_cast<const float*>(base);
    // Stereo with stride 2 and 100 frames gives 1 + 2 * 99 + 1 = 200 floats. A length of 0 is
    // taken as 1 so that the size stays positive.
    block.length = maxOffset + static_cast<std::int64_t>(maxStride) * (std::max(maxLength, 1) - 1) + 1;
    return true;
}

std::int32_t GetInterleavedChannelOffset(const CInterleavedBlock& block, const DSP::IAudioStream& channel)
{
    // Meant for a channel of the set that block was made from; an address below the base would
    // wrap around in the unsigned subtraction.
    return static_cast<std::int32_t>(
        (reinterpret_cast<std::uintptr_t>(channel.GetConstData()) - reinterpret_cast<std::uintptr_t>(block.base)) /
        sizeof(float));
}

} // namespace Corvel::Audio
