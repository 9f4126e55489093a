#pragma once

#include "Core/IRefreshTime.h"
#include "Core/TCommand.h"
#include "DataModel/CClockStopwatch.h"
#include "DataModel/TBaseCaptureObjectLink.h"
#include "System/IMonotonicClock.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel {

// A link whose target glides to each new source value over a duration instead of
// jumping: Transfer starts a transition (StartTransition, the kind's hook) and
// every tick of the timer provider moves the target with Step (progress in
// [0, 1]). A source gesture that ends during a glide keeps the target captured
// until the glide is over. Ticks run on the timer provider's thread, which must
// be the thread of the source and target. Timer provider and clock are not owned
// and must outlive the link.
template <class ISource, class ITarget>
class TCaptureObjectTimeLink : public TBaseCaptureObjectLink<ISource, ITarget>, public virtual Core::IRefreshTime
{
    using Base = TBaseCaptureObjectLink<ISource, ITarget>;

public:
    // Disabled, duration 250 ms; the tick is registered at once every 50 ms.
    TCaptureObjectTimeLink(System::ITimerProvider* timerProvider, const ISource* source, ITarget* target,
                           System::IMonotonicClock* clock = nullptr)
        : Base(source, target)
        , m_Stopwatch(clock)
        , m_pTimerProvider(timerProvider)
        , m_TimerCommand(this, &TCaptureObjectTimeLink::Tick)
    {
        if (m_pTimerProvider != nullptr)
            m_pTimerProvider->AddTimer(m_RefreshTime, &m_TimerCommand);
    }

    ~TCaptureObjectTimeLink() override
    {
        if (m_pTimerProvider != nullptr)
            m_pTimerProvider->RemoveTimer(&m_TimerCommand, false);
        // Detached here so that this class's hooks still run.
        this->Disconnect();
    }

    // Below 1 ms (an unsigned period that reads as a negative int included) the
    // period is 1 ms.
    void SetRefreshTime(unsigned int ms) override
    {
        int period = static_cast<int>(ms);
        if (period < 1)
            period = 1;
        if (period == m_RefreshTime)
            return;
        m_RefreshTime = period;
        if (m_pTimerProvider != nullptr)
        {
            m_pTimerProvider->RemoveTimer(&m_TimerCommand, false);
            m_pTimerProvider->AddTimer(m_RefreshTime, &m_TimerCommand);
        }
    }

    unsigned int GetRefreshTime() override { return static_cast<unsigned int>(m_RefreshTime); }

    // 0 or less makes every transition jump at once; dropping to it from a
    // positive duration finishes a running glide now, unless the link is paused.
    virtual void SetDuration(double ms)
    {
        if (ms == m_Duration)
            return;
        const bool wasTimed = m_Duration > 0.0;
        m_Duration = ms;
        if (wasTimed && !(ms > 0.0) && !this->IsPaused())
            Tick();
    }

    double GetDuration() const { return m_Duration; }
    bool IsAnimating() const { return m_Animating; }
    // True while the link itself writes the target.
    bool IsStepping() const { return m_InStep; }

protected:
    // Takes the target's value as the start and the source's as the end; true
    // when there is anything to glide.
    virtual bool StartTransition() = 0;
    // Moves the target to progress of the way; true while the end is still ahead.
    virtual bool Step(double progress) = 0;

    void Transfer() override
    {
        ++m_Transitions;
        m_Stopwatch.Start();
        m_Animating = StartTransition();
        if (!m_Animating && m_CaptureEndPending)
            EndPendingCapture();
        if (!(m_Duration > 0.0))
            Tick();
    }

    // A gesture already held on the target (its end deferred) goes on as it is.
    void OnSourceCaptureBegun() override
    {
        if (!this->IsActive())
            return;
        if (!this->m_SourceCaptured)
            Base::OnSourceCaptureBegun();
        m_CaptureEndPending = false;
    }

    void OnSourceCaptureEnded() override
    {
        if (!this->IsActive())
            return;
        if (m_Animating)
        {
            m_CaptureEndPending = this->m_SourceCaptured;
            return;
        }
        Base::OnSourceCaptureEnded();
    }

    // Disabling has ended the gesture on the target already.
    void OnDisabled() override { m_CaptureEndPending = false; }

private:
    void Tick()
    {
        if (!m_Animating)
            return;
        double progress = 1.0;
        if (m_Duration > 0.0)
            progress = m_Stopwatch.GetElapsedMilliseconds() / m_Duration;
        if (!(progress < 1.0))
            progress = 1.0;
        if (progress < 0.0)
            progress = 0.0;
        const bool last = progress >= 1.0;
        if (last)
            m_Animating = false;
        const unsigned int transitions = m_Transitions;
        m_InStep = true;
        const bool endAhead = Step(progress);
        m_InStep = false;
        // The step restarted a transition (a target that feeds the source back):
        // that one now owns the glide and the pending gesture end.
        if (m_Transitions != transitions)
            return;
        // At the last step the glide is over even when the target refused the
        // end value (it clamps), so a deferred gesture end is never lost.
        if (endAhead && !last)
            return;
        m_Animating = false;
        if (m_CaptureEndPending)
            EndPendingCapture();
    }

    void EndPendingCapture()
    {
        m_CaptureEndPending = false;
        if (!this->m_SourceCaptured)
            return;
        this->m_SourceCaptured = false;
        ITarget* target = this->GetTarget();
        if (target != nullptr && this->IsForwardingCaptures())
            target->EndCapture();
    }

    CClockStopwatch m_Stopwatch;
    bool m_Animating = false;
    bool m_InStep = false;
    bool m_CaptureEndPending = false;
    System::ITimerProvider* m_pTimerProvider;
    double m_Duration = 250.0;
    int m_RefreshTime = 50;
    Core::TCommand<TCaptureObjectTimeLink> m_TimerCommand;
    unsigned int m_Transitions = 0;
};

} // namespace Corvel::DataModel
