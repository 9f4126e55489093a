#pragma once

#include <cstdint>
#include <span>

namespace Corvel::Audio::DSP
{
class IIOConfiguration;
class IProcessInfo;
} // namespace Corvel::Audio::DSP

// The plug-in object's decisions that need nothing of the Audio Unit layer: the version
// number, the host check, the channel table entries and the choice of the filter's I/O
// configuration for the elements' channel counts.
namespace CorvelExt::AUPlugin
{

// The Audio Unit version number of a product version text ("1.31" and "1.3.1" give
// 0x00010301, "2.05" gives 0x00020005); 0 for null. Parts that are not numbers read as 0.
std::uint32_t MakeAUVersion(const char* versionText);

// True when the executable's file name (after the last "/") begins with "live" or "Live".
bool IsLiveHostPath(const char* executablePath);

// Input and output channel counts of a configuration as a host sees it: a zero count
// takes the other one, both zero give stereo; a declared bus 0 replaces the count of its
// direction, and the same rule runs again.
void GetConfigurationChannelPair(const Corvel::Audio::DSP::IIOConfiguration& configuration,
                                 std::int32_t& inputs, std::int32_t& outputs);

// Index (among GetIOConfiguration's indices) of the configuration that best fits the
// elements' channel counts (element i of each direction at index i), or -1. Both spans
// hold at least element 0; the caller refuses a unit without one. Without a channel
// table only an exact match is accepted.
std::int32_t ChooseIOConfiguration(const Corvel::Audio::DSP::IProcessInfo& set,
                                   std::span<const std::int32_t> inputElementChannels,
                                   std::span<const std::int32_t> outputElementChannels, bool hasChannelTable);

// Channels the chosen configuration carries over the elements: the sum over the buses
// that have an element, limited to the configuration's own channel count; 0 and 0 for a
// negative index (or one the set does not offer).
void GetIOConfigurationChannelTotals(const Corvel::Audio::DSP::IProcessInfo& set, std::int32_t index,
                                     std::int32_t inputElements, std::int32_t outputElements,
                                     std::int32_t& inputTotal, std::int32_t& outputTotal);

} // namespace CorvelExt::AUPlugin
