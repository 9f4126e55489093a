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

// Number of alternatives; a set without any still offers its default, so at least 1.
std::int32_t GetIOConfigurationCount(const DSP::IProcessInfo& set);
// Alternative i; index 0 of a set without alternatives is its default. Null for an index
// the set does not offer (hosts hand these indices in).
const DSP::IIOConfiguration* GetIOConfiguration(const DSP::IProcessInfo& set, std::int32_t index);
// Alternative i when the set offers it, else the set's default.
const DSP::IIOConfiguration& GetIOConfigurationOrDefault(const DSP::IProcessInfo& set, std::int32_t index);

// Channels of one bus; bus 0 of a layout without buses spans all its channels of that
// direction. 0 for a bus the layout does not have.
std::int32_t GetInputBusChannelCount(const DSP::IIOConfiguration& configuration, std::int32_t bus);
std::int32_t GetOutputBusChannelCount(const DSP::IIOConfiguration& configuration, std::int32_t bus);

// The largest bus list of one direction over the default and the alternatives; only
// declared buses count here.
std::int32_t GetMaxInputBusCount(const DSP::IProcessInfo& set);
std::int32_t GetMaxOutputBusCount(const DSP::IProcessInfo& set);

// How many leading buses it takes to carry n channels. When the buses never get there:
// 0 for n = 0, else 1 where the layout has channels of that direction, else 0.
std::int32_t CountInputBusesForChannels(const DSP::IIOConfiguration& configuration, std::int32_t channels);
std::int32_t CountOutputBusesForChannels(const DSP::IIOConfiguration& configuration, std::int32_t channels);

// Default channel counts of a wrapper: a zero count takes the other one, both zero give
// stereo.
void MergeDefaultChannelCounts(std::int32_t& inputs, std::int32_t& outputs);
// The same rule over the layout's own channel counts.
void ResolveDefaultChannelCounts(const DSP::IIOConfiguration& configuration, std::int32_t& inputs,
                                 std::int32_t& outputs);

// Sizes of a wrapper's bus tables: the largest bus count of each direction, at least 1.
void GetBusTableSizes(const DSP::IProcessInfo& set, std::int32_t& inputs, std::int32_t& outputs);
// Description of bus i of the layout's declared input (output) buses; null beyond them.
const DSP::IBusInfo* GetInputBusInfo(const DSP::IIOConfiguration& configuration, std::int32_t i);
const DSP::IBusInfo* GetOutputBusInfo(const DSP::IIOConfiguration& configuration, std::int32_t i);
// The index to store for alternative i: -1 (the set's default) for index 0 of a set
// without alternatives, else i.
std::int32_t GetIOConfigurationIndex(const DSP::IProcessInfo& set, std::int32_t i);
} // namespace Corvel::Audio::Plugin
