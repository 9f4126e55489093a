/*
 * Builds one collection of three curve descriptions that share a frequency axis and differ in
 * title and value axis; it holds axis metadata only and computes no response.
 */
#include "Audio/DSP/Filters/ResponseCurvesInfo.h"

#include "DataModel/CParamInfo.h"
#include "Math/FunctionsLibrary.h"

namespace Corvel::Audio::DSP::Filters {

CCurveInfos MakeResponseCurvesInfo()
{
    using DataModel::Objects::CCurveInfo;
    using DataModel::Objects::CParamInfo;
    using DataModel::Objects::kParamReal;

    CCurveInfos curves;
    // The assignments below write to slots 0 to 2, so the size must be set first and raised along
    // with any added curve.
    curves.GetVector().SetSize(3);
    const CParamInfo frequencyAxis(kParamReal, "Frequency", "Hz", "", nullptr, 20.0, 22000.0, 20.0);
    // The linear gain axis reads "dB" as its unit: skins label it in decibels.
    const CParamInfo gainAxis(kParamReal, "Gain", "dB", "", nullptr, Math::FunctionsLibrary::FromdB(-40.0),
                              Math::FunctionsLibrary::FromdB(40.0), 1.0);
    // The closing 0.0 is the same level as the linear axis's 1.0, since unity gain is 0 dB.
    const CParamInfo gaindBAxis(kParamReal, "Gain", "dB", "", nullptr, -40.0, 40.0, 0.0);
    // Phase spans 0 to 1 with an empty unit, not degrees or radians.
    const CParamInfo phaseAxis(kParamReal, "Phase", "", "", nullptr, 0.0, 1.0, 0.0);
    curves.GetVector()[0] = CCurveInfo("Frequency Response (Gain)", "", frequencyAxis, gainAxis, nullptr);
    curves.GetVector()[1] = CCurveInfo("Frequency Response (Gain dB)", "", frequencyAxis, gaindBAxis, nullptr);
    curves.GetVector()[2] = CCurveInfo("Frequency Response (Phase)", "", frequencyAxis, phaseAxis, nullptr);
    return curves;
}

} // namespace Corvel::Audio::DSP::Filters
