#pragma once

#include <cstdint>
#include <vector>

namespace Corvel::Audio::DSP
{
class IIOConfiguration;
class IProcessInfo;
} // namespace Corvel::Audio::DSP

// Helpers that the AAX description and the algorithm share: which I/O configurations the
// plug-in offers, side-chain queries, stem-format codes and four-character numbers.
namespace CorvelExt::AAXPlugin
{

// The stem-format code that no host accepts.
constexpr std::uint32_t kNoStemFormat = 0x7FFFFFFFu;
// Stem-format variants: 0 the plain layouts, 1 and 2 the alternative layouts of some counts.
constexpr std::int32_t kStemVariantCount = 3;

// The stem-format code of a channel count in one variant; the low 16 bits are the channel
// count. kNoStemFormat when the variant has no layout of that many channels.
std::uint32_t Stem(std::int32_t variant, std::int32_t channels);
// Whether a bus of that many channels may be described in the variant.
bool VariantAllowsChannels(std::int32_t variant, std::int32_t channels);
// The AAX category value of the product's category number; 0 for numbers out of the table.
std::uint32_t GetAAXCategory(std::int32_t categoryNumber);

// The configuration indexes the plug-in offers as components: index 0 alone without
// alternatives; else one alternative per (input, output) channel pair, the one with a
// side-chain input or else more output buses preferred, in ascending pair order. Empty
// when memory runs out.
std::vector<std::int32_t> GetUsableIOConfigurations(const Corvel::Audio::DSP::IProcessInfo& configurations);
// More than one input bus.
bool HasSideChainInput(const Corvel::Audio::DSP::IIOConfiguration& configuration);
// Some alternative has a side-chain input; without alternatives, the own configuration.
bool SupportsSideChain(const Corvel::Audio::DSP::IProcessInfo& configurations);

// The last four characters of n's decimal text, packed big-endian and padded on the left
// with '0': 12 gives '0012'.
std::uint32_t FourCharCodeFromNumber(std::int32_t n);

} // namespace CorvelExt::AAXPlugin
