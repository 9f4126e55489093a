#pragma once

#include "DataModel/IConstParamInfo.h"
#include "DataModel/TCaptureObjectTimeLink.h"
#include "DataModel/TICaptureObject.h"

namespace Corvel::DataModel::Objects {

// A parameter that glides linearly to each new value of another parameter.
class CCaptureParamTimeLink
    : public TCaptureObjectTimeLink<TIConstCaptureObject<double, IConstParamInfo>, TICaptureObject<double, IConstParamInfo>>
{
public:
    using ISourceParam = TIConstCaptureObject<double, IConstParamInfo>;
    using ITargetParam = TICaptureObject<double, IConstParamInfo>;

    CCaptureParamTimeLink(System::ITimerProvider* timerProvider, const ISourceParam* source, ITargetParam* target,
                          System::IMonotonicClock* clock = nullptr);
    ~CCaptureParamTimeLink() override;

protected:
    bool StartTransition() override;
    // The last step writes the end value itself, so rounding in the
    // interpolation never leaves the target short of it.
    bool Step(double progress) override;

private:
    double m_StartValue = 0.0;
    double m_EndValue = 0.0;
};

} // namespace Corvel::DataModel::Objects
