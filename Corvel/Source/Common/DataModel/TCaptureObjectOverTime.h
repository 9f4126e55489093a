#pragma once

#include <atomic>
#include <cstdint>
#include <new>

#include "Core/CEventProvider.h"
#include "Core/IRefreshTime.h"
#include "Core/TCommand.h"
#include "DataModel/CClockStopwatch.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CaptureObjectHelpers.h"
#include "DataModel/HistoryPointsCount.h"
#include "DataModel/TIConstCaptureObjectWrapper.h"
#include "System/IMonotonicClock.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::Objects {

// A read-only object recording another one over time: the timer provider's
// command samples the source every refresh time into a history whose x is the
// offset in seconds from the newest sample, and value-changed is notified after
// every sample, on the timer's thread. Nothing is locked, so every other
// operation belongs on that thread too. Source, timer provider and clock are not
// owned and must outlive the object. Never captured.
//
// Kind supplies what differs with the sampled object:
//   Value, Info        the value and descriptor faces of the recording
//   Source, History    the object recorded and the history function holding it
//   Descriptor         the descriptor implementation
//   kRefreshTimeMs     the refresh time after construction
//   kNotifiesSettings  whether a new source or duration notifies value-changed
//   ResetDefault(History&), AddSample(History&, const Source&, double seconds),
//   TakeSourceInfo(const Source&, History&, Descriptor&)
template <class Kind>
class TCaptureObjectOverTime : public virtual TIConstCaptureObjectWrapper<typename Kind::Value, typename Kind::Info>,
                               public virtual Core::IRefreshTime
{
public:
    using Source = typename Kind::Source;

    // Duration 10 s; sample times count from construction.
    TCaptureObjectOverTime(const Source* source, System::ITimerProvider* timerProvider,
                           System::IMonotonicClock* clock = nullptr);
    TCaptureObjectOverTime(const TCaptureObjectOverTime&) = delete;
    TCaptureObjectOverTime& operator=(const TCaptureObjectOverTime&) = delete;

    // Detaches the source; the recorded samples stay.
    void Disconnect() override;
    ~TCaptureObjectOverTime() override;
    // Below 1 ms (negative included) the period is 1 ms. Empties the history.
    void SetRefreshTime(int ms);
    // The unsigned face reads its argument as the int it was meant to be.
    void SetRefreshTime(unsigned int ms) override;
    unsigned int GetRefreshTime() override;
    const IConstObjectInfo& GetObjectInfo() const override;
    const typename Kind::Info& GetInfo() const override;
    typename Kind::Value GetValue() const override;
    // The descriptor's name.
    char* GetValueAsText() const override;
    Core::IEventProvider& GetValueChangedEvent() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;

    // Null only detaches. The recorded samples stay; only what the history
    // gives where it has none follows the source.
    void SetSource(const Source* source);
    // The x axis becomes [-ms / 1000, 0] s and the history is emptied; a negative
    // duration is taken as 0. The ring holds between 2 and 2^20 points.
    void SetDuration(int ms);
    // The timer keeps running while paused, and so does the time axis.
    void SetPaused(bool paused);
    bool IsPaused() const;

private:
    void OnTimer();
    void OnSourceInfoChanged();
    void ReplaceTimerCommand();
    void NotifySettingChanged();

    const Source* m_pSource = nullptr;
    System::ITimerProvider* m_pTimerProvider;
    Core::ICommand* m_pTimerCommand = nullptr;
    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    typename Kind::History m_History;
    typename Kind::Descriptor m_Info;
    double m_RefreshTime = Kind::kRefreshTimeMs;
    std::atomic<bool> m_Running{true};
    CClockStopwatch m_Stopwatch;
    Core::TCommand<TCaptureObjectOverTime> m_SourceInfoCommand;
};

template <class Kind>
TCaptureObjectOverTime<Kind>::TCaptureObjectOverTime(const Source* source, System::ITimerProvider* timerProvider,
                                                     System::IMonotonicClock* clock)
    : m_pTimerProvider(timerProvider)
    , m_Stopwatch(clock)
    , m_SourceInfoCommand(this, &TCaptureObjectOverTime::OnSourceInfoChanged)
{
    if (source != nullptr)
        SetSource(source);
    SetRefreshTime(Kind::kRefreshTimeMs);
    SetDuration(10000);
    m_Stopwatch.Start();
}

template <class Kind>
void TCaptureObjectOverTime<Kind>::Disconnect()
{
    SetSource(nullptr);
}

template <class Kind>
TCaptureObjectOverTime<Kind>::~TCaptureObjectOverTime()
{
    Disconnect();
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->RemoveTimer(m_pTimerCommand, true);
    else
        delete m_pTimerCommand;
}

