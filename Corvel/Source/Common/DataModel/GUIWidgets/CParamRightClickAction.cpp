/*
 * Pairs each begun press with one EndCapture, guarded by m_Pressed, whether Release or Cancel ends
 * it; a second Press meanwhile begins no further capture.
 */
#include "DataModel/GUIWidgets/CParamRightClickAction.h"

#include "GUI/EKeyCode.h"

namespace Corvel::DataModel::GUIWidgets
{

bool CParamRightClickAction::IsControlClick(const GUI::IMouseEvent& event, int resetModifier) const
{
    return HasAction() && resetModifier != GUI::kModifierControl &&
           const_cast<GUI::IMouseEvent&>(event).IsModifierDown(GUI::kModifierControl);
}

bool CParamRightClickAction::Press()
{
    if (!HasAction())
        return false;
    if (!m_Pressed)
    {
        m_Pressed = true;
        m_Control.BeginCapture();
    }
    return true;
}

bool CParamRightClickAction::Release()
{
    if (!m_Pressed)
        return false;
    // The hover state is read first and the action run last, so the capture is closed and
    // m_Pressed is false before the action starts.
    const bool inside = m_Widget.IsMouseOver();
    Cancel();
    if (Objects::IConstAction* action = m_Control.GetAction(); inside && action != nullptr)
        action->Execute();
    return true;
}

void CParamRightClickAction::Cancel()
{
    if (!m_Pressed)
        return;
    m_Pressed = false;
    m_Control.EndCapture();
}

} // namespace Corvel::DataModel::GUIWidgets
