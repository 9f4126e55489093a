#include "DataModel/CCurveFromParamOverTime.h"

#include <new>

#include "DataModel/CaptureObjectHelpers.h"
#include "DataModel/HistoryPointsCount.h"

namespace Corvel::DataModel::Objects {

CCurveFromParamOverTime::CCurveFromParamOverTime(const ConstParam* source, System::ITimerProvider* timerProvider,
                                                 System::IMonotonicClock* clock)
    : m_pTimerProvider(timerProvider)
    , m_Stopwatch(clock)
    , m_SourceInfoCommand(this, &CCurveFromParamOverTime::OnSourceInfoChanged)
{
    if (source != nullptr)
        SetSource(source);
    SetRefreshTime(50);
    SetDuration(10000);
    m_Stopwatch.Start();
}

void CCurveFromParamOverTime::Disconnect()
{
    SetSource(nullptr);
}

CCurveFromParamOverTime::~CCurveFromParamOverTime()
{
    Disconnect();
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->RemoveTimer(m_pTimerCommand, true);
    else
        delete m_pTimerCommand;
}

void CCurveFromParamOverTime::SetRefreshTime(int ms)
{
    m_RefreshTime = ms < 1 ? 1.0 : static_cast<double>(ms);
    ReplaceTimerCommand();
    const double durationMs = static_cast<double>(static_cast<std::int64_t>(m_History.GetDuration() * 1000.0));
    m_History.SetPointsCount(GetHistoryPointsCount(durationMs, m_RefreshTime));
}

void CCurveFromParamOverTime::SetRefreshTime(unsigned int ms)
{
    SetRefreshTime(static_cast<int>(ms));
}

unsigned int CCurveFromParamOverTime::GetRefreshTime()
{
    return static_cast<unsigned int>(m_RefreshTime);
}

const IConstObjectInfo& CCurveFromParamOverTime::GetObjectInfo() const
{
    return m_Info;
}

const IConstCurveInfo& CCurveFromParamOverTime::GetInfo() const
{
    return m_Info;
}

const Math::IFunction& CCurveFromParamOverTime::GetValue() const
{
    return m_History;
}

char* CCurveFromParamOverTime::GetValueAsText() const
{
    return GetTextCopy(m_Info);
}

Core::IEventProvider& CCurveFromParamOverTime::GetValueChangedEvent() const
{
    return m_ValueChangedEvent;
}

Core::IEventProvider& CCurveFromParamOverTime::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

Core::IEventProvider& CCurveFromParamOverTime::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

bool CCurveFromParamOverTime::IsCaptured() const
{
    return false;
}

void CCurveFromParamOverTime::SetSource(const ConstParam* source)
{
    if (m_pSource != nullptr)
        m_pSource->GetInfo().GetEventProvider().DisconnectAll(&m_SourceInfoCommand);
    m_pSource = nullptr;
    m_History.SetDefaultValue(0.0);
    if (source == nullptr)
        return;
    m_pSource = source;
    OnSourceInfoChanged();
    m_pSource->GetInfo().GetEventProvider().Connect(m_SourceInfoCommand);
}

void CCurveFromParamOverTime::SetDuration(int ms)
{
    if (ms < 0)
        ms = 0;
    const double seconds = static_cast<double>(static_cast<float>(ms) * 0.001f);
    m_History.SetDuration(seconds);
    m_History.SetPointsCount(GetHistoryPointsCount(seconds * 1000.0, m_RefreshTime));
    const double minimum = ms > 0 ? -static_cast<double>(ms) * 0.001 : 0.0;
    const CParamInfo axis(kParamReal, "time", "s", nullptr, nullptr, minimum, 0.0, 0.0);
    m_Info.SetXAxisInfo(axis);
}

void CCurveFromParamOverTime::SetPaused(bool paused)
{
    m_Running.store(!paused);
}

bool CCurveFromParamOverTime::IsPaused() const
{
    return !m_Running.load();
}

void CCurveFromParamOverTime::OnTimer()
{
    if (!m_Running.load() || m_pSource == nullptr)
        return;
    // Kept in double: in single precision, samples a refresh time apart merge
    // after a few days and the history stops moving.
    const double time = m_Stopwatch.GetElapsedSeconds();
    m_History.AddPoint(time, m_pSource->GetValue());
    m_ValueChangedEvent.Notify();
}

void CCurveFromParamOverTime::OnSourceInfoChanged()
{
    if (m_pSource == nullptr)
        return;
    const IConstParamInfo& info = m_pSource->GetInfo();
    m_Info.SetYAxisInfo(info);
    m_History.SetDefaultValue(info.GetDefaultValue());
}

void CCurveFromParamOverTime::ReplaceTimerCommand()
{
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->RemoveTimer(m_pTimerCommand, true);
    else
        delete m_pTimerCommand;
    m_pTimerCommand = new (std::nothrow) Core::TCommand<CCurveFromParamOverTime>(this, &CCurveFromParamOverTime::OnTimer);
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->AddTimer(static_cast<int>(m_RefreshTime), m_pTimerCommand);
}

} // namespace Corvel::DataModel::Objects
