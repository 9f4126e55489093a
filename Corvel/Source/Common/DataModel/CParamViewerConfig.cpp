#include "DataModel/CParamViewerConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "DataModel/ValueCurveFunctions.h"

namespace Corvel::DataModel::Controls {

namespace {

constexpr std::int32_t kLinearCurve = 6;

// Truncates toward zero; what an int cannot hold saturates, not-a-number gives -1.
std::int32_t SaturatingCount(double value)
{
    if (std::isnan(value))
        return -1;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool IsStepped(std::int32_t valueType)
{
    return valueType == Objects::kParamBoolean || valueType == Objects::kParamInteger ||
           valueType == Objects::kParamBinary;
}

} // namespace

CParamViewerConfig::CParamViewerConfig(const Objects::IConstParamInfo* info)
    : m_ParamInfoListener(this, &CParamViewerConfig::RefreshCache)
{
    Objects::GetValueCurveFunctions(kLinearCurve, m_pInverse, m_pForward);
    SetParamInfo(info);
}

CParamViewerConfig::~CParamViewerConfig()
{
    StopFollowing();
}

void CParamViewerConfig::SetReverse(bool reverse)
{
    if (reverse == m_Reversed)
        return;
    m_Reversed = reverse;
    m_ReverseChangedEvent.Notify();
    m_ChangedEvent.Notify();
}

bool CParamViewerConfig::IsReverse() const { return m_Reversed; }

Core::IEventProvider& CParamViewerConfig::GetReverseChangedEvent() const { return m_ReverseChangedEvent; }

const Objects::IConstParamInfo* CParamViewerConfig::GetParamInfo() const { return m_pParamInfo; }

void CParamViewerConfig::SetValueCurve(std::int32_t kind)
{
    Objects::GetValueCurveFunctions(kind, m_pInverse, m_pForward);
    m_ChangedEvent.Notify();
}

void CParamViewerConfig::SetValueCurveFunctions(const Math::IFunction* inverse, const Math::IFunction* forward)
{
    const Math::IFunction* identityInverse = nullptr;
    const Math::IFunction* identityForward = nullptr;
    Objects::GetValueCurveFunctions(kLinearCurve, identityInverse, identityForward);
    m_pInverse = inverse != nullptr ? inverse : identityInverse;
    m_pForward = forward != nullptr ? forward : identityForward;
    m_ChangedEvent.Notify();
}

void CParamViewerConfig::SetLogarithmic(bool logarithmic)
{
    if (logarithmic == m_Logarithmic)
        return;
    m_Logarithmic = logarithmic;
    m_ChangedEvent.Notify();
}

void CParamViewerConfig::SetUseParamMapper(bool use)
{
    if (use == m_UseParamMapper)
        return;
    m_UseParamMapper = use;
    m_ChangedEvent.Notify();
}

void CParamViewerConfig::SetZoom(double zoom)
{
    if (std::isnan(zoom))
        return;
    zoom = std::max(zoom, 1.0);
    if (zoom == m_Zoom)
        return;
    m_Zoom = zoom;
    m_ZoomShift = (m_Zoom - 1.0) * m_ZoomOffset;
    m_InverseZoom = 1.0 / m_Zoom;
    m_ZoomChangedEvent.Notify();
    m_ChangedEvent.Notify();
}

double CParamViewerConfig::GetZoom() const { return m_Zoom; }

void CParamViewerConfig::SetZoomOffset(double offset)
{
    if (std::isnan(offset) || offset == m_ZoomOffset)
        return;
    m_ZoomOffset = offset;
    m_ZoomShift = (m_Zoom - 1.0) * m_ZoomOffset;
    m_ZoomOffsetChangedEvent.Notify();
    m_ChangedEvent.Notify();
}

double CParamViewerConfig::GetZoomOffset() const { return m_ZoomOffset; }

void CParamViewerConfig::SetZoomSteps(bool zoomSteps)
{
    if (zoomSteps == m_ZoomSteps)
        return;
    m_ZoomSteps = zoomSteps;
    m_ChangedEvent.Notify();
}

bool CParamViewerConfig::GetZoomSteps() const { return m_ZoomSteps; }

void CParamViewerConfig::SetZoomStepsBase(std::int32_t base)
{
    if (static_cast<double>(base) == m_ZoomStepsBase)
        return;
    m_ZoomStepsBase = base;
    m_ChangedEvent.Notify();
}

void CParamViewerConfig::SetZoomStepsMax(std::int32_t maximum)
{
    if (static_cast<double>(maximum) == m_ZoomStepsMax)
        return;
    m_ZoomStepsMax = maximum;
    m_ChangedEvent.Notify();
}

void CParamViewerConfig::SetStepsCount(std::int32_t count)
{
    const std::int32_t before = m_StepsCount;
    ApplyStepsCount(count);
    if (m_StepsCount != before)
        m_ChangedEvent.Notify();
}

std::int32_t CParamViewerConfig::GetStepsCount() const { return m_StepsCount; }

double CParamViewerConfig::GetZoomStepsFactor() const
{
    double k = m_ZoomStepsBase <= 1.0
                   ? std::floor(m_Zoom)
                   : std::pow(m_ZoomStepsBase, std::floor(std::log(m_Zoom) / std::log(m_ZoomStepsBase)));
    if (m_ZoomStepsMax != -1.0)
        k = std::min(k, m_ZoomStepsMax);
    return std::max(k, 1.0);
}

std::int32_t CParamViewerConfig::GetEffectiveStepsCount() const
{
    const std::int32_t s = m_StepsCount;
    if (s > 0 && m_ZoomSteps)
        return SaturatingCount(GetZoomStepsFactor() * (s - 1) + 1.0);
    return s;
}

double CParamViewerConfig::GetVisibleStepsCount() const
{
    const std::int32_t s = m_StepsCount;
    if (s <= 0)
        return s;
    const double k = m_ZoomSteps ? GetZoomStepsFactor() : 1.0;
    return (s - 1) * k * m_InverseZoom + 1.0;
}

void CParamViewerConfig::ResetStepsCount()
{
    SetStepsCount(GetNaturalStepsCount());
}

double CParamViewerConfig::GetDefaultPosition(bool clamp) const
{
    if (m_pParamInfo == nullptr)
        return 0.0;
    return ValueToPosition(clamp, m_pParamInfo->GetDefaultValue());
}

double CParamViewerConfig::GetStartPosition(bool clamp) const
{
    if (m_pParamInfo == nullptr)
        return 0.0;
    return ValueToPosition(clamp, m_Reversed ? m_Maximum : m_Minimum);
}

double CParamViewerConfig::GetEndPosition(bool clamp) const
{
    if (m_pParamInfo == nullptr)
        return 0.0;
    return ValueToPosition(clamp, m_Reversed ? m_Minimum : m_Maximum);
}

double CParamViewerConfig::ValueToPosition(bool clamp, double value) const
{
    if (m_pParamInfo == nullptr)
        return 0.0;
    double position = 0.0;
    if (m_Logarithmic)
        position = m_Minimum == 0.0 ? 0.0 : std::log(value / m_Minimum) * m_InverseLogRatio;
    else if (m_UseParamMapper)
        position = m_pParamInfo->GetPositionMapper()->ValueToPosition(value);
    else
        position = (value - m_Minimum) * m_InverseRange;

    position = m_pForward->Evaluate(position);
    if (m_Reversed)
        position = 1.0 - position;

    if (m_StepsCount != -1)
    {
        const std::int32_t s = GetEffectiveStepsCount();
        const double index = std::trunc(position * (s - 1) + 0.5);
        position = s < 2 ? index : index / (s - 1);
    }

    position = position * m_Zoom - m_ZoomShift;
    if (!clamp)
        return position;
    // A value outside every scale (not a number, the log of a negative ratio) still
    // has to land somewhere on the travel.
    if (std::isnan(position))
        return 0.0;
    return std::clamp(position, 0.0, 1.0);
}

double CParamViewerConfig::PositionToValue(double position) const
{
    if (m_pParamInfo == nullptr)
        return 0.0;
    double p = (position + m_ZoomShift) * m_InverseZoom;
    const std::int32_t s = GetEffectiveStepsCount();
    if (s > 1)
        p = std::trunc(p * (s - 1) + 0.5) / (s - 1);
    else if (s == 1)
        p = 0.0;

    const double u = m_pInverse->Evaluate(m_Reversed ? 1.0 - p : p);

    double value = 0.0;
    if (m_Logarithmic)
        value = m_Minimum == 0.0 ? m_Minimum : m_Minimum * std::pow(m_Ratio, u);
    else if (m_UseParamMapper)
        value = m_pParamInfo->GetPositionMapper()->PositionToValue(u);
    else
        value = m_Minimum + (m_Maximum - m_Minimum) * u;

    switch (m_pParamInfo->GetValueType())
    {
    case Objects::kParamBoolean:
    case Objects::kParamBinary:
        return value > m_Minimum + (m_Maximum - m_Minimum) * 0.5 ? m_Maximum : m_Minimum;
    case Objects::kParamReal:
        return value;
    default:
        return std::round(value);
    }
}

Core::IEventProvider& CParamViewerConfig::GetEventProvider() const { return m_ChangedEvent; }

Core::IEventProvider& CParamViewerConfig::GetZoomChangedEvent() const { return m_ZoomChangedEvent; }

Core::IEventProvider& CParamViewerConfig::GetZoomOffsetChangedEvent() const { return m_ZoomOffsetChangedEvent; }

Core::IEventProvider& CParamViewerConfig::GetParamInfoChangedEvent() const { return m_ParamInfoChangedEvent; }

void CParamViewerConfig::Disconnect()
{
    DetachParamInfo();
}

const Objects::IConstParamInfo* CParamViewerConfig::DetachParamInfo()
{
    const Objects::IConstParamInfo* previous = m_pParamInfo;
    StopFollowing();
    m_pParamInfo = nullptr;
    return previous;
}

void CParamViewerConfig::ApplyStepsCount(std::int32_t count)
{
    if (m_pParamInfo != nullptr && IsStepped(m_pParamInfo->GetValueType()))
    {
        const std::int32_t natural = GetNaturalStepsCount();
        if (count < 0 || natural < count)
            count = natural;
    }
    if (count == m_StepsCount)
        return;
    m_StepsCount = count < 0 ? -1 : (count == 0 ? 1 : count);
}

void CParamViewerConfig::SetParamInfo(const Objects::IConstParamInfo* info)
{
    StopFollowing();
    m_pParamInfo = info;
    if (info == nullptr)
        return;
    info->GetEventProvider().Connect(m_ParamInfoListener);
    RefreshCache();
    m_ParamInfoChangedEvent.Notify();
}

void CParamViewerConfig::StopFollowing()
{
    if (m_pParamInfo != nullptr)
        m_pParamInfo->GetEventProvider().DisconnectAll(&m_ParamInfoListener);
}

std::int32_t CParamViewerConfig::GetNaturalStepsCount() const
{
    if (m_pParamInfo == nullptr)
        return -1;
    switch (m_pParamInfo->GetValueType())
    {
    case Objects::kParamInteger:
        return SaturatingCount(m_pParamInfo->GetMaxValue() + 1.0 - m_pParamInfo->GetMinValue());
    case Objects::kParamBoolean:
    case Objects::kParamBinary:
        return 2;
    default:
        return -1;
    }
}

void CParamViewerConfig::RefreshCache()
{
    if (m_pParamInfo == nullptr)
        return;
    const std::int32_t natural = GetNaturalStepsCount();
    ApplyStepsCount(m_StepsCount == -1 ? natural : m_StepsCount);

    m_Minimum = m_pParamInfo->GetMinValue();
    m_Maximum = m_pParamInfo->GetMaxValue();
    m_InverseRange = m_Maximum != m_Minimum ? 1.0 / (m_Maximum - m_Minimum) : 0.0;
    // Without a minimum there is no ratio: nothing stale from a former range may
    // remain for the logarithmic scale.
    m_Ratio = 0.0;
    m_InverseLogRatio = 0.0;
    if (m_Minimum != 0.0)
    {
        m_Ratio = m_Maximum / m_Minimum;
        if (m_Ratio != 1.0)
            m_InverseLogRatio = 1.0 / std::log(m_Ratio);
    }
    m_ChangedEvent.Notify();
}

} // namespace Corvel::DataModel::Controls
