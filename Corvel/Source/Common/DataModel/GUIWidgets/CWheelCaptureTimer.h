#pragma once

#include "Core/TCommand.h"
#include "DataModel/IParamControl.h"
#include "GUI/IMouseWheelEvent.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// Keeps a series of wheel steps on one control inside one gesture: the first step starts
// an idle timer, and the first tick that saw no step since the one before ends the
// gesture, one to two periods after the last step. Without a provider or with a delay of
// 0 each step is a gesture of its own. The control must outlive the timer.
class CWheelCaptureTimer
{
public:
    CWheelCaptureTimer(Controls::IParamControl& control, System::ITimerProvider* provider)
        : m_Control(control), m_Provider(provider)
    {
    }
    // Ends a pending gesture.
    ~CWheelCaptureTimer() { Finish(); }
    CWheelCaptureTimer(const CWheelCaptureTimer&) = delete;
    CWheelCaptureTimer& operator=(const CWheelCaptureTimer&) = delete;

    void SetDelay(unsigned int ms) { m_DelayMs = ms; }
    unsigned int GetDelay() const { return m_DelayMs; }

    // Moves the control by the event's steps (reversed on request): one position, or a
    // pixel's worth of the range, finer with Shift.
    void Step(const GUI::IMouseWheelEvent& event, bool reverse, double pixelRange);
    bool IsPending() const { return m_Timer != nullptr; }
    // Withdraws a pending timer and ends its gesture.
    void Finish();

private:
    void OnTick();
    // Begins the gesture and keeps it open when a timer can end it.
    void BeginStep();

    Controls::IParamControl& m_Control;
    System::ITimerProvider* m_Provider;
    unsigned int m_DelayMs = 200;
    Core::TCommand<CWheelCaptureTimer>* m_Timer = nullptr; // the provider destroys it
    bool m_Idle = false;
};

} // namespace Corvel::DataModel::GUIWidgets
