#include "DataModel/CCaptureParamTimeLink.h"

namespace Corvel::DataModel::Objects {

CCaptureParamTimeLink::CCaptureParamTimeLink(System::ITimerProvider* timerProvider, const ISourceParam* source,
                                             ITargetParam* target, System::IMonotonicClock* clock)
    : TCaptureObjectTimeLink(timerProvider, source, target, clock)
{
}

CCaptureParamTimeLink::~CCaptureParamTimeLink() = default;

bool CCaptureParamTimeLink::StartTransition()
{
    const ISourceParam* source = GetSource();
    ITargetParam* target = GetTarget();
    if (source == nullptr || target == nullptr)
        return false;
    m_StartValue = target->GetValue();
    m_EndValue = source->GetValue();
    return m_StartValue != m_EndValue;
}

bool CCaptureParamTimeLink::Step(double progress)
{
    ITargetParam* target = GetTarget();
    if (target == nullptr)
        return true;
    if (target->GetValue() == m_EndValue)
        return false;
    const double value = progress >= 1.0 ? m_EndValue : m_StartValue + (m_EndValue - m_StartValue) * progress;
    target->SetValue(value);
    return target->GetValue() != m_EndValue;
}

} // namespace Corvel::DataModel::Objects
