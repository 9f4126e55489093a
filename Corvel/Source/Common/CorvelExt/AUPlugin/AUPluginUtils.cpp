/*
 * Turns product and host facts into the numbers an Audio Unit reports, and matches the host's
 * channel layout to one of the filter's I/O configurations. The functions keep no state and work
 * only on their arguments. ChooseIOConfiguration yields an index or -1, and
 * GetIOConfigurationChannelTotals accepts either, giving zero totals for -1. Both channel matching
 * and the pair shown to the host use MergeDefaultChannelCounts, so a configuration is compared by
 * the same rule by which it is presented.
 */
#include "CorvelExt/AUPlugin/AUPluginUtils.h"

#include <algorithm>
#include <cstring>

#include "Audio/DSP/IOConfigurationSelection.h"

namespace CorvelExt::AUPlugin
{

using namespace Corvel::Audio;

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number at the start of [begin, end), saturated at the limit; 0 without
// digits.
std::uint32_t ReadNumber(const char* begin, const char* end, std::uint32_t limit)
{
    // Returning as soon as the limit is reached also keeps the multiplication from overflowing on
    // long digit runs. With limit 255, "300" goes 3, 30, then 300 and returns 255.
    std::uint32_t value = 0;
    for (const char* p = begin; p < end && IsDigit(*p); ++p)
    {
        value = value * 10 + static_cast<std::uint32_t>(*p - '0');
        if (value >= limit)
            return limit;
    }
    return value;
}

} // namespace

std::uint32_t MakeAUVersion(const char* versionText)
{
    if (versionText == nullptr)
        return 0;
    const char* parts[3] = {versionText, nullptr, nullptr};
    const char* ends[3] = {nullptr, nullptr, nullptr};
    std::int32_t dots = 0;
    for (const char* p = versionText;; ++p)
    {
        if (*p == '.' || *p == '\0')
        {
            if (dots < 3)
                ends[dots] = p;
            if (*p == '\0')
                break;
            ++dots;
            if (dots < 3)
                parts[dots] = p + 1;
        }
    }

    // With three parts each gets one byte, capped at 255 so that it cannot spill into its
    // neighbour: "1.300.2" gives 0x0001FF02.
    if (dots >= 2)
        return (ReadNumber(parts[0], ends[0], 0xFF) << 16) | (ReadNumber(parts[1], ends[1], 0xFF) << 8) |
               ReadNumber(parts[2], ends[2], 0xFF);

    // With fewer than two dots the major number may fill the upper 16 bits: "12" gives 0x000C0000.
    std::uint32_t version = ReadNumber(parts[0], ends[0], 0xFFFF) << 16;
    if (dots == 1)
    {
        // Digit by digit into the lower bytes, a leading zero taking a byte of its own:
        // "05" reads as 0 then 5.
        std::int32_t shift = 8;
        // "1.31" puts 3 at shift 8 and 1 at shift 0. The shift is then -8 and the loop ends, so a
        // third digit is ignored and "1.315" gives the same version as "1.31".
        for (const char* p = parts[1]; p < ends[1] && IsDigit(*p) && shift >= 0; ++p, shift -= 8)
            version |= static_cast<std::uint32_t>(*p - '0') << shift;
    }
    return version;
}

bool IsLiveHostPath(const char* executablePath)
{
    if (executablePath == nullptr)
        return false;
    const char* slash = std::strrchr(executablePath, '/');
    const char* name = slash != nullptr ? slash + 1 : executablePath;
    // Only the first four characters count, so "Live 12" matches and "LIVE" does not; a path
    // ending in a slash has an empty name and gives false.
    return std::strncmp(name, "live", 4) == 0 || std::strncmp(name, "Live", 4) == 0;
}

void GetConfigurationChannelPair(const DSP::IIOConfiguration& configuration, std::int32_t& inputs,
                                 std::int32_t& outputs)
{
    Plugin::ResolveDefaultChannelCounts(configuration, inputs, outputs);
    if (configuration.GetInputBuses().GetCount() > 0)
        inputs = configuration.GetInputBuses().GetAt(0).GetChannelCount();
    if (configuration.GetOutputBuses().GetCount() > 0)
        outputs = configuration.GetOutputBuses().GetAt(0).GetChannelCount();
    // Bus 0 may itself declare no channels, which would undo the first defaulting: 0 in and 2 out
    // becomes 2 and 2 here.
    Plugin::MergeDefaultChannelCounts(inputs, outputs);
}

