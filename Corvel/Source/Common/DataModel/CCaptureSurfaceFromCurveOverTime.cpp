#include "DataModel/CCaptureSurfaceFromCurveOverTime.h"

#include <new>

#include "DataModel/CaptureObjectHelpers.h"
#include "DataModel/HistoryPointsCount.h"
#include "Math/CConstantFunction.h"

namespace Corvel::DataModel::Objects {

CCaptureSurfaceFromCurveOverTime::CCaptureSurfaceFromCurveOverTime(const ConstCurve* source,
                                                                   System::ITimerProvider* timerProvider,
                                                                   System::IMonotonicClock* clock)
    : m_pTimerProvider(timerProvider)
    , m_Stopwatch(clock)
    , m_SourceInfoCommand(this, &CCaptureSurfaceFromCurveOverTime::OnSourceInfoChanged)
{
    if (source != nullptr)
        SetSource(source);
    SetRefreshTime(100);
    SetDuration(10000);
    m_Stopwatch.Start();
}

void CCaptureSurfaceFromCurveOverTime::Disconnect()
{
    SetSource(nullptr);
}

CCaptureSurfaceFromCurveOverTime::~CCaptureSurfaceFromCurveOverTime()
{
    Disconnect();
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->RemoveTimer(m_pTimerCommand, true);
    else
        delete m_pTimerCommand;
}

void CCaptureSurfaceFromCurveOverTime::SetRefreshTime(int ms)
{
    m_RefreshTime = ms < 1 ? 1.0 : static_cast<double>(ms);
    ReplaceTimerCommand();
    const double durationMs = static_cast<double>(static_cast<std::int64_t>(m_History.GetDuration() * 1000.0));
    m_History.SetPointsCount(GetHistoryPointsCount(durationMs, m_RefreshTime));
}

void CCaptureSurfaceFromCurveOverTime::SetRefreshTime(unsigned int ms)
{
    SetRefreshTime(static_cast<int>(ms));
}

unsigned int CCaptureSurfaceFromCurveOverTime::GetRefreshTime()
{
    return static_cast<unsigned int>(m_RefreshTime);
}

const IConstObjectInfo& CCaptureSurfaceFromCurveOverTime::GetObjectInfo() const
{
    return m_Info;
}

const IConstSurfaceInfo& CCaptureSurfaceFromCurveOverTime::GetInfo() const
{
    return m_Info;
}

const Math::IBinaryFunction& CCaptureSurfaceFromCurveOverTime::GetValue() const
{
    return m_History;
}

char* CCaptureSurfaceFromCurveOverTime::GetValueAsText() const
{
    return GetTextCopy(m_Info);
}

Core::IEventProvider& CCaptureSurfaceFromCurveOverTime::GetValueChangedEvent() const
{
    return m_ValueChangedEvent;
}

Core::IEventProvider& CCaptureSurfaceFromCurveOverTime::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

Core::IEventProvider& CCaptureSurfaceFromCurveOverTime::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

bool CCaptureSurfaceFromCurveOverTime::IsCaptured() const
{
    return false;
}

void CCaptureSurfaceFromCurveOverTime::SetSource(const ConstCurve* source)
{
    if (m_pSource != nullptr)
        m_pSource->GetInfo().GetEventProvider().DisconnectAll(&m_SourceInfoCommand);
    m_pSource = nullptr;
    m_History.SetDefaultCurve(Math::CConstantFunction(0.0));
    m_ValueChangedEvent.Notify();
    if (source == nullptr)
        return;
    m_pSource = source;
    OnSourceInfoChanged();
    m_pSource->GetInfo().GetEventProvider().Connect(m_SourceInfoCommand);
}

void CCaptureSurfaceFromCurveOverTime::SetDuration(int ms)
{
    if (ms < 0)
        ms = 0;
    const double seconds = static_cast<double>(static_cast<float>(ms) * 0.001f);
    m_History.SetDuration(seconds);
    m_History.SetPointsCount(GetHistoryPointsCount(seconds * 1000.0, m_RefreshTime));
    const double minimum = ms > 0 ? -static_cast<double>(ms) * 0.001 : 0.0;
    const CParamInfo axis(kParamReal, "time", "s", nullptr, nullptr, minimum, 0.0, 0.0);
    m_Info.SetXAxisInfo(axis);
    m_ValueChangedEvent.Notify();
}

void CCaptureSurfaceFromCurveOverTime::SetPaused(bool paused)
{
    m_Running.store(!paused);
}

bool CCaptureSurfaceFromCurveOverTime::IsPaused() const
{
    return !m_Running.load();
}

void CCaptureSurfaceFromCurveOverTime::OnTimer()
{
    if (!m_Running.load() || m_pSource == nullptr)
        return;
    // Kept in double: in single precision, samples a refresh time apart merge
    // after a few days and the history stops moving.
    const double time = m_Stopwatch.GetElapsedSeconds();
    m_History.AddCurve(m_pSource->GetValue(), time);
    m_ValueChangedEvent.Notify();
}

void CCaptureSurfaceFromCurveOverTime::OnSourceInfoChanged()
{
    if (m_pSource == nullptr)
        return;
    const IConstCurveInfo& info = m_pSource->GetInfo();
    m_History.SetDefaultCurve(Math::CConstantFunction(info.GetYAxisInfo().GetDefaultValue()));
    m_Info.SetYAxisInfo(info.GetXAxisInfo());
    m_Info.SetZAxisInfo(info.GetYAxisInfo());
}

void CCaptureSurfaceFromCurveOverTime::ReplaceTimerCommand()
{
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->RemoveTimer(m_pTimerCommand, true);
    else
        delete m_pTimerCommand;
    m_pTimerCommand = new (std::nothrow)
        Core::TCommand<CCaptureSurfaceFromCurveOverTime>(this, &CCaptureSurfaceFromCurveOverTime::OnTimer);
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->AddTimer(static_cast<int>(m_RefreshTime), m_pTimerCommand);
}

} // namespace Corvel::DataModel::Objects
