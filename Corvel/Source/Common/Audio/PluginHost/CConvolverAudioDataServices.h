#pragma once

#include "Audio/DSP/Filters/IConvolverAudioDataServices.h"

namespace Corvel::DataModel::Objects {
class CMTSharedMetadata;
}

namespace Corvel::Audio {

// The convolver's access to audio-data property values: their IAudioData, the shared
// resampler and CAudioDataCurve. One stateless instance serves the whole process; it is
// registered with the convolver when this layer's code is loaded.
class CConvolverAudioDataServices : public DSP::Filters::IConvolverAudioDataServices
{
public:
    bool GetAudioData(const DataModel::Objects::IDynamicPropertyValue& value,
                      DSP::Filters::CConvolverAudioDataView& view) const override;
    bool Resample(const DataModel::Objects::IDynamicPropertyValue& value, std::int32_t quality, double targetRate,
                  std::vector<std::vector<float>>& channels) const override;
    // With a value, the curve holds a clone of it, which shares the value's data holders
    // and keeps them alive after the value goes.
    Math::IFunction* CreateWaveform(const DataModel::Objects::IDynamicPropertyValue* value,
                                    const DSP::Filters::CConvolverAudioDataView& data,
                                    std::int64_t length) const override;

    // The audio-file loaders of the impulse-response property: the filter resamples the
    // response itself, so they keep each file's rate. False when one could not be added.
    bool AddAudioFileLoaders(DataModel::Objects::CMTSharedMetadata& metadata) const override;

    // The registered instance; never destroyed, so late preparations can still use it.
    static const CConvolverAudioDataServices& GetInstance();
};

} // namespace Corvel::Audio
