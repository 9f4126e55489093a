/*
 * Backs audio streams with one float vector, so that a test can pass the streams on and read or
 * write the same samples directly. The constructor fills the vector first, then points the streams
 * into it and last builds the collection over them. At computes its index by the same layout as
 * the streams.
 */
#pragma once

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"

#include <cstdint>
#include <vector>

namespace Corvel::Audio::DSP::TestSupport {

// channels streams of length samples over one buffer: planar (stride 1, one channel
// after the other) or interleaved (stride = channels). Samples start at fill.
class CTestAudioBuffers
{
public:
    CTestAudioBuffers(std::int32_t channels, std::int32_t length, bool interleaved = false, float fill = 0.0f)
        : m_Channels(channels)
        , m_Length(length)
        , m_Interleaved(interleaved)
        , m_Samples(static_cast<std::size_t>(channels) * static_cast<std::size_t>(length), fill)
        , m_Streams(static_cast<std::size_t>(channels))
    {
        for (std::int32_t c = 0; c < channels; ++c)
            m_Streams[c] = interleaved ? CAudioStream(m_Samples.data(), length, c, channels)
                                       : CAudioStream(m_Samples.data() + c * length, length, 0, 1);
        m_pCollection = new CAudioStreams(channels, m_Streams.data(), false);
    }
    // A copy would share the owned collection pointer, and both destructors would delete it.
    CTestAudioBuffers(const CTestAudioBuffers&) = delete;
    CTestAudioBuffers& operator=(const CTestAudioBuffers&) = delete;
    ~CTestAudioBuffers() { delete m_pCollection; }

    CAudioStreams& Streams() { return *m_pCollection; }
    float& At(std::int32_t channel, std::int32_t t)
    {
        // With 2 channels of 4 samples, channel 1 at t = 2 is element 2 * 2 + 1 = 5 interleaved
        // and 1 * 4 + 2 = 6 planar.
        return m_Interleaved ? m_Samples[t * m_Channels + channel] : m_Samples[channel * m_Length + t];
    }
    // Resizing through this reference could move the samples away from where the streams were set
    // up.
    std::vector<float>& Raw() { return m_Samples; }

private:
    std::int32_t m_Channels;
    std::int32_t m_Length;
    bool m_Interleaved;
    std::vector<float> m_Samples;
    std::vector<CAudioStream> m_Streams;
    CAudioStreams* m_pCollection = nullptr;
};

} // namespace Corvel::Audio::DSP::TestSupport
