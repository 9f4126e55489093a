#pragma once

// Channel layouts for the wrapper's tests: a layout from its buses, and a set of
// layouts with a main one and alternatives.

#include <cstdint>
#include <initializer_list>

#include "Audio/DSP/CProcessInfo.h"

namespace CorvelExt::AUPlugin::TestSupport
{

struct CBus
{
    std::int32_t channels;
    const char* name;
};

// A layout with the given buses per direction, laid out one bus after the other; an
// empty list declares no bus but keeps the channel count given.
inline Corvel::Audio::DSP::CIOConfiguration MakeLayout(std::initializer_list<CBus> inputs,
                                                       std::initializer_list<CBus> outputs,
                                                       std::int32_t busLessInputs = 0,
                                                       std::int32_t busLessOutputs = 0)
{
    std::int32_t inputChannels = busLessInputs;
    std::int32_t outputChannels = busLessOutputs;
    for (const CBus& bus : inputs)
        inputChannels += bus.channels;
    for (const CBus& bus : outputs)
        outputChannels += bus.channels;
    Corvel::Audio::DSP::CIOConfiguration layout(inputChannels, outputChannels);
    auto fill = [](Corvel::Audio::DSP::CIOConfiguration::Buses& buses, std::initializer_list<CBus> list)
    {
        buses.GetVector().SetSize(static_cast<std::int32_t>(list.size()));
        std::int32_t k = 0;
        std::int32_t first = 0;
        for (const CBus& bus : list)
        {
            auto& info = buses.GetVector()[k++];
            info.SetName(bus.name);
            info.firstChannel = first;
            info.channelCount = bus.channels;
            first += bus.channels;
        }
    };
    fill(layout.inputBuses, inputs);
    fill(layout.outputBuses, outputs);
    return layout;
}

// A layout of plain counts without declared buses.
inline Corvel::Audio::DSP::CIOConfiguration MakeCounts(std::int32_t inputs, std::int32_t outputs)
{
    return MakeLayout({}, {}, inputs, outputs);
}

// Main layout plus alternatives.
inline Corvel::Audio::DSP::CProcessInfo MakeSet(const Corvel::Audio::DSP::CIOConfiguration& main,
                                                std::initializer_list<Corvel::Audio::DSP::CIOConfiguration>
                                                    alternatives = {})
{
    Corvel::Audio::DSP::CProcessInfo set;
    static_cast<Corvel::Audio::DSP::CIOConfiguration&>(set) = main;
    set.configurations.GetVector().SetSize(static_cast<std::int32_t>(alternatives.size()));
    std::int32_t k = 0;
    for (const auto& layout : alternatives)
        set.configurations.GetVector()[k++] = layout;
    return set;
}

} // namespace CorvelExt::AUPlugin::TestSupport
