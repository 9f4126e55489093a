/*
 * Turns key presses into steps, a reset or a dialog on one parameter control, leaving the stepping
 * itself to ParamSteps. A press first copies the Shift state into the control's fine mode and then
 * acts; the release updates fine mode again and closes the capture. Losing the focus closes it
 * too, since the release may then go elsewhere.
 */
#include "DataModel/GUIWidgets/CParamKnobKeyboardControl.h"

#include "DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "DataModel/GUIWidgets/FineEditDialogOpening.h"
#include "DataModel/GUIWidgets/ParamSteps.h"
#include "GUI/EKeyCode.h"

namespace Corvel::DataModel::GUIWidgets
{

CParamKnobKeyboardControl::CParamKnobKeyboardControl(GUI::IKeyboardTarget* delegate, GUI::ILightWidget& widget,
                                                     Controls::IParamControl& control)
    : CKeyboardTarget(delegate), m_Control(control), m_Widget(widget)
{
}

// Defined here, where the dialog's full type is included: the header only forward-declares it, and
// the unique_ptr needs the complete type to delete it.
CParamKnobKeyboardControl::~CParamKnobKeyboardControl() = default;

void CParamKnobKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        auto& key = const_cast<GUI::IKeyEvent&>(event);
        m_Control.SetFineMode(ParamSteps::IsShiftDown(event));
        const int count = key.GetRepeatCount();
        // On a reversed viewer "+" still raises the value: it moves the position down.
        const double plus = m_Control.IsReverse() ? -1.0 : 1.0;
        switch (key.GetKeyCode())
        {
        // Arrows and page keys act on the position whatever IsReverse says, while "+" and "-"
        // correct for it: on a reversed control a repeat count of 2 passes 2 for Up but -2 for
        // "+".
        case GUI::kKeyUp:
        case GUI::kKeyRight: ParamSteps::Step(m_Control, count, m_PixelRange, false); break;
        case GUI::kKeyDown:
        case GUI::kKeyLeft: ParamSteps::Step(m_Control, -count, m_PixelRange, false); break;
        case GUI::kKeyPageUp: ParamSteps::Step(m_Control, count, m_PixelRange, true); break;
        case GUI::kKeyPageDown: ParamSteps::Step(m_Control, -count, m_PixelRange, true); break;
        case GUI::kKeyCharacter:
            switch (key.GetChar())
            {
            case '+': ParamSteps::Step(m_Control, plus * count, m_PixelRange, false); break;
            case '-': ParamSteps::Step(m_Control, -plus * count, m_PixelRange, false); break;
            case 'd':
            case 'D': ParamSteps::Reset(m_Control); break;
            case 'e':
            case 'E':
                if (m_FineEditEnabled)
                    OpenFineEditDialog(m_Dialog, m_Control, m_Widget.GetOwningWindow(), m_Widget.GetScreenPosition());
                break;
            default: break;
            }
            break;
        default: break;
        }
    }
    CKeyboardTarget::OnKeyDown(event);
}

bool CParamKnobKeyboardControl::IsKeyHandled(const GUI::IKeyEvent& event)
{
    // Shift as well: its release leaves fine mode and ends the step's gesture.
    if (IsEnabled() && (ParamSteps::IsDefaultKey(event) ||
                        const_cast<GUI::IKeyEvent&>(event).GetKeyCode() == GUI::kKeyShift))
        return true;
    return CKeyboardTarget::IsKeyHandled(event);
}

void CParamKnobKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        m_Control.SetFineMode(ParamSteps::IsShiftDown(event));
        if (IsKeyHandled(event))
            m_Control.EndCapture();
    }
    CKeyboardTarget::OnKeyUp(event);
}

void CParamKnobKeyboardControl::OnFocusLost(const GUI::IEvent& event)
{
    // Not tied to the enable flag, so a gesture begun before the keys were switched off is still
    // ended.
    m_Control.EndCapture();
    CKeyboardTarget::OnFocusLost(event);
}

} // namespace Corvel::DataModel::GUIWidgets
