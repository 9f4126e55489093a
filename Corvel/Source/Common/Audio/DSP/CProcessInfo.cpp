/*
 * Builds, copies and summarises the channel layouts of a processor. Both copy constructors and the
 * assignment copy the inherited main configuration first and then go through CopyListFrom, so the
 * alternatives and the default index travel together. The two Update methods work in the other
 * direction and derive the main buses and channel lists from the alternatives. No constructor or
 * copy runs them, so the main configuration follows a changed list only once they are called.
 */
#include "Audio/DSP/CProcessInfo.h"

#include "Audio/DSP/IOConfigurationLists.h"

namespace Corvel::Audio::DSP {

namespace {

void CopyBuses(CIOConfiguration::Buses& target, const Containers::IConstVector<IBusInfo>& source)
{
    target.GetVector().SetSize(source.GetCount());
    for (std::int32_t k = 0; k < source.GetCount(); ++k)
        target.GetVector()[k].CopyFrom(source.GetAt(k));
}

} // namespace

CProcessInfo::CProcessInfo() = default;

CProcessInfo::CProcessInfo(std::int32_t inputCount, std::int32_t outputCount, const CInputInfo* inputInfos,
                           const COutputInfo* outputInfos)
    : CIOConfiguration(inputCount, outputCount, "Main", inputInfos, outputInfos)
{
}

CProcessInfo::CProcessInfo(std::int32_t maxChannels)
    : CIOConfiguration(maxChannels, maxChannels, "Main")
{
    // A count of zero or less leaves the list empty, so it never reaches SetSize.
    if (maxChannels <= 0)
        return;
    configurations.GetVector().SetSize(maxChannels);
    // Slot k holds k + 1 channels each way: maxChannels = 2 gives 1 in / 1 out at index 0 and 2 in
    // / 2 out at index 1. The default index stays -1.
    for (std::int32_t k = 0; k < maxChannels; ++k)
        configurations.GetVector()[k] = CIOConfiguration(k + 1, k + 1);
}

CProcessInfo::CProcessInfo(const IProcessInfo& other)
    : CIOConfiguration(static_cast<const IIOConfiguration&>(other))
{
    CopyListFrom(other);
}

// The most derived class constructs the virtual bases, so they are named here; the layout data
// comes from CIOConfiguration and CopyListFrom.
CProcessInfo::CProcessInfo(const CProcessInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IIOConfiguration()
    , IProcessInfo()
    , CIOConfiguration(other)
{
    CopyListFrom(other);
}

CProcessInfo& CProcessInfo::operator=(const CProcessInfo& other)
{
    if (this != &other)
    {
        CIOConfiguration::operator=(other);
        CopyListFrom(other);
    }
    return *this;
}

CProcessInfo::~CProcessInfo() = default;

const Containers::IConstVector<IIOConfiguration>& CProcessInfo::GetIOConfigurations() const
{
    return configurations;
}

std::int32_t CProcessInfo::GetDefaultIOConfigurationIndex() const { return defaultConfigurationIndex; }

void CProcessInfo::CopyListFrom(const IProcessInfo& other)
{
    // Reads the source through its interface alone, so another implementation of IProcessInfo can
    // be copied too.
    const auto& list = other.GetIOConfigurations();
    configurations.GetVector().SetSize(list.GetCount());
    for (std::int32_t k = 0; k < list.GetCount(); ++k)
        configurations.GetVector()[k] = list.GetAt(k);
    // Taken over unchecked; it still names the same entry because the list keeps its order.
    defaultConfigurationIndex = other.GetDefaultIOConfigurationIndex();
}

// Inputs and outputs are judged separately, so the two directions may come from different
// alternatives.
void CProcessInfo::UpdateMainBuses()
{
    const CIOConfiguration* bestInput = nullptr;
    std::int32_t bestInputBuses = 0;
    std::int32_t bestInputChannels = 0;
    const CIOConfiguration* bestOutput = nullptr;
    std::int32_t bestOutputBuses = 0;
    std::int32_t bestOutputChannels = 0;
    const auto& list = configurations.GetVector();
    for (std::int32_t k = 0; k < list.GetCount(); ++k)
    {
        const CIOConfiguration& entry = list[k];
        const std::int32_t inBuses = entry.inputBuses.GetCount();
        const std::int32_t inChannels = entry.inputs.GetCount();
        // Buses outrank channels: 2 buses with 2 channels beat 1 bus with 6. The strict
        // comparisons keep the earliest of equal entries, and an entry with neither buses nor
        // channels is never chosen.
        if (inBuses > bestInputBuses || (inBuses == bestInputBuses && inChannels > bestInputChannels))
        {
            bestInput = &entry;
            bestInputBuses = inBuses;
            bestInputChannels = inChannels;
        }
        const std::int32_t outBuses = entry.outputBuses.GetCount();
        const std::int32_t outChannels = entry.outputs.GetCount();
        if (outBuses > bestOutputBuses || (outBuses == bestOutputBuses && outChannels > bestOutputChannels))
        {
            bestOutput = &entry;
            bestOutputBuses = outBuses;
            bestOutputChannels = outChannels;
        }
    }
    if (bestOutput)
        CopyBuses(outputBuses, bestOutput->outputBuses);
    if (bestInput)
        CopyBuses(inputBuses, bestInput->inputBuses);
}

void CProcessInfo::UpdateMainChannelCounts()
{
    // Each direction has its own maximum: alternatives of 1 in / 6 out and 2 in / 2 out give 2 in
    // / 6 out. Without alternatives both stay 0.
    std::int32_t maxInputs = 0;
    std::int32_t maxOutputs = 0;
    const auto& list = configurations.GetVector();
    for (std::int32_t k = 0; k < list.GetCount(); ++k)
    {
        if (list[k].inputs.GetCount() > maxInputs)
            maxInputs = list[k].inputs.GetCount();
        if (list[k].outputs.GetCount() > maxOutputs)
            maxOutputs = list[k].outputs.GetCount();
    }
    Detail::ResizeWithFreshElements(inputs, maxInputs);
    Detail::ResizeWithFreshElements(outputs, maxOutputs);
}

} // namespace Corvel::Audio::DSP
