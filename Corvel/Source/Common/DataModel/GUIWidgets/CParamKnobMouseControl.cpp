/*
 * Drives one parameter control from mouse events. StartPress sorts a left press into one of four
 * cases, tested in this order: right-click action, drag and drop, reset, value drag. The flags it
 * sets tell OnMouseDrag and OnLeftButtonUp which case is running. A value drag computes each
 * position from a stored origin instead of adding up small moves, so rounding does not build up.
 * Right presses and the wheel take their own paths.
 */
#include "DataModel/GUIWidgets/CParamKnobMouseControl.h"

#include "DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "DataModel/GUIWidgets/FineEditDialogOpening.h"
#include "DataModel/GUIWidgets/ParamSteps.h"

namespace Corvel::DataModel::GUIWidgets
{

CParamKnobMouseControl::CParamKnobMouseControl(GUI::IMouseTarget* delegate, GUI::ILightWidget& widget,
                                               Controls::IParamControl& control, CPushableWidgetState* state,
                                               System::ITimerProvider* timers)
    : CMouseTarget(delegate), m_Widget(widget), m_Control(control), m_State(state), m_Wheel(control, timers)
{
}

CParamKnobMouseControl::~CParamKnobMouseControl() = default;

void CParamKnobMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftDoubleClick(event);
    // Two quick Control-clicks belong to the right-click action, so they must not open the dialog
    // as well.
    if (m_FineEditEnabled && !IsRightClickPress(event))
        OpenFineEditDialog(m_Dialog, m_Control, m_Widget.GetOwningWindow(), ParamSteps::ScreenPoint(m_Widget, event));
}

bool CParamKnobMouseControl::IsRightClickPress(const GUI::IMouseEvent& event) const
{
    return m_RightClick != nullptr && m_RightClick->IsControlClick(event, m_ResetModifier);
}

bool CParamKnobMouseControl::IsResetModifierDown(const GUI::IMouseEvent& event) const
{
    return ParamSteps::IsModifierDown(event, m_ResetModifier);
}

void CParamKnobMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonDown(event);
    StartPress(event);
}

namespace
{
// Command at the press hands the drag to the widget's drag source, when it has one.
constexpr int kDragDropModifier = 2;
} // namespace

bool CParamKnobMouseControl::IsDragDropPress(const GUI::IMouseEvent& event)
{
    return ParamSteps::IsModifierDown(event, kDragDropModifier) &&
           m_Widget.GetDragSourceAt(const_cast<GUI::IMouseEvent&>(event).GetPosition()) != nullptr;
}

void CParamKnobMouseControl::StartPress(const GUI::IMouseEvent& event)
{
    // A Control-click is the right click of a knob that has a right-click action.
    m_ControlClickPress = IsRightClickPress(event) && m_RightClick->Press();
    if (m_ControlClickPress)
        return;
    m_Control.SetFineMode(ParamSteps::IsShiftDown(event));
    m_DragDropPress = IsDragDropPress(event);
    if (m_DragDropPress)
        return;
    if (IsResetModifierDown(event))
    {
        ParamSteps::Reset(m_Control);
        return;
    }
    m_Dragging = true;
    // Position and screen point are recorded together because OnMouseDrag adds the travel from the
    // one to the other. A derived class that moves the value on a press has to do so before
    // StartPress, or the drag would start from the old position.
    m_OriginValue = m_Control.GetPosition();
    m_DragOrigin = m_LastPoint = ParamSteps::ScreenPoint(m_Widget, event);
    m_LastDelta = 0;
    m_LastFineMode = m_Control.IsFineMode();
    m_Control.BeginCapture();
    if (m_State != nullptr)
        m_State->SetPushed(true);
}

bool CParamKnobMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseDrag(event);
    // Without a value drag only a drag-and-drop press answers false, which leaves the move to the
    // drag source; after a reset or a Control-click the move counts as handled but changes
    // nothing.
    if (!m_Dragging)
        return !m_DragDropPress;
    m_Control.SetFineMode(ParamSteps::IsShiftDown(event));
    const bool fine = m_Control.IsFineMode();
    // A change of fine mode continues from the current value, without a jump.
    if (fine != m_LastFineMode)
    {
        // The new origin is the previous point, not the current one, so the move that arrives with
        // the Shift change still counts, at the new factor.
        m_DragOrigin = m_LastPoint;
        m_OriginValue = m_Control.GetPosition();
        m_LastDelta = 0;
    }
    const double k = fine ? ParamSteps::FineFactor(m_Control) : 1.0;
    const Core::C2DPoint point = ParamSteps::ScreenPoint(m_Widget, event);
    if (m_PixelRange != 0)
    {
        // Right or up is positive; y grows downward, hence the swapped subtraction. With the
        // default range of 60, 15 pixels up from 0.4 give 0.4 + 15/60 = 0.65; if the fine factor
        // were 0.1, they would give 0.425. A range of 0 skips the step, as it would divide by
        // zero.
        const int d = m_Horizontal ? point.x - m_DragOrigin.x : m_DragOrigin.y - point.y;
        // A pointer back at the origin brings the origin value back; a press that has not
        // moved yet writes nothing.
        if (d != 0 || m_LastDelta != 0)
            m_Control.SetPosition(m_OriginValue + k * d / m_PixelRange);
        m_LastDelta = d;
    }
    m_LastPoint = point;
    m_LastFineMode = fine;
    return true;
}

void CParamKnobMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonUp(event);
    if (m_ControlClickPress)
    {
        // Cleared before Release, which may run an action that rebuilds the skin; no member is
        // touched afterwards.
        m_ControlClickPress = false;
        m_RightClick->Release();
        return;
    }
    m_Control.SetFineMode(ParamSteps::IsShiftDown(event));
    m_Dragging = false;
    if (m_State != nullptr)
        m_State->SetPushed(false);
    // A press handed to drag and drop began no gesture.
    if (!m_DragDropPress)
        m_Control.EndCapture();
    m_DragDropPress = false;
}

void CParamKnobMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonDown(event);
    // Press answers false when no action is bound; the default is then written inside a capture
    // that OnRightButtonUp closes.
    if (m_RightClick != nullptr && m_RightClick->Press())
        return;
    m_Control.BeginCapture();
    m_Control.ResetToDefault();
}

void CParamKnobMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonUp(event);
    if (m_RightClick != nullptr && m_RightClick->Release())
        return;
    m_Control.EndCapture();
}

void CParamKnobMouseControl::OnMouseExit(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseExit(event);
    if (m_RightClick != nullptr)
        m_RightClick->Cancel();
}

void CParamKnobMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    CMouseTarget::OnMouseWheel(event);
    m_Wheel.Step(event, m_ReverseWheel, m_PixelRange);
}

} // namespace Corvel::DataModel::GUIWidgets
