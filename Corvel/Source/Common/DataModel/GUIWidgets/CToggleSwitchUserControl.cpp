/*
 * Turns mouse and key events into one pressed flag, and SetPressed turns each change of that flag
 * into a complete parameter gesture. Handlers call their delegate first and then SetPressed, so
 * repeated or overlapping events cost nothing. A second flag remembers a press that the pointer
 * carried out of the widget, so that coming back can resume it.
 */
#include "DataModel/GUIWidgets/CToggleSwitchUserControl.h"

#include "DataModel/GUIWidgets/ParamSteps.h"
#include "GUI/EKeyCode.h"

namespace Corvel::DataModel::GUIWidgets
{

CToggleSwitchUserControl::CToggleSwitchUserControl(GUI::IMouseTarget* mouseDelegate,
                                                   GUI::IKeyboardTarget* keyDelegate, GUI::ILightWidget& widget,
                                                   Controls::IParamControl& control, CPushableWidgetState& state)
    : CMouseTarget(mouseDelegate), CKeyboardTarget(keyDelegate), m_Widget(widget), m_Control(control), m_State(state)
{
}

CToggleSwitchUserControl::~CToggleSwitchUserControl() = default;

void CToggleSwitchUserControl::SetPressed(bool pressed)
{
    // Key repeat sends many downs for one press; without this test each would begin another
    // capture that the single release could not match.
    if (pressed == m_Pressed)
        return;
    m_Pressed = pressed;
    if (pressed)
    {
        // The capture opens before the first write, so that the move to 1.0 falls inside the
        // gesture.
        m_Control.BeginCapture();
        m_State.SetPushed(true);
        m_Control.SetPosition(1.0);
        return;
    }
    // The release mirrors the press: the write to 0.0 must come before the capture ends.
    m_Control.SetPosition(0.0);
    m_State.SetPushed(false);
    m_Control.EndCapture();
}

void CToggleSwitchUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonDown(event);
    SetPressed(true);
}

void CToggleSwitchUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonUp(event);
    SetPressed(false);
    m_LeftWhilePressed = false;
}

void CToggleSwitchUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // The second click of a pair arrives as a double click, so it is played as a full press and
    // release before the delegate hears of the double click.
    CMouseTarget::OnLeftButtonDown(event);
    SetPressed(true);
    CMouseTarget::OnLeftButtonUp(event);
    SetPressed(false);
    m_LeftWhilePressed = false;
    CMouseTarget::OnLeftDoubleClick(event);
}

void CToggleSwitchUserControl::OnMouseExit(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseExit(event);
    if (m_Pressed)
    {
        // Only a press that still holds the mouse capture may resume on re-entry; a press made by
        // a key leaves the flag false.
        m_LeftWhilePressed = m_Widget.HasMouseCapture();
        SetPressed(false);
    }
    else
        m_LeftWhilePressed = false;
}

void CToggleSwitchUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseEnter(event);
    // Re-entry with the flag set starts a new gesture, since the exit ended the earlier one.
    SetPressed(m_LeftWhilePressed);
}

bool CToggleSwitchUserControl::IsKeyHandled(const GUI::IKeyEvent& event)
{
    if (IsEnabled() && ParamSteps::IsButtonKey(event))
        return true;
    return CKeyboardTarget::IsKeyHandled(event);
}

void CToggleSwitchUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    CKeyboardTarget::OnKeyDown(event);
    if (IsEnabled() && ParamSteps::IsButtonKey(event))
        SetPressed(true);
}

void CToggleSwitchUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    CKeyboardTarget::OnKeyUp(event);
    if (IsEnabled() && ParamSteps::IsButtonKey(event))
        SetPressed(false);
}

void CToggleSwitchUserControl::OnFocusLost(const GUI::IEvent& event)
{
    CKeyboardTarget::OnFocusLost(event);
    SetPressed(false);
    m_LeftWhilePressed = false;
}

} // namespace Corvel::DataModel::GUIWidgets
