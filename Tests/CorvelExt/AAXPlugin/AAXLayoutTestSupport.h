#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Audio/DSP/CIOConfiguration.h"
#include "Audio/DSP/CProcessInfo.h"

namespace CorvelExt::AAXPlugin::TestSupport
{

// A channel layout by its buses; a direction without buses keeps only its default count.
struct CLayout
{
    std::vector<std::int32_t> inputBuses;
    std::vector<std::int32_t> outputBuses;
    // Default channel counts; -1: the sum of the direction's buses.
    std::int32_t inputs = -1;
    std::int32_t outputs = -1;
};

inline std::int32_t SumOf(const std::vector<std::int32_t>& counts)
{
    std::int32_t sum = 0;
    for (std::int32_t count : counts)
        sum += count;
    return sum;
}

// Buses are named "In k" / "Out k" so that a description can be told which bus it saw.
inline Corvel::Audio::DSP::CIOConfiguration MakeLayout(const CLayout& layout)
{
    using Corvel::Audio::DSP::CIOConfiguration;
    CIOConfiguration configuration(layout.inputs >= 0 ? layout.inputs : SumOf(layout.inputBuses),
                                   layout.outputs >= 0 ? layout.outputs : SumOf(layout.outputBuses));
    auto fill =
        [](CIOConfiguration::Buses& buses, const std::vector<std::int32_t>& counts, const char* prefix)
    {
        buses.GetVector().SetSize(static_cast<std::int32_t>(counts.size()));
        std::int32_t first = 0;
        for (std::size_t k = 0; k < counts.size(); ++k)
        {
            auto& bus = buses.GetVector()[static_cast<std::int32_t>(k)];
            bus.SetName((std::string(prefix) + std::to_string(k)).c_str());
            bus.firstChannel = first;
            bus.channelCount = counts[k];
            first += counts[k];
        }
    };
    fill(configuration.inputBuses, layout.inputBuses, "In ");
    fill(configuration.outputBuses, layout.outputBuses, "Out ");
    return configuration;
}

// A configuration object: main layout plus alternatives (none: the main layout alone).
inline Corvel::Audio::DSP::CProcessInfo MakeSet(const CLayout& main,
                                                std::initializer_list<CLayout> alternatives)
{
    using Corvel::Audio::DSP::CIOConfiguration;
    Corvel::Audio::DSP::CProcessInfo set;
    static_cast<CIOConfiguration&>(set) = MakeLayout(main);
    set.configurations.GetVector().SetSize(static_cast<std::int32_t>(alternatives.size()));
    std::int32_t k = 0;
    for (const CLayout& layout : alternatives)
        set.configurations.GetVector()[k++] = MakeLayout(layout);
    return set;
}

} // namespace CorvelExt::AAXPlugin::TestSupport