std::int32_t ChooseIOConfiguration(const DSP::IProcessInfo& set, std::span<const std::int32_t> inputElementChannels,
                                   std::span<const std::int32_t> outputElementChannels, bool hasChannelTable)
{
    if (inputElementChannels.empty() || outputElementChannels.empty())
        return -1;
    const auto inputElements = static_cast<std::int32_t>(inputElementChannels.size());
    const auto outputElements = static_cast<std::int32_t>(outputElementChannels.size());

    // The weights rank the criteria: a main bus match counts 1000000, an equal bus count 10000, a
    // matching further bus 10. For elements {2, 1} in and {2} out, a configuration with the same
    // buses scores 2020010, and one with a single stereo bus each way scores 2010000.
    std::int64_t bestScore = 0;
    std::int32_t best = -1;
    bool bestExact = false;
    for (std::int32_t index = Plugin::GetIOConfigurationCount(set) - 1; index >= 0; --index)
    {
        const DSP::IIOConfiguration* configuration = Plugin::GetIOConfiguration(set, index);
        if (configuration == nullptr)
            continue;
        std::int32_t firstIn = Plugin::GetInputBusChannelCount(*configuration, 0);
        std::int32_t firstOut = Plugin::GetOutputBusChannelCount(*configuration, 0);
        Plugin::MergeDefaultChannelCounts(firstIn, firstOut);

        std::int64_t score = 0;
        bool exact = true;
        if (firstIn == inputElementChannels[0])
            score += 1000000;
        else
            exact = false;
        if (firstOut == outputElementChannels[0])
            score += 1000000;
        else
            exact = false;

        const std::int32_t inputBuses = Plugin::GetInputBusCount(*configuration);
        const std::int32_t outputBuses = Plugin::GetOutputBusCount(*configuration);
        if (inputBuses == inputElements)
            score += 10000;
        if (outputBuses == outputElements)
            score += 10000;
        // Bus 0 is already scored, and only buses present on both sides are compared. A surplus
        // bus or element costs the bus count points but does not clear exact.
        for (std::int32_t bus = 1; bus < std::min(inputBuses, inputElements); ++bus)
        {
            if (Plugin::GetInputBusChannelCount(*configuration, bus) == inputElementChannels[bus])
                score += 10;
            else
                exact = false;
        }
        for (std::int32_t bus = 1; bus < std::min(outputBuses, outputElements); ++bus)
        {
            if (Plugin::GetOutputBusChannelCount(*configuration, bus) == outputElementChannels[bus])
                score += 10;
            else
                exact = false;
        }

        // Visiting from the last, ties go to the lower index.
        if (score != 0 && score >= bestScore)
        {
            bestScore = score;
            best = index;
            bestExact = exact;
        }
    }
    // A best score of 0 means that no configuration matched in any respect. Without a channel
    // table the winner must also be exact.
    if (bestScore == 0 || (!hasChannelTable && !bestExact))
        return -1;
    return best;
}

void GetIOConfigurationChannelTotals(const DSP::IProcessInfo& set, std::int32_t index, std::int32_t inputElements,
                                     std::int32_t outputElements, std::int32_t& inputTotal, std::int32_t& outputTotal)
{
    inputTotal = 0;
    outputTotal = 0;
    const DSP::IIOConfiguration* configuration = index >= 0 ? Plugin::GetIOConfiguration(set, index) : nullptr;
    if (configuration == nullptr)
        return;
    // Buses without an element carry nothing: a configuration with input buses of 2 and 1 channels
    // and one input element totals 2.
    const std::int32_t inputBuses = std::min(Plugin::GetInputBusCount(*configuration), inputElements);
    for (std::int32_t bus = 0; bus < inputBuses; ++bus)
        inputTotal += Plugin::GetInputBusChannelCount(*configuration, bus);
    const std::int32_t outputBuses = std::min(Plugin::GetOutputBusCount(*configuration), outputElements);
    for (std::int32_t bus = 0; bus < outputBuses; ++bus)
        outputTotal += Plugin::GetOutputBusChannelCount(*configuration, bus);
    inputTotal = std::min(inputTotal, configuration->GetInputs().GetCount());
    outputTotal = std::min(outputTotal, configuration->GetOutputs().GetCount());
}

} // namespace CorvelExt::AUPlugin
