#pragma once

#include <cstdint>

namespace Corvel::Audio::DSP {
class CParamsValues;
}

namespace PluginsFilters {

// The hosted "Pickup" plug-in's parameters, in the order of a model's values.
enum EPickupParam : std::int32_t
{
    kPickupBypass = 0,
    kPickupLCFrequency,
    kPickupLCSlope,
    kPickupLSFrequency,
    kPickupLSGain,
    kPickupP1Frequency,
    kPickupP1Bandwidth,
    kPickupP1Gain,
    kPickupP2Frequency,
    kPickupP2Bandwidth,
    kPickupP2Gain,
    kPickupP3Frequency,
    kPickupP3Bandwidth,
    kPickupP3Gain,
    kPickupHSFrequency,
    kPickupHSGain,
    kPickupHCFrequency,
    kPickupHCSlope,
    kPickupGain,
    kPickupAnalysis,
    kPickupIRMix,
    kPickupIRShift,
    kPickupParamCount
};

inline constexpr std::int32_t kStockPickupModelCount = 27;

// The stored text of stock model index (0 to 26), or null outside the table.
const char* GetStockPickupModelText(std::int32_t index);

// Reads stock model index into values (its first 22 entries). A text that does not
// parse leaves values as they were; so does a missing attribute for its one value.
bool ReadStockPickupModel(std::int32_t index, Corvel::Audio::DSP::CParamsValues& values);

// Reads the first count stock models into models[0 .. count - 1] through one XML
// document, as the pickup simulator fills its table.
void ReadStockPickupModels(Corvel::Audio::DSP::CParamsValues* const* models, std::int32_t count);

// True for the parameters that "Pickup Mix" scales (cut slopes and gains).
bool IsGainLikePickupParam(std::int32_t index);

// Plain value of parameter index ↔ position between 0 and 1 (logarithmic for the
// frequencies and bandwidths, linear for the rest). Positions outside 0 to 1 map
// beyond the range, as the parameters' mappers do; values from positions are snapped by
// value type as the hosted parameters snap them (slopes to whole steps, switches to off
// or on).
double NormalizePickupValue(std::int32_t index, double value); // audio thread
double PickupValueFromPosition(std::int32_t index, double position); // audio thread

} // namespace PluginsFilters
