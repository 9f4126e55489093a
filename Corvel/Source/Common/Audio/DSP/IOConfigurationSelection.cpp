#include "Audio/DSP/IOConfigurationSelection.h"

#include <algorithm>
#include <cstdint>

namespace Corvel::Audio::Plugin {

namespace {

std::int32_t BusCountOf(const Containers::IConstVector<DSP::IBusInfo>& buses, std::int32_t channelCount)
{
    if (buses.GetCount() > 0)
        return buses.GetCount();
    return channelCount > 0 ? 1 : 0;
}

// Sums in 64 bits: requests come from hosts and may sit anywhere in the int32 range.
std::int64_t Magnitude(std::int64_t value) { return value < 0 ? -value : value; }

struct Difference
{
    std::int64_t inputs;
    std::int64_t outputs;
    std::int64_t inputBuses;
    std::int64_t outputBuses;
};

} // namespace

std::int32_t GetInputBusCount(const DSP::IIOConfiguration& configuration)
{
    return BusCountOf(configuration.GetInputBuses(), configuration.GetInputs().GetCount());
}

std::int32_t GetOutputBusCount(const DSP::IIOConfiguration& configuration)
{
    return BusCountOf(configuration.GetOutputBuses(), configuration.GetOutputs().GetCount());
}

const DSP::IIOConfiguration& GetDefaultIOConfiguration(const DSP::IProcessInfo& set)
{
    const std::int32_t index = set.GetDefaultIOConfigurationIndex();
    const auto& alternatives = set.GetIOConfigurations();
    if (index >= 0 && index < alternatives.GetCount())
        return alternatives.GetAt(index);
    return set;
}

std::int32_t FindBestIOConfiguration(const DSP::IProcessInfo& set, std::int32_t inputs, std::int32_t outputs,
                                     std::int32_t inputBuses, std::int32_t outputBuses)
{
    const DSP::IIOConfiguration& byDefault = GetDefaultIOConfiguration(set);
    const std::int64_t defaultInputs = byDefault.GetInputs().GetCount();
    const std::int64_t defaultOutputs = byDefault.GetOutputs().GetCount();
    const std::int64_t wantedInputs = (inputs < 0 || inputs > defaultInputs) ? defaultInputs : inputs;
    const std::int64_t wantedOutputs = (outputs < 0 || outputs > defaultOutputs) ? defaultOutputs : outputs;

    const auto& alternatives = set.GetIOConfigurations();
    if (alternatives.GetCount() == 0)
        return -1;

    // The starting bound keeps alternatives with a very large channel excess out.
    Difference best{defaultInputs + wantedInputs, defaultOutputs + wantedOutputs,
                    std::int64_t(GetInputBusCount(byDefault)) + inputBuses,
                    std::int64_t(GetOutputBusCount(byDefault)) + outputBuses};
    std::int32_t result = -1;

    for (std::int32_t i = 0; i < alternatives.GetCount(); ++i)
    {
        const DSP::IIOConfiguration& candidate = alternatives.GetAt(i);
        const Difference d{
            candidate.GetInputs().GetCount() - wantedInputs,
            candidate.GetOutputs().GetCount() - wantedOutputs,
            inputBuses == 0 ? 0 : std::int64_t(GetInputBusCount(candidate)) - inputBuses,
            outputBuses == 0 ? 0 : std::int64_t(GetOutputBusCount(candidate)) - outputBuses,
        };
        if (d.inputs == 0 && d.outputs == 0 && d.inputBuses == 0 && d.outputBuses == 0)
            return i;
        if (d.inputs < 0 || d.outputs < 0)
            continue;

        const std::int64_t excess = Magnitude(d.inputs) + Magnitude(d.outputs);
        const std::int64_t bestExcess = Magnitude(best.inputs) + Magnitude(best.outputs);
        const bool busesNotShort =
            (best.inputBuses < 0 || d.inputBuses >= 0) && (best.outputBuses < 0 || d.outputBuses >= 0);
        const bool closerBuses = busesNotShort
            && Magnitude(d.inputBuses) + Magnitude(d.outputBuses)
                < Magnitude(best.inputBuses) + Magnitude(best.outputBuses);
        if (excess < bestExcess || (excess == bestExcess && closerBuses))
        {
            best = d;
            result = i;
        }
    }
    return result;
}

void SelectIOConfiguration(const DSP::IProcessInfo& set, DSP::CProcessSetup& setup)
{
    const std::int32_t index = FindBestIOConfiguration(set, setup.inputCount, setup.outputCount, 0, 0);
    const DSP::IIOConfiguration& chosen =
        index >= 0 ? set.GetIOConfigurations().GetAt(index) : GetDefaultIOConfiguration(set);
    setup.inputCount = std::min(setup.inputCount, chosen.GetInputs().GetCount());
    setup.outputCount = std::min(setup.outputCount, chosen.GetOutputs().GetCount());
    setup.ioConfigurationIndex = index;
}

} // namespace Corvel::Audio::Plugin
