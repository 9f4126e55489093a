#include "Audio/DSP/CIOConfiguration.h"

#include "Audio/DSP/IOConfigurationLists.h"

namespace Corvel::Audio::DSP {

CIOConfiguration::CIOConfiguration(std::int32_t inputCount, std::int32_t outputCount, const char* name,
                                   const CInputInfo* inputInfos, const COutputInfo* outputInfos)
    : CObjectInfo(name)
{
    Build(inputCount, outputCount, inputInfos, outputInfos);
}

CIOConfiguration::CIOConfiguration(const IIOConfiguration& other)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other))
{
    CopyLayoutFrom(other);
}

CIOConfiguration::CIOConfiguration(const CIOConfiguration& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IIOConfiguration()
    , CObjectInfo(other)
{
    CopyLayoutFrom(other);
}

CIOConfiguration& CIOConfiguration::operator=(const CIOConfiguration& other)
{
    return *this = static_cast<const IIOConfiguration&>(other);
}

CIOConfiguration& CIOConfiguration::operator=(const IIOConfiguration& other)
{
    if (static_cast<const IIOConfiguration*>(this) == &other)
        return *this;
    CObjectInfo::CopyFrom(static_cast<const IConstObjectInfo&>(other));
    CopyLayoutFrom(other);
    return *this;
}

CIOConfiguration::~CIOConfiguration() = default;

const Containers::IConstVector<IInputInfo>& CIOConfiguration::GetInputs() const { return inputs; }

const Containers::IConstVector<IOutputInfo>& CIOConfiguration::GetOutputs() const { return outputs; }

const Containers::IConstVector<IBusInfo>& CIOConfiguration::GetInputBuses() const { return inputBuses; }

const Containers::IConstVector<IBusInfo>& CIOConfiguration::GetOutputBuses() const { return outputBuses; }

void CIOConfiguration::Build(std::int32_t inputCount, std::int32_t outputCount, const CInputInfo* inputInfos,
                             const COutputInfo* outputInfos)
{
    if (inputCount < 0)
        inputCount = 0;
    if (outputCount < 0)
        outputCount = 0;
    Detail::ResizeWithFreshElements(inputs, inputCount);
    Detail::ResizeWithFreshElements(outputs, outputCount);
    inputBuses.GetVector().SetSize(0);
    outputBuses.GetVector().SetSize(0);
    if (inputInfos)
        for (std::int32_t k = 0; k < inputCount; ++k)
            inputs.GetVector()[k].CObjectInfo::CopyFrom(static_cast<const IConstObjectInfo&>(inputInfos[k]));
    if (outputInfos)
        for (std::int32_t k = 0; k < outputCount; ++k)
            outputs.GetVector()[k].CObjectInfo::CopyFrom(static_cast<const IConstObjectInfo&>(outputInfos[k]));
    if (inputCount > 0)
    {
        Detail::ResizeWithFreshElements(inputBuses, 1);
        CBusInfo& bus = inputBuses.GetVector()[0];
        bus.SetName("Input");
        bus.firstChannel = 0;
        bus.channelCount = inputCount;
    }
    if (outputCount > 0)
    {
        Detail::ResizeWithFreshElements(outputBuses, 1);
        CBusInfo& bus = outputBuses.GetVector()[0];
        bus.SetName("Output");
        bus.firstChannel = 0;
        bus.channelCount = outputCount;
    }
}

void CIOConfiguration::CopyLayoutFrom(const IIOConfiguration& other)
{
    // Every kept element is overwritten below, so a plain resize is enough.
    const auto& otherInputs = other.GetInputs();
    inputs.GetVector().SetSize(otherInputs.GetCount());
    for (std::int32_t k = 0; k < otherInputs.GetCount(); ++k)
        inputs.GetVector()[k].CObjectInfo::CopyFrom(static_cast<const IConstObjectInfo&>(otherInputs.GetAt(k)));

    const auto& otherOutputs = other.GetOutputs();
    outputs.GetVector().SetSize(otherOutputs.GetCount());
    for (std::int32_t k = 0; k < otherOutputs.GetCount(); ++k)
        outputs.GetVector()[k].CObjectInfo::CopyFrom(static_cast<const IConstObjectInfo&>(otherOutputs.GetAt(k)));

    const auto& otherInputBuses = other.GetInputBuses();
    inputBuses.GetVector().SetSize(otherInputBuses.GetCount());
    for (std::int32_t k = 0; k < otherInputBuses.GetCount(); ++k)
        inputBuses.GetVector()[k].CopyFrom(otherInputBuses.GetAt(k));

    const auto& otherOutputBuses = other.GetOutputBuses();
    outputBuses.GetVector().SetSize(otherOutputBuses.GetCount());
    for (std::int32_t k = 0; k < otherOutputBuses.GetCount(); ++k)
        outputBuses.GetVector()[k].CopyFrom(otherOutputBuses.GetAt(k));
}

} // namespace Corvel::Audio::DSP
