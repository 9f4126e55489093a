/*
 * Turns pointer travel into positions of x and y, and the wheel into steps of z. A press stores
 * the screen point and both positions as the origin, each drag computes the new positions from
 * that origin, and the release ends the captures. The dragging flag links the three, so drags and
 * releases without a started drag change no position and end no capture.
 */
#include "DataModel/GUIWidgets/CScratchPadMouseControl.h"

#include "DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "DataModel/GUIWidgets/FineEditDialogOpening.h"
#include "DataModel/GUIWidgets/ParamSteps.h"

namespace Corvel::DataModel::GUIWidgets
{

CScratchPadMouseControl::CScratchPadMouseControl(GUI::IMouseTarget* delegate, GUI::ILightWidget& widget,
                                                 Controls::IParamControl& x, Controls::IParamControl& y,
                                                 Controls::IParamControl& z, CPushableWidgetState* state,
                                                 System::ITimerProvider* timers)
    : CMouseTarget(delegate), m_Widget(widget), m_X(x), m_Y(y), m_Z(z), m_State(state), m_Wheel(z, timers)
{
}

CScratchPadMouseControl::~CScratchPadMouseControl() = default;

void CScratchPadMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftDoubleClick(event);
    if (m_FineEditEnabled)
        OpenFineEditDialog(m_Dialog, m_Z, m_Widget.GetOwningWindow(), ParamSteps::ScreenPoint(m_Widget, event));
}

bool CScratchPadMouseControl::IsResetModifierDown(const GUI::IMouseEvent& event) const
{
    return ParamSteps::IsModifierDown(event, m_ResetModifier);
}

void CScratchPadMouseControl::SetXYFineMode(bool fine)
{
    m_X.SetFineMode(fine);
    m_Y.SetFineMode(fine);
}

void CScratchPadMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonDown(event);
    StartPress(event);
}

void CScratchPadMouseControl::StartPress(const GUI::IMouseEvent& event)
{
    // A reset press returns before the dragging flag is set, so moving the mouse afterwards does
    // not pull the values away from their defaults.
    if (IsResetModifierDown(event))
    {
        for (Controls::IParamControl* control : {&m_X, &m_Y, &m_Z})
            control->BeginCapture();
        for (Controls::IParamControl* control : {&m_X, &m_Y, &m_Z})
            control->ResetToDefault();
        for (Controls::IParamControl* control : {&m_X, &m_Y, &m_Z})
            control->EndCapture();
        return;
    }
    m_Dragging = true;
    m_OriginX = m_X.GetPosition();
    m_OriginY = m_Y.GetPosition();
    m_DragOrigin = m_LastPoint = ParamSteps::ScreenPoint(m_Widget, event);
    SetXYFineMode(ParamSteps::IsShiftDown(event));
    // Read back from the controls after Shift was applied, so the first drag sees a change only if
    // the mode really differs.
    m_LastFineMode = m_X.IsFineMode() || m_Y.IsFineMode();
    m_X.BeginCapture();
    m_Y.BeginCapture();
    if (m_State != nullptr)
        m_State->SetPushed(true);
}

bool CScratchPadMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseDrag(event);
    if (!m_Dragging)
        return true;
    SetXYFineMode(ParamSteps::IsShiftDown(event));
    const bool fine = m_X.IsFineMode() || m_Y.IsFineMode();
    // A change of fine mode continues from where the values are, without a jump.
    if (fine != m_LastFineMode)
    {
        // The new origin is the last handled point, not the current one, so the travel of this
        // event already counts at the new factor.
        m_DragOrigin = m_LastPoint;
        m_OriginX = m_X.GetPosition();
        m_OriginY = m_Y.GetPosition();
    }
    const double kx = fine ? ParamSteps::FineFactor(m_X) : 1.0;
    const double ky = fine ? ParamSteps::FineFactor(m_Y) : 1.0;
    const Core::C2DPoint point = ParamSteps::ScreenPoint(m_Widget, event);
    // Positions are computed from the origin, not added up per event, so rounding does not
    // accumulate. With a range of 40, an origin of 0.5 and 10 pixels to the right, x becomes 0.75;
    // a fine factor of 0.1 would give 0.525. A range of 0 leaves the axis still and avoids the
    // division.
    if (m_XRange != 0)
        m_X.SetPosition(m_OriginX + kx * (point.x - m_DragOrigin.x) / m_XRange);
    // Screen y grows downwards, so the difference is turned round: going from 200 up to 180 adds
    // 20 / 40 = 0.5.
    if (m_YRange != 0)
        m_Y.SetPosition(m_OriginY + ky * (m_DragOrigin.y - point.y) / m_YRange);
    m_LastPoint = point;
    m_LastFineMode = fine;
    return true;
}

void CScratchPadMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonUp(event);
    if (m_Dragging)
    {
        // Only a press that began a drag has captures and a pushed state to undo here.
        m_Dragging = false;
        if (m_State != nullptr)
            m_State->SetPushed(false);
        m_X.EndCapture();
        m_Y.EndCapture();
    }
    SetXYFineMode(ParamSteps::IsShiftDown(event));
}

void CScratchPadMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonDown(event);
    // The captures stay open while the right button is held; OnRightButtonUp ends them.
    for (Controls::IParamControl* control : {&m_X, &m_Y, &m_Z})
    {
        control->BeginCapture();
        control->ResetToDefault();
    }
}

void CScratchPadMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightButtonUp(event);
    for (Controls::IParamControl* control : {&m_X, &m_Y, &m_Z})
        control->EndCapture();
}

void CScratchPadMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    CMouseTarget::OnMouseWheel(event);
    m_Wheel.Step(event, m_ReverseWheel, m_ZRange);
}

} // namespace Corvel::DataModel::GUIWidgets
