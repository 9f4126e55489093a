#include "CorvelExt/AAXPlugin/AAXPluginUtils.h"

#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/DSP/IProcessInfo.h"
#include "Core/CCharString.h"
#include "Serialization/FormatValueToCharString.h"

#include <cstring>
#include <map>
#include <new>
#include <utility>

namespace CorvelExt::AAXPlugin
{

namespace
{

namespace DSP = Corvel::Audio::DSP;
namespace Plugin = Corvel::Audio::Plugin;

// The plain layouts, indexed by channel count.
constexpr std::uint32_t kPlainStems[17] = {
    0xFF9C0000u,   0x1u,          0x10002u,      0x20003u,      0x40004u,  0x50005u,
    0x60006u,      0x80007u,      0xA0008u,      0x140009u,     0xD000Au,  kNoStemFormat,
    kNoStemFormat, kNoStemFormat, kNoStemFormat, kNoStemFormat, 0x130010u,
};

// AAX category values by the product information's category number.
constexpr std::uint32_t kCategories[13] = {8192, 2048, 0, 0, 2, 1, 8192, 64, 16, 8, 32, 0, 2048};

bool AllBusesWithin(const Corvel::Containers::IConstVector<DSP::IBusInfo>& buses, std::int32_t low,
                    std::int32_t high)
{
    for (std::int32_t i = 0; i < buses.GetCount(); ++i)
    {
        const std::int32_t channels = buses.GetAt(i).GetChannelCount();
        if (channels < low || channels > high)
            return false;
    }
    return true;
}

bool IsEligible(const DSP::IIOConfiguration& configuration)
{
    const auto& inputBuses = configuration.GetInputBuses();
    const auto& outputBuses = configuration.GetOutputBuses();
    if (inputBuses.GetCount() == 0 && outputBuses.GetCount() == 0)
        return configuration.GetInputs().GetCount() <= 8 && configuration.GetOutputs().GetCount() <= 8;
    return AllBusesWithin(inputBuses, 1, 9) && AllBusesWithin(outputBuses, 1, 9);
}

// The first bus of a direction, or its default count without buses.
std::pair<std::int32_t, std::int32_t> ChannelKey(const DSP::IIOConfiguration& configuration)
{
    const auto& inputBuses = configuration.GetInputBuses();
    const auto& outputBuses = configuration.GetOutputBuses();
    const std::int32_t inputs = inputBuses.GetCount() > 0 ? inputBuses.GetAt(0).GetChannelCount()
                                                          : configuration.GetInputs().GetCount();
    const std::int32_t outputs = outputBuses.GetCount() > 0 ? outputBuses.GetAt(0).GetChannelCount()
                                                            : configuration.GetOutputs().GetCount();
    return {inputs, outputs};
}

// Of two alternatives with the same channel counts, the one with a side-chain input wins,
// else the one with more output buses.
bool Replaces(const DSP::IIOConfiguration& candidate, const DSP::IIOConfiguration& recorded)
{
    const bool candidateSideChain = HasSideChainInput(candidate);
    const bool recordedSideChain = HasSideChainInput(recorded);
    if (candidateSideChain != recordedSideChain)
        return candidateSideChain;
    return Plugin::GetOutputBusCount(candidate) > Plugin::GetOutputBusCount(recorded);
}

} // namespace

std::uint32_t Stem(std::int32_t variant, std::int32_t channels)
{
    switch (variant)
    {
    case 0:
        return channels >= 0 && channels <= 16 ? kPlainStems[channels] : kNoStemFormat;
    case 1:
        switch (channels)
        {
        case 4:
            return 0x30004u;
        case 6:
            return 0x70006u;
        case 7:
            return 0x90007u;
        case 8:
            return 0xC0008u;
        case 9:
            return 0x120009u;
        default:
            return kNoStemFormat;
        }
    case 2:
        switch (channels)
        {
        case 4:
            return 0xE0004u;
        case 7:
            return 0xB0007u;
        default:
            return kNoStemFormat;
        }
    default:
        return kNoStemFormat;
    }
}

bool VariantAllowsChannels(std::int32_t variant, std::int32_t channels)
{
    switch (variant)
    {
    case 0:
        return channels <= 10 || channels == 16;
    case 1:
        return channels == 4 || (channels >= 6 && channels <= 9);
    case 2:
        return channels == 4 || channels == 7;
    default:
        return false;
    }
}

std::uint32_t GetAAXCategory(std::int32_t categoryNumber)
{
    return categoryNumber >= 0 && categoryNumber < 13 ? kCategories[categoryNumber] : 0u;
}

std::vector<std::int32_t> GetUsableIOConfigurations(const DSP::IProcessInfo& configurations)
{
    std::vector<std::int32_t> usable;
    try
    {
        const auto& alternatives = configurations.GetIOConfigurations();
        if (alternatives.GetCount() == 0)
        {
            usable.push_back(0);
            return usable;
        }
        // Ordered by the key: input count first, then output count.
        std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> byKey;
        for (std::int32_t c = 0; c < alternatives.GetCount(); ++c)
        {
            const DSP::IIOConfiguration& candidate = alternatives.GetAt(c);
            if (!IsEligible(candidate))
                continue;
            const auto [slot, added] = byKey.emplace(ChannelKey(candidate), c);
            if (!added && Replaces(candidate, alternatives.GetAt(slot->second)))
                slot->second = c;
        }
        usable.reserve(byKey.size());
        for (const auto& entry : byKey)
            usable.push_back(entry.second);
    }
    catch (const std::bad_alloc&)
    {
        usable.clear();
    }
    return usable;
}

bool HasSideChainInput(const DSP::IIOConfiguration& configuration)
{
    return Plugin::GetInputBusCount(configuration) > 1;
}

bool SupportsSideChain(const DSP::IProcessInfo& configurations)
{
    const auto& alternatives = configurations.GetIOConfigurations();
    if (alternatives.GetCount() == 0)
        return HasSideChainInput(configurations);
    for (std::int32_t c = 0; c < alternatives.GetCount(); ++c)
        if (HasSideChainInput(alternatives.GetAt(c)))
            return true;
    return false;
}

std::uint32_t FourCharCodeFromNumber(std::int32_t n)
{
    Corvel::Core::CCharString text;
    if (!Corvel::Serialization::FormatValueToCharString(n, text, true, false))
        return 0x30303030u;
    const char* digits = text.GetString();
    const std::size_t length = std::strlen(digits);
    const char* last = length > 4 ? digits + (length - 4) : digits;
    const std::size_t used = length > 4 ? 4 : length;
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4 - used; ++i)
        code = (code << 8) | std::uint32_t('0');
    for (std::size_t i = 0; i < used; ++i)
        code = (code << 8) | static_cast<unsigned char>(last[i]);
    return code;
}

} // namespace CorvelExt::AAXPlugin
