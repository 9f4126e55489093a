/*
 * Funnels mouse and Enter events into SetPushed, which decides from the pushed flag in the shared
 * state whether a press or release counts. A press opens the capture of both controls and Unpush
 * is the one place that closes it, so the two stay paired whichever event ends the press.
 * m_LeftWhilePushed carries a held mouse button across the pointer's exit and return. Each handler
 * passes its event to the base target after its own work.
 */
#include "DataModel/GUIWidgets/CActionButtonUserControl.h"

#include "GUI/EKeyCode.h"

namespace Corvel::DataModel::GUIWidgets
{

namespace
{

bool IsEnter(const GUI::IKeyEvent& event)
{
    return const_cast<GUI::IKeyEvent&>(event).GetKeyCode() == GUI::kKeyReturn;
}

} // namespace

CActionButtonUserControl::CActionButtonUserControl(GUI::IMouseTarget* mouseDelegate,
                                                   GUI::IKeyboardTarget* keyDelegate, GUI::ILightWidget& widget,
                                                   Controls::CActionControl& action,
                                                   Controls::CActionControl& rightAction, CPushableWidgetState& state)
    : CMouseTarget(mouseDelegate), CKeyboardTarget(keyDelegate), m_Widget(widget), m_Action(action),
      m_RightAction(rightAction), m_State(state)
{
}

CActionButtonUserControl::~CActionButtonUserControl() = default;

// Anything but the left button means the right action, since SetPushed has already turned other
// numbers away. Without an action nothing runs, yet the button still pushes and releases.
void CActionButtonUserControl::Execute(int button)
{
    Controls::CActionControl& control = button == kLeftButton ? m_Action : m_RightAction;
    if (Objects::IConstAction* action = control.GetAction())
        action->Execute();
}

// The pushed flag, not the shown state, marks the open capture: a button disabled while
// held still ends it.
void CActionButtonUserControl::Unpush()
{
    if (!m_State.IsPushed())
        return;
    m_State.SetPushed(false);
    m_Action.EndCapture();
    m_RightAction.EndCapture();
}

void CActionButtonUserControl::SetPushed(bool pushed, bool inside, int button)
{
    if (button != kLeftButton && button != kRightButton)
        return;
    // A press while pushed or a release while not pushed is ignored, which keeps a second
    // BeginCapture or a stray EndCapture from happening.
    if (pushed == m_State.IsPushed())
        return;
    if (pushed)
    {
        // Opened before Execute, so that an action run on mouse down falls inside the capture.
        m_Action.BeginCapture();
        m_RightAction.BeginCapture();
        m_State.SetPushed(true);
        if (inside && m_ExecuteOnMouseDown)
            Execute(button);
        return;
    }
    // The action runs while the button still shows pushed.
    if (inside && !m_ExecuteOnMouseDown)
        Execute(button);
    Unpush();
}

void CActionButtonUserControl::Press(const GUI::IMouseEvent&, int button)
{
    SetPushed(true, true, button);
}

void CActionButtonUserControl::Release(const GUI::IMouseEvent&, int button)
{
    // The pointer is checked at the moment of release: letting go outside the widget ends the
    // press without an action.
    SetPushed(false, m_Widget.IsMouseOver(), button);
    m_LeftWhilePushed = false;
}

void CActionButtonUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    Press(event, kLeftButton);
    CMouseTarget::OnLeftButtonDown(event);
}

void CActionButtonUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    Release(event, kLeftButton);
    CMouseTarget::OnLeftButtonUp(event);
}

// Plays the second click as a whole press and release, for the delegates too. A button-up that
// still follows finds nothing pushed and runs no action.
void CActionButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    Press(event, kLeftButton);
    CMouseTarget::OnLeftButtonDown(event);
    Release(event, kLeftButton);
    CMouseTarget::OnLeftButtonUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CActionButtonUserControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    Press(event, kRightButton);
    CMouseTarget::OnRightButtonDown(event);
}

void CActionButtonUserControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    Release(event, kRightButton);
    CMouseTarget::OnRightButtonUp(event);
}

void CActionButtonUserControl::OnRightDoubleClick(const GUI::IMouseEvent& event)
{
    Press(event, kRightButton);
    CMouseTarget::OnRightButtonDown(event);
    Release(event, kRightButton);
    CMouseTarget::OnRightButtonUp(event);
    CMouseTarget::OnRightDoubleClick(event);
}

void CActionButtonUserControl::OnMouseExit(const GUI::IMouseEvent& event)
{
    // Must be read before Unpush clears the pushed flag. The capture test tells a held mouse
    // button from a held Enter, which is not pushed again when the pointer returns.
    m_LeftWhilePushed = m_State.IsPushed() && m_Widget.HasMouseCapture();
    Unpush();
    CMouseTarget::OnMouseExit(event);
}

// With the flag clear, the same call ends a push that is still open, again without an action. The
// left button is passed only to get through SetPushed's button check.
void CActionButtonUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    // Coming back with the button held pushes again without running anything.
    SetPushed(m_LeftWhilePushed, false, kLeftButton);
    CMouseTarget::OnMouseEnter(event);
}

bool CActionButtonUserControl::IsKeyHandled(const GUI::IKeyEvent& event)
{
    if (IsEnabled() && IsEnter(event))
        return true;
    return CKeyboardTarget::IsKeyHandled(event);
}

void CActionButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    // Key repeats find the button already pushed, so holding Enter runs the action at most once.
    // The pointer's place does not matter for keys, hence inside is true here and on key up.
    if (IsEnabled() && IsEnter(event))
        SetPushed(true, true, kLeftButton);
    CKeyboardTarget::OnKeyDown(event);
}

void CActionButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsEnabled() && IsEnter(event))
        SetPushed(false, true, kLeftButton);
    CKeyboardTarget::OnKeyUp(event);
}

void CActionButtonUserControl::OnFocusLost(const GUI::IEvent& event)
{
    // Goes round SetPushed, which could run the action.
    Unpush();
    m_LeftWhilePushed = false;
    CKeyboardTarget::OnFocusLost(event);
}

} // namespace Corvel::DataModel::GUIWidgets
