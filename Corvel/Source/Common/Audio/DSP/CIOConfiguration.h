#pragma once

#include "Audio/DSP/CBusInfo.h"
#include "Audio/DSP/CInputInfo.h"
#include "Audio/DSP/COutputInfo.h"
#include "Audio/DSP/IIOConfiguration.h"
#include "Containers/TDynamicCollection.h"
#include "DataModel/CObjectInfo.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// A named channel layout. Built from counts it has one "In" per input, one "Out" per
// output, and a bus "Input" / "Output" over all channels of each direction that has any.
class CIOConfiguration : public DataModel::CObjectInfo, public virtual IIOConfiguration
{
public:
    using Inputs = CoreUtilities::TDynamicCollection<CInputInfo, IInputInfo>;
    using Outputs = CoreUtilities::TDynamicCollection<COutputInfo, IOutputInfo>;
    using Buses = CoreUtilities::TDynamicCollection<CBusInfo, IBusInfo>;

    // The optional arrays hold at least as many descriptions as there are channels;
    // their names, comments and metadata replace the defaults.
    explicit CIOConfiguration(std::int32_t inputCount = 0, std::int32_t outputCount = 0, const char* name = nullptr,
                              const CInputInfo* inputInfos = nullptr, const COutputInfo* outputInfos = nullptr);
    explicit CIOConfiguration(const IIOConfiguration& other);
    CIOConfiguration(const CIOConfiguration& other);
    CIOConfiguration& operator=(const CIOConfiguration& other);
    CIOConfiguration& operator=(const IIOConfiguration& other);
    ~CIOConfiguration() override;

    const Containers::IConstVector<IInputInfo>& GetInputs() const override;
    const Containers::IConstVector<IOutputInfo>& GetOutputs() const override;
    const Containers::IConstVector<IBusInfo>& GetInputBuses() const override;
    const Containers::IConstVector<IBusInfo>& GetOutputBuses() const override;

    // The concrete lists, for code that builds a layout.
    Inputs inputs;
    Outputs outputs;
    Buses inputBuses;
    Buses outputBuses;

protected:
    // Copies the four lists; the descriptor is the caller's business.
    void CopyLayoutFrom(const IIOConfiguration& other);
    void Build(std::int32_t inputCount, std::int32_t outputCount, const CInputInfo* inputInfos,
               const COutputInfo* outputInfos);
};

} // namespace Corvel::Audio::DSP
