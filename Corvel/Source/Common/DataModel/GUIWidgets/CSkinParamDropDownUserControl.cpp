/*
 * Turns mouse and key input of a drop-down into changes of one parameter. If there is a
 * right-click action, a left press with Control is passed to the base class as a right press.
 * Stepping keys open a capture on the press, which the release or the loss of focus ends.
 */
#include "DataModel/GUIWidgets/CSkinParamDropDownUserControl.h"

#include "DataModel/GUIWidgets/ParamSteps.h"
#include "GUI/EKeyCode.h"

namespace Corvel::DataModel::GUIWidgets
{

CSkinParamDropDownUserControl::CSkinParamDropDownUserControl(GUI::IMouseTarget* mouseDelegate,
                                                             GUI::IKeyboardTarget* keyDelegate,
                                                             Controls::IParamControl& control,
                                                             System::ITimerProvider* timers)
    : CMouseTarget(mouseDelegate), CKeyboardTarget(keyDelegate), m_Control(control), m_Wheel(control, timers)
{
}

CSkinParamDropDownUserControl::~CSkinParamDropDownUserControl() = default;

bool CSkinParamDropDownUserControl::IsControlClick(const GUI::IMouseEvent& event) const
{
    return HasRightClickAction() && ParamSteps::IsModifierDown(event, GUI::kModifierControl);
}

void CSkinParamDropDownUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    // Decided at the press and remembered, so the release matches it even if Control is let go in
    // between; otherwise the delegate could get a right press followed by a left release.
    m_ControlClickPress = IsControlClick(event);
    if (m_ControlClickPress)
        CMouseTarget::OnRightButtonDown(event);
    else
        CMouseTarget::OnLeftButtonDown(event);
}

void CSkinParamDropDownUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    if (!m_ControlClickPress)
    {
        CMouseTarget::OnLeftButtonUp(event);
        return;
    }
    m_ControlClickPress = false;
    CMouseTarget::OnRightButtonUp(event);
}

void CSkinParamDropDownUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // A double click is judged by its own modifiers and leaves the remembered press alone.
    if (IsControlClick(event))
        CMouseTarget::OnRightDoubleClick(event);
    else
        CMouseTarget::OnLeftDoubleClick(event);
}

void CSkinParamDropDownUserControl::OnRightClick(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightClick(event);
    // The action button ran the right-click action on the release.
    if (!HasRightClickAction())
        ParamSteps::Reset(m_Control);
}

void CSkinParamDropDownUserControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    CMouseTarget::OnMouseWheel(event);
    // No pixel range: a continuous parameter does not move with the wheel.
    m_Wheel.Step(event, m_ReverseWheel, 0);
}

bool CSkinParamDropDownUserControl::IsKeyHandled(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        auto& key = const_cast<GUI::IKeyEvent&>(event);
        const int code = key.GetKeyCode();
        // A range test, so it depends on the arrow codes lying together between kKeyUp and
        // kKeyRight.
        if (code >= GUI::kKeyUp && code <= GUI::kKeyRight)
            return true;
        // These characters match the ones OnKeyDown acts on. A stepping key added there must be
        // added here too, or its release would not end the capture.
        if (code == GUI::kKeyCharacter)
            switch (key.GetChar())
            {
            case '+': case '-': case 'd': case 'D': return true;
            default: break;
            }
    }
    return CKeyboardTarget::IsKeyHandled(event);
}

void CSkinParamDropDownUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        auto& key = const_cast<GUI::IKeyEvent&>(event);
        const int repeat = key.GetRepeatCount();
        // "+" moves towards the end of the list unless the viewer is reversed; the arrows
        // follow the list whatever the viewer.
        const int plus = m_Control.IsReverse() ? -repeat : repeat;
        int count = 0;
        // Cleared for the reset and for unknown keys, which therefore open no capture below.
        bool step = true;
        switch (key.GetKeyCode())
        {
        case GUI::kKeyUp:
        case GUI::kKeyLeft: count = -repeat; break;
        case GUI::kKeyDown:
        case GUI::kKeyRight: count = repeat; break;
        case GUI::kKeyCharacter:
            switch (key.GetChar())
            {
            case '+': count = plus; break;
            // The opposite of "+" in both directions: reversed with a repeat count of 2, "+" gives
            // -2 and "-" gives 2.
            case '-': count = -plus; break;
            case 'd':
            case 'D': ParamSteps::Reset(m_Control); step = false; break;
            default: step = false; break;
            }
            break;
        default: step = false; break;
        }
        if (step)
        {
            m_Control.BeginCapture();
            const int m = m_Control.GetStepsCount();
            // The steps divide the range 0 to 1 evenly: 5 of them lie 0.25 apart, so a count of 2
            // moves by 0.5. With a single step the divisor would be zero, so nothing moves.
            if (m >= 2)
                ParamSteps::Move(m_Control, static_cast<double>(count) / (m - 1));
        }
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CSkinParamDropDownUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    // The base class may report a key as handled while this control is disabled, so the enable
    // flag is tested as well.
    if (IsKeyHandled(event) && IsEnabled())
        m_Control.EndCapture();
    CKeyboardTarget::OnKeyUp(event);
}

void CSkinParamDropDownUserControl::OnFocusLost(const GUI::IEvent& event)
{
    // The release may go to another widget once the focus has left, so the capture is closed here
    // whatever the enable flag.
    m_Control.EndCapture();
    CKeyboardTarget::OnFocusLost(event);
}

} // namespace Corvel::DataModel::GUIWidgets
