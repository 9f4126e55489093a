#pragma once

#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/IIOConfiguration.h"
#include "Audio/DSP/IProcessInfo.h"
#include "Containers/IConstVector.h"
#include "Containers/IVector.h"
#include "Core/IEventProvider.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/TICaptureObjectFactory.h"
#include "DataModel/TICaptureObject.h"

#include <cstdint>

namespace Corvel::Audio::Plugin {

// The audio processing of a plug-in instance, hosted or built in, owned by its plug-in.
// Prepare, Start, Stop, Reset and the parameter calls come from the thread that owns the
// plug-in while no block runs; Process comes on the audio thread.
class IAudioProcessor
{
public:
    using Parameter = DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>;
    // The framework's own plug-ins hand out their input string factories.
    using InputString = DataModel::TICaptureObjectFactory<const char*, DataModel::Objects::IConstStringInfo>;

    // The supported layouts: the main one with its alternatives.
    virtual const DSP::IProcessInfo& GetIOConfigurations() const = 0;
    // The layout chosen by the last Prepare.
    virtual const DSP::IIOConfiguration& GetCurrentIOConfiguration() const = 0;
    // Samples; -1 is an endless tail.
    virtual std::int32_t GetTailLength() const = 0; // audio thread
    virtual std::int32_t GetLatency() const = 0;    // audio thread

    // The set-up is the filters' own record; its first flag asks the framework's own
    // plug-ins to load their initial state, and plug-in slots put 2 in its third field.
    virtual void Prepare(const DSP::CProcessSetup& setup, double sampleRate) = 0;
    // Activates processing with the last set-up; repeated calls do nothing. The plug-in
    // core calls this operation its flush.
    virtual void Start() = 0;
    virtual void Process(const DSP::CProcessData& data) = 0; // audio thread
    virtual void Reset() = 0;
    virtual void Stop() = 0;

    // Notifies the bypass event when the state changes. The plugins chain switches it
    // from the audio thread.
    virtual void SetBypass(bool bypassed) = 0; // audio thread
    virtual bool IsBypassed() const = 0;      // audio thread
    // Null when the processor has none.
    virtual Core::IEventProvider* GetBypassChangedEvent() = 0;

    // Plain values in the parameters' own units.
    virtual Containers::IVector<Parameter>& GetParameters() = 0;
    virtual const Containers::IConstVector<Parameter>& GetParameters() const = 0;
    // The input strings of the framework's own plug-ins; null for hosted ones.
    virtual Containers::IVector<InputString>* GetInputStrings() = 0;
    virtual const Containers::IConstVector<InputString>* GetInputStrings() const = 0;
    // Ignored for an index outside the parameters.
    virtual void SetParameterValue(std::int32_t index, double value) = 0;

    virtual ~IAudioProcessor() = default;
};

} // namespace Corvel::Audio::Plugin
