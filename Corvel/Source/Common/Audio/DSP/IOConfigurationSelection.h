#pragma once

#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/IIOConfiguration.h"
#include "Audio/DSP/IProcessInfo.h"

#include <cstdint>

// Choosing among the layouts a filter or plug-in offers. They belong to the plug-in core's
// helpers but live with the filter framework, whose aggregates set their items up with them.
namespace Corvel::Audio::Plugin {

// Bus count of one direction; a layout without buses counts as one bus where it has channels.
std::int32_t GetInputBusCount(const DSP::IIOConfiguration& configuration);
std::int32_t GetOutputBusCount(const DSP::IIOConfiguration& configuration);

// The alternative at the set's default index, or the set itself when that index is
// negative (or names no alternative).
const DSP::IIOConfiguration& GetDefaultIOConfiguration(const DSP::IProcessInfo& set);

// Index of the alternative that best fits the request, -1 for the set's default. A negative
// channel request, or one above the default's count, takes the default's count; a bus
// request of 0 accepts any bus count. An exact match wins at once; otherwise only
// alternatives with at least the requested channels compete, by their channel excess.
std::int32_t FindBestIOConfiguration(const DSP::IProcessInfo& set, std::int32_t inputs, std::int32_t outputs,
                                     std::int32_t inputBuses, std::int32_t outputBuses);

// Chooses for the set-up's channel counts, clamps those counts to the chosen layout and
// writes its index into the set-up.
void SelectIOConfiguration(const DSP::IProcessInfo& set, DSP::CProcessSetup& setup);

} // namespace Corvel::Audio::Plugin
