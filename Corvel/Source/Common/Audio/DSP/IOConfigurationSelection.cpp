/*
 * Matches a requested number of channels and buses against the layouts a process set offers, and
 * answers the host's questions about buses and layout indexes. A set is itself a layout, so
 * whenever an index names no alternative the set stands in as its own default, and -1 is the
 * stored index for that case. SelectIOConfiguration runs the search and writes its result into the
 * set-up; the index lookups later turn that number back into a layout. Input and output variants
 * share the helpers in the unnamed namespace, which hold the rule for layouts that declare no
 * buses. Nothing is cached here: results are read from the set on each call.
 */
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

// Signed distance of a candidate from the request, candidate minus wanted: negative means too few,
// positive means excess. The search also fills one with its starting bound.
struct Difference
{
    std::int64_t inputs;
    std::int64_t outputs;
    std::int64_t inputBuses;
    std::int64_t outputBuses;
};

std::int32_t BusChannelCount(const Containers::IConstVector<DSP::IBusInfo>& buses, std::int32_t channelCount,
                             std::int32_t bus)
{
    // Without declared buses, bus 0 carries the whole direction, matching the single bus that
    // BusCountOf reports for it.
    if (buses.GetCount() == 0)
        return bus == 0 ? channelCount : 0;
    if (bus < 0 || bus >= buses.GetCount())
        return 0;
    return buses.GetAt(bus).GetChannelCount();
}

std::int32_t BusesForChannels(const Containers::IConstVector<DSP::IBusInfo>& buses, std::int32_t channelCount,
                              std::int32_t wanted)
{
    // Summed in 64 bits: bus sizes come from plug-ins and stored layouts.
    std::int64_t carried = 0;
    for (std::int32_t bus = 0; bus < buses.GetCount(); ++bus)
    {
        carried += buses.GetAt(bus).GetChannelCount();
        // With buses of 2 and 2 channels, a request for 3 passes at the second bus and gives 2. A
        // request for 0 already passes at the first declared bus, so it gives 1 there.
        if (carried >= wanted)
            return bus + 1;
    }
    // Reached when no buses are declared or their sum falls short: buses of 2 and 2 with 6 wanted
    // give 1.
    if (wanted == 0)
        return 0;
    return channelCount > 0 ? 1 : 0;
}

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
    // Both ends are checked, so a stale or negative default index leads to the set itself and not
    // to an access outside the list.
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
    // With a default of 2 inputs, a request of 6 or -1 becomes 2, while 1 stays 1. The search
    // therefore never demands more channels than the default has.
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
        // A bus request of 0 forced its difference to 0 above, so matching channels alone suffice
        // then. The first such alternative in list order wins.
        if (d.inputs == 0 && d.outputs == 0 && d.inputBuses == 0 && d.outputBuses == 0)
            return i;
        // One missing channel rules a candidate out, whatever its excess in the other direction,
        // so the sums below compare pure excess.
        if (d.inputs < 0 || d.outputs < 0)
            continue;

        const std::int64_t excess = Magnitude(d.inputs) + Magnitude(d.outputs);
        const std::int64_t bestExcess = Magnitude(best.inputs) + Magnitude(best.outputs);
        // Buses decide only between equal channel excesses. A candidate short of buses cannot
        // replace a best that has enough, even when its distance is smaller: one bus too few loses
        // to two too many.
        const bool busesNotShort =
            (best.inputBuses < 0 || d.inputBuses >= 0) && (best.outputBuses < 0 || d.outputBuses >= 0);
        const bool closerBuses = busesNotShort
            && Magnitude(d.inputBuses) + Magnitude(d.outputBuses)
                < Magnitude(best.inputBuses) + Magnitude(best.outputBuses);
        // With a 2/2 default and a 2/2 request the bound is 8, so a 4/4 layout (excess 4) is taken
        // and a 6/6 layout (excess 8) does not beat it on channels. On a full tie the earlier
        // index stays.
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
    // Bus counts are passed as 0, so channels alone drive this choice.
    const std::int32_t index = FindBestIOConfiguration(set, setup.inputCount, setup.outputCount, 0, 0);
    const DSP::IIOConfiguration& chosen =
        index >= 0 ? set.GetIOConfigurations().GetAt(index) : GetDefaultIOConfiguration(set);
    // The counts can only go down. A request for 1 input served by a 2-input layout keeps 1, so
    // the set-up may use fewer channels than the layout has.
    setup.inputCount = std::min(setup.inputCount, chosen.GetInputs().GetCount());
    setup.outputCount = std::min(setup.outputCount, chosen.GetOutputs().GetCount());
    setup.ioConfigurationIndex = index;
}

std::int32_t GetIOConfigurationCount(const DSP::IProcessInfo& set)
{
    return std::max(set.GetIOConfigurations().GetCount(), 1);
}

