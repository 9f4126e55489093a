#include "Audio/PluginHost/CAudioData.h"

#include <limits>
#include <memory>
#include <new>

namespace Corvel::Audio {

CAudioData::CAudioData() = default;

CAudioData::~CAudioData() = default;

void CAudioData::ReleaseChannels()
{
    m_Channels.GetVector().SetSize(0, true);
    m_SamplesCount = 0;
}

bool CAudioData::AllocateChannels(std::int32_t channelCount, std::int64_t samplesCount)
{
    ReleaseChannels();
    if (channelCount < 0 || samplesCount < 0 || samplesCount > std::numeric_limits<std::int32_t>::max())
        return false;
    const auto length = static_cast<std::int32_t>(samplesCount);
    m_Channels.GetVector().SetSize(channelCount, true);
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
        // Built in place: assigning an owning stream would duplicate its buffer.
        DSP::CAudioStream* stream = &m_Channels.GetVector()[c];
        std::destroy_at(stream);
        std::construct_at(stream, samples, length, 0, 1, samples != nullptr);
    }
    m_SamplesCount = samplesCount;
    return true;
}

} // namespace Corvel::Audio
