#include "Audio/PluginHost/CSampleRateConverterBank.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace Corvel::Audio::PluginHost {

namespace {

constexpr long kMeasureInputFrames = 256;
constexpr long kMeasureOutputFrames = 1024;
// A converter that still produced nothing after this many calls never will.
constexpr int kMeasureCallLimit = 1 << 16;

long RoundToLong(double x)
{
    return static_cast<long>(x >= 0.0 ? x + 0.5 : x - 0.5);
}

} // namespace

CSampleRateConverterBank::CSampleRateConverterBank(std::int32_t channelCount, std::int32_t quality)
    : m_Quality(quality)
{
    if (channelCount <= 0)
        return;
    try
    {
        m_Converters.assign(static_cast<std::size_t>(channelCount), nullptr);
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    const int type = GetConverterType(quality);
    for (SRC_STATE*& converter : m_Converters)
    {
        int error = 0;
        converter = src_new(type, 1, &error);
    }
}

CSampleRateConverterBank::~CSampleRateConverterBank()
{
    for (SRC_STATE* converter : m_Converters)
        if (converter != nullptr)
            src_delete(converter);
}

int CSampleRateConverterBank::GetConverterType(std::int32_t quality)
{
    switch (quality)
    {
    case 0:
        return SRC_SINC_FASTEST;
    case 2:
        return SRC_SINC_BEST_QUALITY;
    default:
        return SRC_SINC_MEDIUM_QUALITY;
    }
}

std::int32_t CSampleRateConverterBank::Process(const Containers::IConstVector<DSP::IAudioStream>& inputs,
                                               Containers::IVector<DSP::IAudioStream>& outputs,
                                               std::int32_t frames, double ratio) // audio thread
{
    const std::int32_t channels = std::min({GetChannelCount(), inputs.GetCount(), outputs.GetCount()});
    if (frames <= 0 || !(ratio > 0.0))
        return 0;
    const long room = static_cast<long>(std::ceil(static_cast<double>(frames) * ratio));
    std::int32_t produced = 0;
    for (std::int32_t c = 0; c < channels; ++c)
    {
        SRC_STATE* converter = m_Converters[static_cast<std::size_t>(c)];
        const DSP::IAudioStream& input = inputs.GetAt(c);
        DSP::IAudioStream& output = outputs.GetAt(c);
        if (converter == nullptr || input.GetStride() != 1 || output.GetStride() != 1 || input.GetConstData() == nullptr)
            continue;
        float* out = output.GetData();
        if (out == nullptr)
            continue;
        SRC_DATA data{};
        data.data_in = input.GetConstData();
        data.data_out = out;
        data.input_frames = std::min<long>(frames, std::max(input.GetLength(), 0));
        data.output_frames = std::min<long>(room, std::max(output.GetLength(), 0));
        data.end_of_input = 0;
        data.src_ratio = ratio;
        if (src_process(converter, &data) != 0)
            continue;
        produced = static_cast<std::int32_t>(data.output_frames_gen);
    }
    return produced;
}

double CSampleRateConverterBank::MeasureLatency(double ratio) // audio thread
{
    if (m_Converters.empty())
        return 0.0;
    if (!(ratio > 0.0))
        return -1.0;
    const float silence[kMeasureInputFrames] = {};
    float output[kMeasureOutputFrames];
    const long inputFrames = std::clamp(RoundToLong(std::max(ratio, 1.0 / ratio)), 1L, kMeasureInputFrames);
    const long outputFrames = std::clamp(RoundToLong(static_cast<double>(inputFrames) * ratio), 1L, kMeasureOutputFrames);
    double latency = -1.0;
    for (SRC_STATE* converter : m_Converters)
    {
        latency = -1.0;
        if (converter == nullptr)
            continue;
        long consumed = 0;
        for (int call = 0; call < kMeasureCallLimit; ++call)
        {
            SRC_DATA data{};
            data.data_in = silence;
            data.data_out = output;
            data.input_frames = inputFrames;
            data.output_frames = outputFrames;
            data.end_of_input = 0;
            data.src_ratio = ratio;
            if (src_process(converter, &data) != 0)
                break;
            consumed += data.input_frames_used;
            if (data.output_frames_gen > 0)
            {
                latency = static_cast<double>(consumed) * ratio - static_cast<double>(data.output_frames_gen);
                break;
            }
        }
    }
    return latency;
}

} // namespace Corvel::Audio::PluginHost
