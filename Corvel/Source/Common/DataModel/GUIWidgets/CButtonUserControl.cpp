/*
 * Turns clicks and keys into steps of one parameter, with the pushed flag in the shared state
 * marking an open gesture on the control. Push and Unpush open and close it, and SetPushed adds
 * the step between them on a release inside. A left press takes one of three ways: the bound
 * right-click action, a reset, or a push. The release has to follow the same way, which
 * m_ControlClickPress and the pushed flag record.
 */
#include "DataModel/GUIWidgets/CButtonUserControl.h"

#include <cmath>

#include "DataModel/GUIWidgets/ParamSteps.h"
#include "GUI/EKeyCode.h"

namespace Corvel::DataModel::GUIWidgets
{

namespace
{

bool IsResetKey(const GUI::IKeyEvent& event)
{
    auto& key = const_cast<GUI::IKeyEvent&>(event);
    return key.GetKeyCode() == GUI::kKeyCharacter && (key.GetChar() == 'd' || key.GetChar() == 'D');
}

} // namespace

CButtonUserControl::CButtonUserControl(GUI::IMouseTarget* mouseDelegate, GUI::IKeyboardTarget* keyDelegate,
                                       GUI::ILightWidget& widget, Controls::IParamControl& control,
                                       CPushableWidgetState& state)
    : CMouseTarget(mouseDelegate), CKeyboardTarget(keyDelegate), m_Widget(widget), m_Control(control), m_State(state)
{
}

CButtonUserControl::~CButtonUserControl() = default;

// The pushed flag, not the shown state, marks the open gesture: a button disabled while
// held still ends it.
void CButtonUserControl::Push()
{
    // Key repeats and repeated presses end here, so one gesture is opened for one hold.
    if (m_State.IsPushed())
        return;
    m_Control.BeginCapture();
    m_State.SetPushed(true);
}

void CButtonUserControl::Unpush()
{
    if (!m_State.IsPushed())
        return;
    m_State.SetPushed(false);
    m_Control.EndCapture();
}

void CButtonUserControl::SetPushed(bool pushed, bool inside)
{
    if (pushed)
    {
        Push();
        return;
    }
    if (!m_State.IsPushed())
        return;
    // With fewer than two positions there is nowhere to step, but the gesture is still ended
    // below.
    const int n = static_cast<int>(m_Control.GetVisibleStepsCount());
    if (inside && n >= 2)
    {
        const float m = static_cast<float>(n - 1);
        const double v = m_Control.GetPosition();
        // Rounds to the nearest position before moving on. With 5 positions m is 4: at 0.6 the
        // index is int(2.4 + 0.5) = 2 and the next position 3 / 4 = 0.75. At 1.0 the index is 4,
        // so looping gives 0 and otherwise the position stays 1.
        const int i = static_cast<int>(m * v + 0.5);
        const float next = m > static_cast<float>(i) ? static_cast<float>(i + 1) / m : (m_Loop ? 0.0f : 1.0f);
        m_Control.SetPosition(next);
    }
    // Comes after SetPosition, so that the step belongs to the gesture.
    Unpush();
}

void CButtonUserControl::Press(const GUI::IMouseEvent& event)
{
    m_Control.SetFineMode(ParamSteps::IsShiftDown(event));
    // A reset does not push, so the release that follows finds nothing pushed and does not step
    // away from the default.
    if (ParamSteps::IsModifierDown(event, m_ResetModifier))
        ParamSteps::Reset(m_Control);
    else
        Push();
}

void CButtonUserControl::Release(const GUI::IMouseEvent& event)
{
    // Set from the Shift state of the release itself, before SetPushed asks for the step count.
    m_Control.SetFineMode(ParamSteps::IsShiftDown(event));
    SetPushed(false, m_Widget.IsMouseOver());
    m_LeftWhilePushed = false;
}

bool CButtonUserControl::IsRightClickPress(const GUI::IMouseEvent& event) const
{
    return m_RightClick != nullptr && m_RightClick->IsControlClick(event, m_ResetModifier);
}

void CButtonUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    // A Control-click is the right click of a button that has a right-click action.
    m_ControlClickPress = IsRightClickPress(event) && m_RightClick->Press();
    if (!m_ControlClickPress)
        Press(event);
    CMouseTarget::OnLeftButtonDown(event);
}

void CButtonUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    // The flag from the press decides, not the modifier now, so letting go of Control early still
    // ends the right-click action.
    if (m_ControlClickPress)
    {
        m_ControlClickPress = false;
        CMouseTarget::OnLeftButtonUp(event);
        // Last: the action may show a menu or rebuild the skin.
        m_RightClick->Release();
        return;
    }
    Release(event);
    CMouseTarget::OnLeftButtonUp(event);
}

// Adds the step of the second click: with 5 positions two quick clicks from 0 end at 0.5. The
// delegates get only the double click, and a Control-click meant for the right-click action does
// not step.
void CButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    if (!IsRightClickPress(event))
    {
        Press(event);
        Release(event);
    }
    CMouseTarget::OnLeftDoubleClick(event);
}

void CButtonUserControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    // Without an action, or when it refuses the press, the right button writes the default inside
    // a capture that stays open until OnRightButtonUp.
    if (m_RightClick == nullptr || !m_RightClick->Press())
    {
        m_Control.BeginCapture();
        m_Control.ResetToDefault();
    }
    CMouseTarget::OnRightButtonDown(event);
}

void CButtonUserControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    if (m_RightClick != nullptr && m_RightClick->IsPressed())
    {
        // The delegates come first here as well, because Release may rebuild the skin.
        CMouseTarget::OnRightButtonUp(event);
        m_RightClick->Release();
        return;
    }
    m_Control.EndCapture();
    CMouseTarget::OnRightButtonUp(event);
}

void CButtonUserControl::OnMouseExit(const GUI::IMouseEvent& event)
{
    // Read before Unpush clears the flag. A push by key without the mouse capture is not taken up
    // again on return.
    m_LeftWhilePushed = m_State.IsPushed() && m_Widget.HasMouseCapture();
    Unpush();
    // Leaving with the right-click action pressed runs nothing.
    if (m_RightClick != nullptr)
        m_RightClick->Cancel();
    CMouseTarget::OnMouseExit(event);
}

void CButtonUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    // Returning with the button held opens a new gesture, and the release then steps as usual.
    if (m_LeftWhilePushed)
        Push();
    else
        Unpush();
    CMouseTarget::OnMouseEnter(event);
}

bool CButtonUserControl::IsKeyHandled(const GUI::IKeyEvent& event)
{
    if (IsEnabled() && (ParamSteps::IsButtonKey(event) || IsResetKey(event)))
        return true;
    return CKeyboardTarget::IsKeyHandled(event);
}

void CButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        // The reset acts at once on key down and opens no gesture; the other keys only push here
        // and step on key up.
        if (IsResetKey(event))
            ParamSteps::Reset(m_Control);
        else if (ParamSteps::IsButtonKey(event))
            Push();
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsEnabled() && ParamSteps::IsButtonKey(event))
        SetPushed(false, true);
    CKeyboardTarget::OnKeyUp(event);
}

void CButtonUserControl::OnFocusLost(const GUI::IEvent& event)
{
    Unpush();
    m_LeftWhilePushed = false;
    CKeyboardTarget::OnFocusLost(event);
}

} // namespace Corvel::DataModel::GUIWidgets
