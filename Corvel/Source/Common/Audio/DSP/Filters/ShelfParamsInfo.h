#pragma once

#include "Containers/TDynamicCollection.h"
#include "DataModel/CParamInfo.h"

#include <cstdint>

namespace Corvel::Audio::DSP::Filters {

using CShelfParamInfos = CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;

inline constexpr std::int32_t kShelfFrequencyParam = 0;
inline constexpr std::int32_t kShelfGainParam = 1;

// "Frequency" (Hz, 10 to 22000, default 500, logarithmic) and "Gain" (dB, −40 to 40,
// default 0), the parameters of every shelving filter. Each class keeps its own
// process-wide copy. Throws std::bad_alloc.
CShelfParamInfos MakeShelfParamsInfo();

} // namespace Corvel::Audio::DSP::Filters
