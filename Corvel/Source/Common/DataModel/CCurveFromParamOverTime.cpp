/*
 * Supplies the recording template with the steps that are particular to a parameter: a zero
 * default, one point for each sample, and the source's descriptor as y axis.
 */
#include "DataModel/CCurveFromParamOverTime.h"

namespace Corvel::DataModel::Objects {

void ParamOverTimeKind::ResetDefault(History& history)
{
    history.SetDefaultValue(0.0);
}

void ParamOverTimeKind::AddSample(History& history, const Source& source, double seconds)
{
    history.AddPoint(seconds, source.GetValue());
}

void ParamOverTimeKind::TakeSourceInfo(const Source& source, History& history, Descriptor& info)
{
    const IConstParamInfo& sourceInfo = source.GetInfo();
    info.SetYAxisInfo(sourceInfo);
    // The parameter's own default takes the place of ResetDefault's 0.0.
    history.SetDefaultValue(sourceInfo.GetDefaultValue());
}

} // namespace Corvel::DataModel::Objects
