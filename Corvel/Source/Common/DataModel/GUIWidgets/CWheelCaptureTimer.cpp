/*
 * Groups wheel steps into one gesture with a repeating timer and an idle flag: a step clears the
 * flag, a tick sets it, and a tick that finds it already set ends the gesture. Finish takes the
 * same path at once by setting the flag itself.
 */
#include "DataModel/GUIWidgets/CWheelCaptureTimer.h"

#include <climits>

#include "DataModel/GUIWidgets/ParamSteps.h"

namespace Corvel::DataModel::GUIWidgets
{

void CWheelCaptureTimer::BeginStep()
{
    m_Control.BeginCapture();
    if (m_DelayMs != 0 && m_Provider != nullptr && m_Timer == nullptr)
    {
        m_Timer = new Core::TCommand<CWheelCaptureTimer>(this, &CWheelCaptureTimer::OnTick);
        // A delay above INT_MAX would not fit the signed argument, so it is capped.
        m_Provider->AddTimer(m_DelayMs > INT_MAX ? INT_MAX : static_cast<int>(m_DelayMs), m_Timer);
        // A lone first step counts as idle already: with 200 ms it ends at the first tick. A
        // second step at 150 ms clears the flag, so the tick at 200 only sets it and the one at
        // 400 ends the gesture.
        m_Idle = true;
    }
    else
        m_Idle = false;
}

void CWheelCaptureTimer::Step(const GUI::IMouseWheelEvent& event, bool reverse, double pixelRange)
{
    auto& wheel = const_cast<GUI::IMouseWheelEvent&>(event);
    // Fine mode is set before the step size is asked for and stays on until the move is done.
    m_Control.SetFineMode(wheel.IsModifierDown(ParamSteps::kShiftModifier));
    const int delta = reverse ? -wheel.GetDelta() : wheel.GetDelta();
    const double increment = delta * ParamSteps::StepSize(m_Control, pixelRange);
    BeginStep();
    ParamSteps::Move(m_Control, increment);
    m_Control.SetFineMode(false);
    // Without a timer each step is a gesture of its own.
    if (m_Timer == nullptr)
        m_Control.EndCapture();
}

void CWheelCaptureTimer::Finish()
{
    m_Idle = true;
    OnTick();
}

void CWheelCaptureTimer::OnTick()
{
    if (m_Idle && m_Timer != nullptr)
    {
        Core::ICommand* timer = m_Timer;
        // The member is cleared first, because the removal destroys the command and EndCapture may
        // lead back here; a nested call then finds nothing to end.
        m_Timer = nullptr;
        if (m_Provider != nullptr)
            m_Provider->RemoveTimer(timer, true);
        else
            delete timer;
        m_Control.EndCapture();
    }
    m_Idle = true;
}

} // namespace Corvel::DataModel::GUIWidgets
