#pragma once

#include "DataModel/CCurveInfo.h"
#include "DataModel/TCaptureObjectOverTime.h"
#include "Math/CSweptValues.h"

namespace Corvel::DataModel::Objects {

// What recording a parameter takes: each sample is one point.
struct ParamOverTimeKind
{
    using Value = const Math::IFunction&;
    using Info = IConstCurveInfo;
    using Descriptor = CCurveInfo;
    using Source = TIConstCaptureObject<double, IConstParamInfo>;
    using History = Math::CSweptValues;
    static constexpr int kRefreshTimeMs = 50;
    static constexpr bool kNotifiesSettings = false;

    static void ResetDefault(History& history);
    static void AddSample(History& history, const Source& source, double seconds);
    static void TakeSourceInfo(const Source& source, History& history, Descriptor& info);
};

// A read-only curve recording a parameter over time: x is the offset in seconds
// from the newest sample (0 and above: the newest), y the parameter's value then.
// Refresh time 50 ms after construction; a new source or duration notifies nothing.
class CCurveFromParamOverTime : public TCaptureObjectOverTime<ParamOverTimeKind>
{
public:
    using ConstParam = ParamOverTimeKind::Source;
    using TCaptureObjectOverTime::TCaptureObjectOverTime;
};

} // namespace Corvel::DataModel::Objects
