#include "Audio/PluginHost/CConvolverAudioDataServices.h"

#include "Audio/DSP/Filters/CConvolver.h"
#include "Audio/PluginHost/AudioDataFunctions.h"
#include "Audio/PluginHost/CAudioData.h"
#include "Audio/PluginHost/CAudioDataCurve.h"
#include "Audio/PluginHost/CAudioFilePropertyLoader.h"
#include "Core/MTRefCountItem.h"
#include "Core/OwnedPtr.h"

#include <algorithm>
#include <memory>
#include <new>

namespace Corvel::Audio {

namespace {

using DataModel::Objects::IDynamicPropertyValue;
using DSP::Filters::CConvolverAudioDataView;

// Curves may be cloned and released on any thread, so the value's holder counts atomically.
using CValueHolder = Core::MTRefCountItem<IDynamicPropertyValue*, Core::OwnedPtr<IDynamicPropertyValue>>;

// Every convolver of a process that links this layer gets its impulse responses here.
[[maybe_unused]] const bool s_ServicesInstalled = [] {
    DSP::Filters::CConvolver::SetAudioDataServices(&CConvolverAudioDataServices::GetInstance());
    return true;
}();

const DSP::IAudioData* DataOf(const IDynamicPropertyValue& value)
{
    return static_cast<const DSP::IAudioData*>(
        value.GetInterface(DSP::Filters::IConvolverAudioDataServices::kAudioDataInterfaceID));
}

// The first `length` samples of stream into out (zeroed beforehand); a shorter stream
// leaves the rest 0, a stride of 0 repeats its one sample.
void CopyChannel(const DSP::IAudioStream& stream, std::int64_t length, float* out)
{
    const float* samples = stream.GetConstData();
    if (samples == nullptr || out == nullptr)
        return;
    const std::int64_t stride = stream.GetStride();
    const std::int64_t available = stride != 0 ? std::min<std::int64_t>(length, std::max(stream.GetLength(), 0)) : length;
    for (std::int64_t i = 0; i < available; ++i)
        out[i] = samples[i * stride];
}

// Binds curve to a clone of value: clones of audio-data values share the loaded and
// converted data, so nothing is copied and the data outlives value.
bool BindValue(CAudioDataCurve& curve, const IDynamicPropertyValue& value)
{
    if (DataOf(value) == nullptr)
        return false;
    IDynamicPropertyValue* clone = value.Clone();
    if (clone == nullptr)
        return false;
    if (DataOf(*clone) == nullptr)
    {
        delete clone;
        return false;
    }
    auto* holder = new (std::nothrow) CValueHolder(clone);
    if (holder == nullptr)
    {
        delete clone;
        return false;
    }
    curve.SetSource(holder);
    holder->Release();
    return curve.GetData() != nullptr;
}

} // namespace

const CConvolverAudioDataServices& CConvolverAudioDataServices::GetInstance()
{
    union CStorage
    {
        CStorage()
            : services()
        {
        }
        ~CStorage() {}
        CConvolverAudioDataServices services;
    };
    static CStorage storage;
    return storage.services;
}

bool CConvolverAudioDataServices::AddAudioFileLoaders(DataModel::Objects::CMTSharedMetadata& metadata) const
{
    return RegisterAudioFileLoaders(metadata, false);
}

bool CConvolverAudioDataServices::GetAudioData(const IDynamicPropertyValue& value, CConvolverAudioDataView& view) const
{
    const DSP::IAudioData* data = DataOf(value);
    if (data == nullptr)
        return false;
    view.channels = &data->GetChannels();
    view.sampleRate = data->GetSampleRate();
    view.length = std::max<std::int64_t>(data->GetSamplesCount(), 0);
    return true;
}

bool CConvolverAudioDataServices::Resample(const IDynamicPropertyValue& value, std::int32_t quality, double targetRate,
                                           std::vector<std::vector<float>>& channels) const
{
    channels.clear();
    const DSP::IAudioData* source = DataOf(value);
    if (source == nullptr)
        return false;
    const std::unique_ptr<CAudioData> resampled(ResampleAudioData(*source, quality, targetRate));
    if (resampled == nullptr)
        return false;
    const auto& streams = resampled->GetChannels();
    const std::int64_t generated = std::max<std::int64_t>(resampled->GetSamplesCount(), 0);
    // The converter may stop a sample short of length × rate ratio, rounded; the response
    // keeps that length (the converter checked it fits a stream), its end read as silence.
    const double rounded = static_cast<double>(source->GetSamplesCount()) * targetRate / source->GetSampleRate() + 0.5;
    const std::int64_t length = std::max(generated, static_cast<std::int64_t>(rounded));
    try
    {
        channels.resize(static_cast<std::size_t>(streams.GetCount()));
        for (std::int32_t c = 0; c < streams.GetCount(); ++c)
        {
            std::vector<float>& channel = channels[static_cast<std::size_t>(c)];
            channel.assign(static_cast<std::size_t>(length), 0.0f);
            CopyChannel(streams.GetAt(c), generated, channel.data());
        }
    }
    catch (const std::bad_alloc&)
    {
        channels.clear();
        return false;
    }
    return !channels.empty();
}

Math::IFunction* CConvolverAudioDataServices::CreateWaveform(const IDynamicPropertyValue* value,
                                                             const CConvolverAudioDataView& data,
                                                             std::int64_t length) const
{
    std::unique_ptr<CAudioDataCurve> curve(new (std::nothrow) CAudioDataCurve());
    if (curve == nullptr)
        return nullptr;
    const std::int64_t shown = std::max<std::int64_t>(length, 0);
    curve->SetMaxSamples(shown);
    if (value != nullptr && BindValue(*curve, *value))
        return curve.release();

    // The caller's data lives only as long as its preparation: the curve keeps a copy.
    if (data.channels == nullptr)
        return nullptr;
    const std::int32_t channelCount = data.channels->GetCount();
    const std::int64_t copied = std::min(shown, std::max<std::int64_t>(data.length, 0));
    std::unique_ptr<CAudioData> copy(new (std::nothrow) CAudioData());
    if (copy == nullptr || !copy->AllocateChannels(channelCount, copied))
        return nullptr;
    copy->SetSampleRate(data.sampleRate);
    for (std::int32_t c = 0; c < channelCount; ++c)
        CopyChannel(data.channels->GetAt(c), copied, copy->GetChannels().GetAt(c).GetData());
    curve->SetData(copy.release(), true);
    return curve.release();
}

} // namespace Corvel::Audio
