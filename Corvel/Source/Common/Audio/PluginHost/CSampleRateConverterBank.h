#pragma once

#include "Audio/DSP/IAudioStream.h"
#include "Containers/IConstVector.h"
#include "Containers/IVector.h"

#include <cstdint>
#include <vector>

struct SRC_STATE_tag;

namespace Corvel::Audio::PluginHost {

// One mono libsamplerate converter per channel, all of one quality: the up and down
// conversion of the oversampling plug-in wrapper. Built and measured while processing is
// stopped, then used by one thread at a time (the audio thread).
class CSampleRateConverterBank
{
public:
    // Quality 0 is the fastest sinc converter, 2 the best, anything else the medium one.
    // A converter that cannot be created stays missing and its channel is skipped.
    CSampleRateConverterBank(std::int32_t channelCount, std::int32_t quality);
    CSampleRateConverterBank(const CSampleRateConverterBank&) = delete;
    CSampleRateConverterBank& operator=(const CSampleRateConverterBank&) = delete;
    ~CSampleRateConverterBank();

    // The libsamplerate converter type of a quality.
    static int GetConverterType(std::int32_t quality);

    std::int32_t GetChannelCount() const { return static_cast<std::int32_t>(m_Converters.size()); }
    std::int32_t GetQuality() const { return m_Quality; }

    // Converts the first min(channels, inputs, outputs) channels: frames input samples
    // each at ratio (output rate / input rate) into at most ceil(frames x ratio) output
    // samples, never past an output stream's length. Streams must be contiguous (stride
    // 1); others are skipped, as are channels whose conversion fails. Returns the frames
    // that the last converted channel produced, 0 when none was converted.
    std::int32_t Process(const Containers::IConstVector<DSP::IAudioStream>& inputs,
                         Containers::IVector<DSP::IAudioStream>& outputs, std::int32_t frames,
                         double ratio); // audio thread

    // Feeds silence until output appears and answers how far the first output lagged
    // behind the input, in output samples: (consumed input x ratio) - produced output.
    // The result is the last channel's; 0 without channels, -1 when it failed. Advances
    // the converters: measure right after building the bank.
    double MeasureLatency(double ratio); // audio thread

private:
    std::vector<SRC_STATE_tag*> m_Converters;
    std::int32_t m_Quality;
};

} // namespace Corvel::Audio::PluginHost
