/*
 * Helpers that lead from a model property to the plug-in slot, plug-in and parameters behind it,
 * and that turn model values into set-up records, indexes and display text. The slot lookups build
 * on each other: GetSlotParameters goes through GetSlotPlugin, which goes through
 * AsPluginSlotValue, and a null at one step is passed on to the caller.
 */
#include "Audio/PluginHost/Actions/PluginSlotAccess.h"

#include "AppEngine/ParamPositions.h"
#include "DataModel/IParamValueToText.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Corvel::Audio::PluginHost {

namespace {
constexpr const char* kInputPropertyPrefix = "dsp.input_property";

// The cast drops the fraction, so 2.9 reads as 2, unlike RoundToParameterIndex, which gives 3.
std::int32_t ValueOr(const ModelParameter* param, std::int32_t fallback)
{
    return param != nullptr ? static_cast<std::int32_t>(param->GetValue()) : fallback;
}
} // namespace

DSP::CAudioInitInfo ReadAudioInitInfo(const ModelParameter* sampleRate, const ModelParameter* maxBlockSize,
                                      const ModelParameter* connectedInputs, const ModelParameter* connectedOutputs,
                                      const ModelParameter* inputBuses, const ModelParameter* outputBuses)
{
    DSP::CAudioInitInfo info;
    if (sampleRate != nullptr)
        info.sampleRate = sampleRate->GetValue();
    // Each field is passed as its own fallback, which keeps the record's default for a null
    // parameter.
    info.maxBlockSize = ValueOr(maxBlockSize, info.maxBlockSize);
    info.inputChannels = ValueOr(connectedInputs, info.inputChannels);
    info.outputChannels = ValueOr(connectedOutputs, info.outputChannels);
    info.inputBuses = ValueOr(inputBuses, info.inputBuses);
    info.outputBuses = ValueOr(outputBuses, info.outputBuses);
    return info;
}

CAudioPluginPropertyValue* AsPluginSlotValue(const DataModel::Objects::IDynamicPropertyValue& value)
{
    // The interface lookup needs a non-const object, so the slot returned is writable even though
    // the value came in const.
    auto& writable = const_cast<DataModel::Objects::IDynamicPropertyValue&>(value);
    return static_cast<CAudioPluginPropertyValue*>(writable.GetInterface(CAudioPluginPropertyValue::kInterfaceID));
}

Plugin::IAudioPlugin* GetSlotPlugin(const DataModel::Objects::IDynamicPropertyValue& value)
{
    const CAudioPluginPropertyValue* slot = AsPluginSlotValue(value);
    if (slot == nullptr)
        return nullptr;
    CAudioPluginPropertyValue::PluginItem* item = slot->GetPlugin();
    return item != nullptr ? item->Get() : nullptr;
}

PluginParameters* GetSlotParameters(const DataModel::Objects::IDynamicPropertyValue& value)
{
    Plugin::IAudioPlugin* plugin = GetSlotPlugin(value);
    return plugin != nullptr ? &plugin->GetAudioProcessor().GetParameters() : nullptr;
}

std::unique_ptr<CAudioPluginPropertyValue> CloneSlotValue(const CAudioPluginPropertyValue& value)
{
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> clone(value.Clone());
    // Checked while the unique_ptr still owns the clone, so a clone of another type is freed on
    // return.
    if (clone == nullptr || AsPluginSlotValue(*clone) == nullptr)
        return nullptr;
    return std::unique_ptr<CAudioPluginPropertyValue>(AsPluginSlotValue(*clone.release()));
}

std::int32_t MappingIndexFromPropertyId(const char* propertyId)
{
    Core::CCharString rest(propertyId);
    // A result of 0 means the prefix does not occur. "dsp.input_property3" leaves "3" and gives 3;
    // the bare prefix leaves nothing to convert.
    if (rest.Replace(kInputPropertyPrefix, "") == 0)
        return -1;
    std::int32_t index = -1;
    return rest.ToInt(index, 10) ? index : -1;
}

std::int32_t RoundToParameterIndex(double value)
{
    const double rounded = std::round(value);
    // Written as a negated range test so that NaN, which fails every comparison, also gives -1.
    // 2.5 becomes 3, while 3e9 is refused before the cast could overflow.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        return -1;
    return static_cast<std::int32_t>(rounded);
}

Core::CCharString PluginParameterTextAt(const PluginParameter& parameter, double position)
{
    const DataModel::Objects::IConstParamInfo& info = parameter.GetInfo();
    const double value = AppEngine::ParamPositionToValue(info, position);
    char* converted = nullptr;
    if (const DataModel::Objects::IParamValueToText* toText = info.GetValueToText())
        toText->ValueToText(converted, value);
    // Still null when the parameter has no converter.
    if (converted == nullptr)
        return Core::CCharString();
    Core::CCharString text(converted, true);
    if (text.IsEmpty())
        return Core::CCharString();
    const char* unit = info.GetUnit();
    // Reached only with a non-empty text, so a unit never stands alone: "-6.0" with the unit "dB"
    // gives "-6.0 dB".
    if (unit != nullptr && unit[0] != '\0') {
        text.Append(" ");
        text.Append(unit);
    }
    return text;
}

} // namespace Corvel::Audio::PluginHost
