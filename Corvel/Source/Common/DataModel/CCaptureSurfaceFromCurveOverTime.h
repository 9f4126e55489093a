#pragma once

#include <atomic>

#include "Core/CEventProvider.h"
#include "Core/IRefreshTime.h"
#include "Core/TCommand.h"
#include "DataModel/CClockStopwatch.h"
#include "DataModel/CSurfaceInfo.h"
#include "DataModel/IConstCurveInfo.h"
#include "DataModel/TIConstCaptureObjectWrapper.h"
#include "Math/CSweptCurvesFunction.h"
#include "Math/IFunction.h"
#include "System/IMonotonicClock.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::Objects {

// A read-only surface recording a curve over time: x is the offset in seconds
// from the newest sample, y the curve's variable, z the curve's value then. Each
// sample stores a clone of the curve's function. Threading, ownership and
// lifetime as for CCurveFromParamOverTime; never captured.
class CCaptureSurfaceFromCurveOverTime
    : public virtual TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>,
      public virtual Core::IRefreshTime
{
public:
    using ConstCurve = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;

    // Refresh time 100 ms, duration 10 s; sample times count from construction.
    CCaptureSurfaceFromCurveOverTime(const ConstCurve* source, System::ITimerProvider* timerProvider,
                                     System::IMonotonicClock* clock = nullptr);
    CCaptureSurfaceFromCurveOverTime(const CCaptureSurfaceFromCurveOverTime&) = delete;
    CCaptureSurfaceFromCurveOverTime& operator=(const CCaptureSurfaceFromCurveOverTime&) = delete;

    // Detaches the source; the recorded curves stay.
    void Disconnect() override;
    ~CCaptureSurfaceFromCurveOverTime() override;
    // Below 1 ms (negative included) the period is 1 ms. Empties the history.
    void SetRefreshTime(int ms);
    // The unsigned face reads its argument as the int it was meant to be.
    void SetRefreshTime(unsigned int ms) override;
    unsigned int GetRefreshTime() override;
    const IConstObjectInfo& GetObjectInfo() const override;
    const IConstSurfaceInfo& GetInfo() const override;
    const Math::IBinaryFunction& GetValue() const override;
    // The descriptor's name.
    char* GetValueAsText() const override;
    Core::IEventProvider& GetValueChangedEvent() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;

    // Null only detaches. The recorded curves stay; only the curve the history
    // gives where it has none follows the source.
    void SetSource(const ConstCurve* source);
    // The x axis becomes [-ms / 1000, 0] s, the history is emptied and
    // value-changed notified; a negative duration is taken as 0. The ring holds
    // between 2 and 2^20 points.
    void SetDuration(int ms);
    // The timer keeps running while paused, and so does the time axis.
    void SetPaused(bool paused);
    bool IsPaused() const;

private:
    void OnTimer();
    void OnSourceInfoChanged();
    void ReplaceTimerCommand();

    const ConstCurve* m_pSource = nullptr;
    System::ITimerProvider* m_pTimerProvider;
    Core::ICommand* m_pTimerCommand = nullptr;
    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    Math::CSweptCurvesFunction m_History;
    CSurfaceInfo m_Info;
    double m_RefreshTime = 100.0;
    std::atomic<bool> m_Running{true};
    CClockStopwatch m_Stopwatch;
    Core::TCommand<CCaptureSurfaceFromCurveOverTime> m_SourceInfoCommand;
};

} // namespace Corvel::DataModel::Objects
