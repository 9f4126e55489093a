#pragma once

#include "DataModel/CSurfaceInfo.h"
#include "DataModel/IConstCurveInfo.h"
#include "DataModel/TCaptureObjectOverTime.h"
#include "Math/CSweptCurvesFunction.h"
#include "Math/IFunction.h"

namespace Corvel::DataModel::Objects {

// What recording a curve takes: each sample stores a clone of the curve's function.
struct CurveOverTimeKind
{
    using Value = const Math::IBinaryFunction&;
    using Info = IConstSurfaceInfo;
    using Descriptor = CSurfaceInfo;
    using Source = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;
    using History = Math::CSweptCurvesFunction;
    static constexpr int kRefreshTimeMs = 100;
    static constexpr bool kNotifiesSettings = true;

    static void ResetDefault(History& history);
    static void AddSample(History& history, const Source& source, double seconds);
    static void TakeSourceInfo(const Source& source, History& history, Descriptor& info);
};

// A read-only surface recording a curve over time: x is the offset in seconds
// from the newest sample, y the curve's variable, z the curve's value then.
// Refresh time 100 ms after construction; a new source or duration notifies
// value-changed.
class CCaptureSurfaceFromCurveOverTime : public TCaptureObjectOverTime<CurveOverTimeKind>
{
public:
    using ConstCurve = CurveOverTimeKind::Source;
    using TCaptureObjectOverTime::TCaptureObjectOverTime;
};

} // namespace Corvel::DataModel::Objects
