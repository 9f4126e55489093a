#pragma once

#include "Audio/DSP/IAudioStream.h"
#include "Containers/IConstVector.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "Math/IFunction.h"

#include <cstdint>
#include <vector>

namespace Corvel::DataModel::Objects {
class CMTSharedMetadata;
}

namespace Corvel::Audio::DSP::Filters {

// One impulse response as the convolver reads it: channels of at least `length`
// samples each, at `sampleRate`.
struct CConvolverAudioDataView
{
    const Containers::IConstVector<IAudioStream>* channels = nullptr;
    double sampleRate = 0.0;
    std::int64_t length = 0;
};

// What the convolver needs of audio-data property values. Audio data, its resampler
// and its waveform curve live in a layer above the filters, which registers the real
// services with CConvolver::SetAudioDataServices. Called on the preparation worker only.
class IConvolverAudioDataServices
{
public:
    // The identifier a property value answers with its audio data.
    static constexpr const char* kAudioDataInterfaceID = "{629F8BB5-C3C2-4F6E-8C12-F93F8A275F4F}";

    // The audio data value holds; false when it holds none.
    virtual bool GetAudioData(const DataModel::Objects::IDynamicPropertyValue& value,
                              CConvolverAudioDataView& view) const = 0;
    // value's audio data converted to targetRate at the given quality, one vector per
    // channel, all of one length; false when that gives nothing.
    virtual bool Resample(const DataModel::Objects::IDynamicPropertyValue& value, std::int32_t quality,
                          double targetRate, std::vector<std::vector<float>>& channels) const = 0;
    // A new curve of the first `length` samples: of value's own data (shared, not copied)
    // when value is given, else of a copy of data. Null when memory runs out.
    virtual Math::IFunction* CreateWaveform(const DataModel::Objects::IDynamicPropertyValue* value,
                                            const CConvolverAudioDataView& data, std::int64_t length) const = 0;
    // Adds the loaders of audio files to the metadata of the impulse-response property;
    // false when one could not be added. Called once, when that description is built.
    virtual bool AddAudioFileLoaders(DataModel::Objects::CMTSharedMetadata& metadata) const
    {
        (void)metadata;
        return true;
    }
    virtual ~IConvolverAudioDataServices() = default;
};

} // namespace Corvel::Audio::DSP::Filters
