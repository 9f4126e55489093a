/*
 * Records a curve into a swept surface: each sample is the curve's function stored with its time
 * in seconds, and the curve's axes become the surface's y and z axes.
 */
#include "DataModel/CCaptureSurfaceFromCurveOverTime.h"

#include "Math/CConstantFunction.h"

namespace Corvel::DataModel::Objects {

void CurveOverTimeKind::ResetDefault(History& history)
{
    history.SetDefaultCurve(Math::CConstantFunction(0.0));
}

void CurveOverTimeKind::AddSample(History& history, const Source& source, double seconds)
{
    history.AddCurve(source.GetValue(), seconds);
}

void CurveOverTimeKind::TakeSourceInfo(const Source& source, History& history, Descriptor& info)
{
    const IConstCurveInfo& sourceInfo = source.GetInfo();
    // The default curve is flat, at the default value of the axis that becomes z below.
    history.SetDefaultCurve(Math::CConstantFunction(sourceInfo.GetYAxisInfo().GetDefaultValue()));
    info.SetYAxisInfo(sourceInfo.GetXAxisInfo());
    info.SetZAxisInfo(sourceInfo.GetYAxisInfo());
}

} // namespace Corvel::DataModel::Objects
