#pragma once

#include <atomic>

#include "Core/CEventProvider.h"
#include "Core/IRefreshTime.h"
#include "Core/TCommand.h"
#include "DataModel/CClockStopwatch.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/TIConstCaptureObjectWrapper.h"
#include "Math/CSweptValues.h"
#include "System/IMonotonicClock.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::Objects {

// A read-only curve recording a parameter over time: x is the offset in seconds
// from the newest sample (0 and above: the newest), y the parameter's value then.
// The timer provider's command samples the source every refresh time and notifies
// value-changed after every sample, on the timer's thread; nothing is locked, so
// every other operation belongs on that thread too. Source, timer provider and
// clock are not owned and must outlive the curve. Never captured.
class CCurveFromParamOverTime : public virtual TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>,
                                public virtual Core::IRefreshTime
{
public:
    using ConstParam = TIConstCaptureObject<double, IConstParamInfo>;

    // Refresh time 50 ms, duration 10 s; sample times count from construction.
    CCurveFromParamOverTime(const ConstParam* source, System::ITimerProvider* timerProvider,
                            System::IMonotonicClock* clock = nullptr);
    CCurveFromParamOverTime(const CCurveFromParamOverTime&) = delete;
    CCurveFromParamOverTime& operator=(const CCurveFromParamOverTime&) = delete;

    // Detaches the source; the recorded points stay.
    void Disconnect() override;
    ~CCurveFromParamOverTime() override;
    // Below 1 ms (negative included) the period is 1 ms. Empties the history.
    void SetRefreshTime(int ms);
    // The unsigned face reads its argument as the int it was meant to be.
    void SetRefreshTime(unsigned int ms) override;
    unsigned int GetRefreshTime() override;
    const IConstObjectInfo& GetObjectInfo() const override;
    const IConstCurveInfo& GetInfo() const override;
    const Math::IFunction& GetValue() const override;
    // The descriptor's name.
    char* GetValueAsText() const override;
    Core::IEventProvider& GetValueChangedEvent() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;

    // Null only detaches. The recorded points stay; only the value the history
    // gives where it has none follows the source.
    void SetSource(const ConstParam* source);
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

    const ConstParam* m_pSource = nullptr;
    System::ITimerProvider* m_pTimerProvider;
    Core::ICommand* m_pTimerCommand = nullptr;
    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    Math::CSweptValues m_History;
    CCurveInfo m_Info;
    double m_RefreshTime = 50.0;
    std::atomic<bool> m_Running{true};
    CClockStopwatch m_Stopwatch;
    Core::TCommand<CCurveFromParamOverTime> m_SourceInfoCommand;
};

} // namespace Corvel::DataModel::Objects
