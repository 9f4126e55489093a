#pragma once

#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/IConstFilterProductInfo.h"
#include "Audio/DSP/IConstFilterProperties.h"
#include "Audio/DSP/IIOConfiguration.h"
#include "Audio/DSP/IOutputDataSync.h"
#include "Audio/DSP/IProcessInfo.h"
#include "Containers/IConstValueVector.h"
#include "Containers/IConstVector.h"
#include "Containers/IVector.h"
#include "Core/IDirty.h"
#include "DataModel/IConstCurveInfo.h"
#include "DataModel/IConstCustomPropertyInfo.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/IConstSurfaceInfo.h"

#include <cstdint>

namespace Corvel::Serialization {
class ISerializable;
}

namespace Corvel::Audio::DSP {

using ParamsInfo = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;
using StringsInfo = Containers::IConstVector<DataModel::Objects::IConstStringInfo>;
using CurvesInfo = Containers::IConstVector<DataModel::Objects::IConstCurveInfo>;
using SurfacesInfo = Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>;
using CustomPropertiesInfo = Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>;

using OutputParamsValues = Containers::IConstValueVector<double>;
using OutputStringsValues = Containers::IConstValueVector<const char*>;
using OutputCurvesValues = Containers::IConstValueVector<const Math::IFunction&>;
using OutputSurfacesValues = Containers::IConstValueVector<const Math::IBinaryFunction&>;
using OutputCustomPropertiesValues = Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>;
// Change flags run parallel to a kind's values; whoever copies a value clears its flag.
using OutputChanges = Containers::IVector<Core::IDirty>;

// The contract of every audio processor. One filter is never used by two threads at
// once: its owner serialises every call, and the filter takes no lock of its own.
// Processing, output and SetInputParams calls come on the audio thread and neither
// allocate nor wait; Setup is the place for allocations.
class IFilter
{
public:
    // A new filter of the same class in the same set-up state with the same values,
    // owned by the caller.
    virtual IFilter* Clone() const = 0;
    virtual const IConstFilterProductInfo& GetProductInfo() const = 0;
    virtual void Setup(const CProcessSetup& setup, double sampleRate) = 0;
    // The filter may be set up again afterwards.
    virtual void Release() = 0;

    virtual const ParamsInfo& GetInputParamsInfo() const = 0;
    virtual const StringsInfo& GetInputStringsInfo() const = 0;
    virtual const CurvesInfo& GetInputCurvesInfo() const = 0;
    virtual const SurfacesInfo& GetInputSurfacesInfo() const = 0;
    virtual const CustomPropertiesInfo& GetInputCustomPropertiesInfo() const = 0;
    // Takes the entries whose change flags are set.
    virtual void SetInputParams(const IConstFilterProperties& properties) = 0; // audio thread

    virtual const IProcessInfo& GetIOConfigurations() const = 0;
    // The configuration chosen by the last Setup.
    virtual const IIOConfiguration& GetCurrentIOConfiguration() const = 0;
    // Samples that may still sound after the input fell silent; -1 is endless.
    virtual std::int32_t GetTailLength() const = 0; // audio thread
    virtual std::int32_t GetLatency() const = 0;    // audio thread

    // Whether a block of silent input must still run (tail, own sound, MIDI to answer).
    virtual bool NeedsProcessing(const CProcessData& data) = 0; // audio thread
    // A block whose input carries a signal: always processed.
    virtual void ProcessNoSilenceCheck(const CProcessData& data) = 0; // audio thread
    // A block whose input is silent or absent; true when it produced output.
    virtual bool Process(const CProcessData& data) = 0; // audio thread
    // Clears delay lines, envelopes and counters; values and set-up stay.
    virtual void Reset() = 0;

    virtual bool HandlesBypassItself() const = 0;
    virtual void SetBypassed(bool bypassed) = 0;
    virtual bool KeepsTailWhenBypassed() const = 0;
    virtual bool BypassesMIDI() const = 0;

    // Saved as "internalDSPState"; null for filters without a persistent state.
    virtual Serialization::ISerializable* GetDSPState() = 0;
    virtual void UpdateDSPState() = 0;
    virtual void ApplyDSPState() = 0;

    // Null lets the caller time output refreshes itself.
    virtual IOutputDataSync* GetOutputDataSync() = 0;
    virtual void UpdateOutputs() = 0;        // audio thread
    virtual void RefreshOutputObjects() = 0; // sets the change flags of what changed

    // Output values stay valid until the next output operation.
    virtual const ParamsInfo& GetOutputParamsInfo() const = 0;
    virtual const OutputParamsValues& GetOutputParamsValues() const = 0; // audio thread
    // Shown in the editor, not exposed to the host.
    virtual const ParamsInfo& GetPrivateOutputParamsInfo() const = 0;
    virtual const OutputParamsValues& GetPrivateOutputParamsValues() const = 0; // audio thread
    virtual const StringsInfo& GetOutputStringsInfo() const = 0;
    virtual const OutputStringsValues& GetOutputStringsValues() const = 0;
    virtual OutputChanges& GetOutputStringsChanges() = 0;
    virtual const CurvesInfo& GetOutputCurvesInfo() const = 0;
    virtual const OutputCurvesValues& GetOutputCurvesValues() const = 0;
    virtual OutputChanges& GetOutputCurvesChanges() = 0;
    virtual const SurfacesInfo& GetOutputSurfacesInfo() const = 0;
    virtual const OutputSurfacesValues& GetOutputSurfacesValues() const = 0;
    virtual OutputChanges& GetOutputSurfacesChanges() = 0;
    virtual const CustomPropertiesInfo& GetOutputCustomPropertiesInfo() const = 0;
    virtual const OutputCustomPropertiesValues& GetOutputCustomPropertiesValues() const = 0;
    virtual OutputChanges& GetOutputCustomPropertiesChanges() = 0;

    // Reserved; nothing calls them. Every filter answers false and -1.
    virtual bool GetReservedFlag() const = 0;
    virtual std::int32_t GetReservedValue() const = 0;

    virtual ~IFilter() = default;
};

} // namespace Corvel::Audio::DSP