const DSP::IIOConfiguration* GetIOConfiguration(const DSP::IProcessInfo& set, std::int32_t index)
{
    const auto& alternatives = set.GetIOConfigurations();
    if (index >= 0 && index < alternatives.GetCount())
        return &alternatives.GetAt(index);
    // An index of 0 gets here only when the list is empty; this pairs with the count of 1 reported
    // for such a set.
    if (index == 0)
        return &GetDefaultIOConfiguration(set);
    return nullptr;
}

const DSP::IIOConfiguration& GetIOConfigurationOrDefault(const DSP::IProcessInfo& set, std::int32_t index)
{
    const auto& alternatives = set.GetIOConfigurations();
    if (index >= 0 && index < alternatives.GetCount())
        return alternatives.GetAt(index);
    // The -1 that SelectIOConfiguration stores for the default ends up here.
    return GetDefaultIOConfiguration(set);
}

std::int32_t GetInputBusChannelCount(const DSP::IIOConfiguration& configuration, std::int32_t bus)
{
    return BusChannelCount(configuration.GetInputBuses(), configuration.GetInputs().GetCount(), bus);
}

std::int32_t GetOutputBusChannelCount(const DSP::IIOConfiguration& configuration, std::int32_t bus)
{
    return BusChannelCount(configuration.GetOutputBuses(), configuration.GetOutputs().GetCount(), bus);
}

std::int32_t GetMaxInputBusCount(const DSP::IProcessInfo& set)
{
    // The default is counted separately because it may be the set itself, which is not in the list
    // of alternatives.
    std::int32_t most = GetDefaultIOConfiguration(set).GetInputBuses().GetCount();
    const auto& alternatives = set.GetIOConfigurations();
    for (std::int32_t i = 0; i < alternatives.GetCount(); ++i)
        most = std::max(most, alternatives.GetAt(i).GetInputBuses().GetCount());
    return most;
}

std::int32_t GetMaxOutputBusCount(const DSP::IProcessInfo& set)
{
    std::int32_t most = GetDefaultIOConfiguration(set).GetOutputBuses().GetCount();
    const auto& alternatives = set.GetIOConfigurations();
    for (std::int32_t i = 0; i < alternatives.GetCount(); ++i)
        most = std::max(most, alternatives.GetAt(i).GetOutputBuses().GetCount());
    return most;
}

std::int32_t CountInputBusesForChannels(const DSP::IIOConfiguration& configuration, std::int32_t channels)
{
    return BusesForChannels(configuration.GetInputBuses(), configuration.GetInputs().GetCount(), channels);
}

std::int32_t CountOutputBusesForChannels(const DSP::IIOConfiguration& configuration, std::int32_t channels)
{
    return BusesForChannels(configuration.GetOutputBuses(), configuration.GetOutputs().GetCount(), channels);
}

void MergeDefaultChannelCounts(std::int32_t& inputs, std::int32_t& outputs)
{
    // Both zero must be tested first, or each branch below would copy a zero. Otherwise 0/2
    // becomes 2/2 and 1/0 becomes 1/1.
    if (inputs == 0 && outputs == 0)
    {
        inputs = 2;
        outputs = 2;
    }
    else if (inputs == 0)
        inputs = outputs;
    else if (outputs == 0)
        outputs = inputs;
}

void ResolveDefaultChannelCounts(const DSP::IIOConfiguration& configuration, std::int32_t& inputs,
                                 std::int32_t& outputs)
{
    // Overwrites both arguments; their incoming values play no part.
    inputs = configuration.GetInputs().GetCount();
    outputs = configuration.GetOutputs().GetCount();
    MergeDefaultChannelCounts(inputs, outputs);
}

void GetBusTableSizes(const DSP::IProcessInfo& set, std::int32_t& inputs, std::int32_t& outputs)
{
    // A table of one bus even without declared buses: the host still sees a main bus.
    inputs = std::max(GetMaxInputBusCount(set), 1);
    outputs = std::max(GetMaxOutputBusCount(set), 1);
}

const DSP::IBusInfo* GetInputBusInfo(const DSP::IIOConfiguration& configuration, std::int32_t i)
{
    const auto& buses = configuration.GetInputBuses();
    // A layout without declared buses gives null even for bus 0, though GetInputBusChannelCount
    // still reports channels for it.
    return i >= 0 && i < buses.GetCount() ? &buses.GetAt(i) : nullptr;
}

const DSP::IBusInfo* GetOutputBusInfo(const DSP::IIOConfiguration& configuration, std::int32_t i)
{
    const auto& buses = configuration.GetOutputBuses();
    return i >= 0 && i < buses.GetCount() ? &buses.GetAt(i) : nullptr;
}

std::int32_t GetIOConfigurationIndex(const DSP::IProcessInfo& set, std::int32_t i)
{
    // Any other index passes through unchecked, so the range is up to the caller.
    return i == 0 && set.GetIOConfigurations().GetCount() == 0 ? -1 : i;
}

} // namespace Corvel::Audio::Plugin