template <class Kind>
void TCaptureObjectOverTime<Kind>::SetRefreshTime(int ms)
{
    m_RefreshTime = ms < 1 ? 1.0 : static_cast<double>(ms);
    ReplaceTimerCommand();
    const double durationMs = static_cast<double>(static_cast<std::int64_t>(m_History.GetDuration() * 1000.0));
    m_History.SetPointsCount(GetHistoryPointsCount(durationMs, m_RefreshTime));
}

template <class Kind>
void TCaptureObjectOverTime<Kind>::SetRefreshTime(unsigned int ms)
{
    SetRefreshTime(static_cast<int>(ms));
}

template <class Kind>
unsigned int TCaptureObjectOverTime<Kind>::GetRefreshTime()
{
    return static_cast<unsigned int>(m_RefreshTime);
}

template <class Kind>
const IConstObjectInfo& TCaptureObjectOverTime<Kind>::GetObjectInfo() const
{
    return m_Info;
}

template <class Kind>
const typename Kind::Info& TCaptureObjectOverTime<Kind>::GetInfo() const
{
    return m_Info;
}

template <class Kind>
typename Kind::Value TCaptureObjectOverTime<Kind>::GetValue() const
{
    return m_History;
}

template <class Kind>
char* TCaptureObjectOverTime<Kind>::GetValueAsText() const
{
    return GetTextCopy(m_Info);
}

template <class Kind>
Core::IEventProvider& TCaptureObjectOverTime<Kind>::GetValueChangedEvent() const
{
    return m_ValueChangedEvent;
}

template <class Kind>
Core::IEventProvider& TCaptureObjectOverTime<Kind>::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

template <class Kind>
Core::IEventProvider& TCaptureObjectOverTime<Kind>::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

template <class Kind>
bool TCaptureObjectOverTime<Kind>::IsCaptured() const
{
    return false;
}

template <class Kind>
void TCaptureObjectOverTime<Kind>::SetSource(const Source* source)
{
    if (m_pSource != nullptr)
        m_pSource->GetInfo().GetEventProvider().DisconnectAll(&m_SourceInfoCommand);
    m_pSource = nullptr;
    Kind::ResetDefault(m_History);
    NotifySettingChanged();
    if (source == nullptr)
        return;
    m_pSource = source;
    OnSourceInfoChanged();
    m_pSource->GetInfo().GetEventProvider().Connect(m_SourceInfoCommand);
}

template <class Kind>
void TCaptureObjectOverTime<Kind>::SetDuration(int ms)
{
    if (ms < 0)
        ms = 0;
    const double seconds = static_cast<double>(static_cast<float>(ms) * 0.001f);
    m_History.SetDuration(seconds);
    m_History.SetPointsCount(GetHistoryPointsCount(seconds * 1000.0, m_RefreshTime));
    const double minimum = ms > 0 ? -static_cast<double>(ms) * 0.001 : 0.0;
    const CParamInfo axis(kParamReal, "time", "s", nullptr, nullptr, minimum, 0.0, 0.0);
    m_Info.SetXAxisInfo(axis);
    NotifySettingChanged();
}

template <class Kind>
void TCaptureObjectOverTime<Kind>::SetPaused(bool paused)
{
    m_Running.store(!paused);
}

template <class Kind>
bool TCaptureObjectOverTime<Kind>::IsPaused() const
{
    return !m_Running.load();
}

template <class Kind>
void TCaptureObjectOverTime<Kind>::OnTimer()
{
    if (!m_Running.load() || m_pSource == nullptr)
        return;
    // Kept in double: in single precision, samples a refresh time apart merge
    // after a few days and the history stops moving.
    const double time = m_Stopwatch.GetElapsedSeconds();
    Kind::AddSample(m_History, *m_pSource, time);
    m_ValueChangedEvent.Notify();
}

template <class Kind>
void TCaptureObjectOverTime<Kind>::OnSourceInfoChanged()
{
    if (m_pSource == nullptr)
        return;
    Kind::TakeSourceInfo(*m_pSource, m_History, m_Info);
}

template <class Kind>
void TCaptureObjectOverTime<Kind>::ReplaceTimerCommand()
{
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->RemoveTimer(m_pTimerCommand, true);
    else
        delete m_pTimerCommand;
    m_pTimerCommand =
        new (std::nothrow) Core::TCommand<TCaptureObjectOverTime>(this, &TCaptureObjectOverTime::OnTimer);
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->AddTimer(static_cast<int>(m_RefreshTime), m_pTimerCommand);
}

template <class Kind>
void TCaptureObjectOverTime<Kind>::NotifySettingChanged()
{
    if constexpr (Kind::kNotifiesSettings)
        m_ValueChangedEvent.Notify();
}

} // namespace Corvel::DataModel::Objects
