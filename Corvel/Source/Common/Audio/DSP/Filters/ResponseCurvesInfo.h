#pragma once

#include "Containers/TDynamicCollection.h"
#include "DataModel/CCurveInfo.h"

namespace Corvel::Audio::DSP::Filters {

using CCurveInfos = CoreUtilities::TDynamicCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>;

// The three response curves of a single section over 20 Hz to 22 kHz:
// "Frequency Response (Gain)" (linear), "Frequency Response (Gain dB)" and
// "Frequency Response (Phase)". Each filter class keeps its own process-wide copy.
// Throws std::bad_alloc.
CCurveInfos MakeResponseCurvesInfo();

} // namespace Corvel::Audio::DSP::Filters
