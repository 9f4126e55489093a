#include "DataModel/CCaptureParamAnimation.h"

#include "DataModel/CaptureObjectHelpers.h"

namespace Corvel::DataModel::Objects {

CCaptureParamAnimation::CCaptureParamAnimation(System::ITimerProvider* timerProvider, Param* param,
                                               System::IMonotonicClock* clock)
    : m_TimeLink(timerProvider, nullptr, nullptr, clock)
    , m_ParamValueCommand(this, &CCaptureParamAnimation::OnParamValueChanged)
    , m_ParamInfoCommand(this, &CCaptureParamAnimation::OnParamInfoChanged)
{
    m_TimeLink.SetEnabled(true);
    if (param != nullptr)
        Connect(param);
}

void CCaptureParamAnimation::Disconnect()
{
    if (m_pParam != nullptr)
    {
        m_pParam->GetValueChangedEvent().DisconnectAll(&m_ParamValueCommand);
        m_pParam->GetInfo().GetEventProvider().DisconnectAll(&m_ParamInfoCommand);
        m_pParam = nullptr;
    }
    m_TimeLink.Disconnect();
}

CCaptureParamAnimation::~CCaptureParamAnimation()
{
    Disconnect();
}

void CCaptureParamAnimation::Connect(Param* param)
{
    Disconnect();
    if (param == nullptr)
        return;
    m_pParam = param;
    m_Info.CopyPropertiesFrom(param->GetInfo());
    ApplyValueTypeOverride();
    m_TimeLink.SetTarget(param);
    // Taken before the link listens to this object, so nothing glides.
    SetValueSilently(param->GetValue());
    m_TimeLink.SetSource(this);
    param->GetValueChangedEvent().Connect(m_ParamValueCommand);
    param->GetInfo().GetEventProvider().Connect(m_ParamInfoCommand);
}

const IConstObjectInfo& CCaptureParamAnimation::GetObjectInfo() const
{
    return m_Info;
}

const IConstParamInfo& CCaptureParamAnimation::GetInfo() const
{
    return m_Info;
}

double CCaptureParamAnimation::GetValue() const
{
    return m_Value;
}

void CCaptureParamAnimation::SetValueSilently(double value)
{
    m_Updating = true;
    if (value != m_Value)
    {
        m_Value = value;
        m_ValueChangedEvent.Notify();
    }
    m_Updating = false;
}

char* CCaptureParamAnimation::GetValueAsText() const
{
    return FormatValueWithUnit(m_Info, m_Value);
}

bool CCaptureParamAnimation::SetValueFromText(const char* text)
{
    return DataModel::SetValueFromText(*this, text);
}

void CCaptureParamAnimation::BeginCapture()
{
    if (m_Captured)
        return;
    m_Captured = true;
    m_CaptureBegunEvent.Notify();
}

void CCaptureParamAnimation::EndCapture()
{
    if (!m_Captured)
        return;
    m_Captured = false;
    m_CaptureEndedEvent.Notify();
}

Core::IEventProvider& CCaptureParamAnimation::GetValueChangedEvent() const
{
    return m_ValueChangedEvent;
}

Core::IEventProvider& CCaptureParamAnimation::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

Core::IEventProvider& CCaptureParamAnimation::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

bool CCaptureParamAnimation::IsCaptured() const
{
    return m_Captured;
}

void CCaptureParamAnimation::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    // Dropping the duration to 0 finishes a running glide at once.
    m_TimeLink.SetDuration(enabled ? static_cast<double>(m_ConfiguredDuration) : 0.0);
    m_EnableChangedEvent.Notify();
}

bool CCaptureParamAnimation::IsEnabled() const
{
    return m_Enabled;
}

Core::IEventProvider& CCaptureParamAnimation::GetEnableChangedEvent() const
{
    return m_EnableChangedEvent;
}

void CCaptureParamAnimation::SetRefreshTime(unsigned int ms)
{
    m_TimeLink.SetRefreshTime(ms);
}

unsigned int CCaptureParamAnimation::GetRefreshTime()
{
    return m_TimeLink.GetRefreshTime();
}

void CCaptureParamAnimation::Pause(bool paused)
{
    m_TimeLink.Pause(paused);
}

void CCaptureParamAnimation::SetValue(double value)
{
    SetValueSilently(value);
}

void CCaptureParamAnimation::SetDuration(std::int32_t ms)
{
    m_ConfiguredDuration = ms;
    if (m_Enabled)
        m_TimeLink.SetDuration(static_cast<double>(ms));
}

std::int32_t CCaptureParamAnimation::GetDuration() const
{
    return m_ConfiguredDuration;
}

void CCaptureParamAnimation::SetValueType(std::int32_t valueType)
{
    m_ValueTypeOverride = valueType;
    ApplyValueTypeOverride();
}

std::int32_t CCaptureParamAnimation::GetValueType() const
{
    return m_ValueTypeOverride;
}

void CCaptureParamAnimation::OnParamValueChanged()
{
    if (m_Updating || m_TimeLink.IsStepping() || m_pParam == nullptr)
        return;
    SetValueSilently(m_pParam->GetValue());
}

void CCaptureParamAnimation::OnParamInfoChanged()
{
    if (m_pParam == nullptr)
        return;
    m_Info.CopyPropertiesFrom(m_pParam->GetInfo());
    ApplyValueTypeOverride();
}

void CCaptureParamAnimation::ApplyValueTypeOverride()
{
    if (m_ValueTypeOverride >= 0 && m_ValueTypeOverride <= 3)
        m_Info.SetValueType(m_ValueTypeOverride);
}

} // namespace Corvel::DataModel::Objects
