#pragma once

#include "Audio/DSP/CAudioInitInfo.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Core/CCharString.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "DataModel/TIConstCaptureObject.h"

#include <cstdint>
#include <memory>

// What the skin actions on a plug-in slot read of the slot and its plug-in.

namespace Corvel::Audio::PluginHost {

using PluginParameter = Plugin::IAudioProcessor::Parameter;
using PluginParameters = Containers::IVector<PluginParameter>;
using ModelParameter = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;

// The slot value a custom property holds, or null when it holds no plug-in slot.
CAudioPluginPropertyValue* AsPluginSlotValue(const DataModel::Objects::IDynamicPropertyValue& value);
// The plug-in the slot value holds, or null.
Plugin::IAudioPlugin* GetSlotPlugin(const DataModel::Objects::IDynamicPropertyValue& value);
// The parameters of the plug-in the slot value holds, or null without a plug-in.
PluginParameters* GetSlotParameters(const DataModel::Objects::IDynamicPropertyValue& value);

// The slot value's own copy, to be written into the slot in its place; null when memory
// ran out or the copy is no plug-in slot value.
std::unique_ptr<CAudioPluginPropertyValue> CloneSlotValue(const CAudioPluginPropertyValue& value);
// The audio set-up of the model's processing parameters, for a slot value an action
// makes; a null parameter leaves its field at the record's default.
DSP::CAudioInitInfo ReadAudioInitInfo(const ModelParameter* sampleRate, const ModelParameter* maxBlockSize,
                                      const ModelParameter* connectedInputs, const ModelParameter* connectedOutputs,
                                      const ModelParameter* inputBuses, const ModelParameter* outputBuses);

// The mapping index a slot's identifier carries: the plug-in core names its input slots
// "dsp.input_property" followed by their index. -1 when the rest is no number.
std::int32_t MappingIndexFromPropertyId(const char* propertyId);

// A model parameter's value read as a list index: the nearest integer, halves away from
// zero; -1 for a value that is not a number or lies beyond the 32-bit range.
std::int32_t RoundToParameterIndex(double value);

// The text the plug-in shows for its parameter at a position (0 to 1), followed by a
// space and the unit when it has one; empty when the conversion gave no text.
Core::CCharString PluginParameterTextAt(const PluginParameter& parameter, double position);

} // namespace Corvel::Audio::PluginHost
