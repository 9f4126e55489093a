/*
 * Builds the descriptors of a shelving filter's two parameters, each with its range, default and
 * text format, and returns them by value.
 */
#include "Audio/DSP/Filters/ShelfParamsInfo.h"

#include "DataModel/CLogPositionMapper.h"
#include "DataModel/CParamValueToText.h"

namespace Corvel::Audio::DSP::Filters {

CShelfParamInfos MakeShelfParamsInfo()
{
    using DataModel::Objects::CLogPositionMapper;
    using DataModel::Objects::CParamInfo;
    using DataModel::Objects::CParamValueToText;
    using DataModel::Objects::kParamReal;

    CShelfParamInfos params;
    // Both slots must exist before the assignments below, which index them as 0 and 1.
    params.GetVector().SetSize(2);

    auto* frequencyText = new CParamValueToText("%.2f", true, "{value}");
    frequencyText->SetSignificantDigits(3);
    frequencyText->SetRemoveTrailingZeros(true);
    frequencyText->SetSpaceBeforePrefix(true);
    // The mapper takes the same limits as the parameter, so a change of range has to be made in
    // both places.
    params.GetVector()[kShelfFrequencyParam] = CParamInfo(kParamReal, "Frequency", "Hz", "", frequencyText, 10.0,
                                                          22000.0, 500.0,
                                                          new CLogPositionMapper(kParamReal, 10.0, 22000.0));
    params.GetVector()[kShelfGainParam] = CParamInfo(kParamReal, "Gain", "dB", "",
                                                     new CParamValueToText("%+.1f", false, "{value}"), -40.0, 40.0, 0.0);
    return params;
}

} // namespace Corvel::Audio::DSP::Filters
