/*
 * Turns key events into steps, resets and a dialog for three parameter controls. A key press sets
 * the fine mode from Shift and then acts on one control, or on all three for a reset. The release
 * of a handled key, or the loss of focus, ends the captures of all three, whichever of them was
 * moved.
 */
#include "DataModel/GUIWidgets/CScratchPadKeyboardControl.h"

#include "DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "DataModel/GUIWidgets/FineEditDialogOpening.h"
#include "DataModel/GUIWidgets/ParamSteps.h"
#include "Graphics/I2DGraphics.h"
#include "GUI/EKeyCode.h"

namespace Corvel::DataModel::GUIWidgets
{

CScratchPadKeyboardControl::CScratchPadKeyboardControl(GUI::IKeyboardTarget* delegate, GUI::ILightWidget& widget,
                                                       Controls::IParamControl& x, Controls::IParamControl& y,
                                                       Controls::IParamControl& z)
    : CKeyboardTarget(delegate), m_Widget(widget), m_X(x), m_Y(y), m_Z(z)
{
}

CScratchPadKeyboardControl::~CScratchPadKeyboardControl() = default;

void CScratchPadKeyboardControl::OpenDialog()
{
    Graphics::I2DGraphics* graphics = m_Widget.GetGraphics();
    const Core::C2DSize size = graphics != nullptr ? graphics->GetSize() : Core::C2DSize();
    // The dialog is placed in screen coordinates: a pad at (100, 50) of size 80 by 40 gives (140,
    // 70).
    const Core::C2DPoint centre = m_Widget.GetScreenPosition() + Core::C2DPoint(size.width / 2, size.height / 2);
    OpenFineEditDialog(m_Dialog, m_Z, m_Widget.GetOwningWindow(), centre);
}

void CScratchPadKeyboardControl::SetFineMode(bool fine)
{
    m_X.SetFineMode(fine);
    m_Y.SetFineMode(fine);
    m_Z.SetFineMode(fine);
}

void CScratchPadKeyboardControl::EndCaptures()
{
    m_X.EndCapture();
    m_Y.EndCapture();
    m_Z.EndCapture();
}

void CScratchPadKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        auto& key = const_cast<GUI::IKeyEvent&>(event);
        // Set before the switch, so the controls already have the right mode when a step runs.
        SetFineMode(ParamSteps::IsShiftDown(event));
        const int count = key.GetRepeatCount();
        // A reversed z swaps "+" and "-": with a repeat count of 3, "+" steps by -3 and "-" by 3.
        // The x and y keys pass their counts without such a change.
        const double reversedZ = m_Z.IsReverse() ? -1.0 : 1.0;
        switch (key.GetKeyCode())
        {
        case GUI::kKeyRight: ParamSteps::Step(m_X, count, m_XRange, false); break;
        case GUI::kKeyLeft: ParamSteps::Step(m_X, -count, m_XRange, false); break;
        case GUI::kKeyUp: ParamSteps::Step(m_Y, count, m_YRange, false); break;
        case GUI::kKeyDown: ParamSteps::Step(m_Y, -count, m_YRange, false); break;
        case GUI::kKeyPageUp: ParamSteps::Step(m_Y, count, m_YRange, true); break;
        case GUI::kKeyPageDown: ParamSteps::Step(m_Y, -count, m_YRange, true); break;
        case GUI::kKeyCharacter:
            switch (key.GetChar())
            {
            case '+': ParamSteps::Step(m_Z, reversedZ * count, m_ZRange, false); break;
            case '-': ParamSteps::Step(m_Z, -reversedZ * count, m_ZRange, false); break;
            case 'd':
            case 'D':
                // All three captures are open before the first reset and close after the last, so
                // the resets overlap as one edit.
                for (Controls::IParamControl* control : {&m_X, &m_Y, &m_Z})
                    control->BeginCapture();
                for (Controls::IParamControl* control : {&m_X, &m_Y, &m_Z})
                    control->ResetToDefault();
                EndCaptures();
                break;
            case 'e':
            case 'E':
                if (m_FineEditEnabled)
                    OpenDialog();
                break;
            default: break;
            }
            break;
        default: break;
        }
    }
    CKeyboardTarget::OnKeyDown(event);
}

bool CScratchPadKeyboardControl::IsKeyHandled(const GUI::IKeyEvent& event)
{
    if (IsEnabled() && ParamSteps::IsDefaultKey(event))
        return true;
    return CKeyboardTarget::IsKeyHandled(event);
}

void CScratchPadKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsEnabled())
    {
        // Releasing a key that is not handled leaves the captures open but still refreshes the
        // fine mode below.
        if (IsKeyHandled(event))
            EndCaptures();
        SetFineMode(ParamSteps::IsShiftDown(event));
    }
    CKeyboardTarget::OnKeyUp(event);
}

void CScratchPadKeyboardControl::OnFocusLost(const GUI::IEvent& event)
{
    // The key's release may not reach this widget once the focus is gone, so the captures end
    // here, even while the keys are disabled.
    EndCaptures();
    CKeyboardTarget::OnFocusLost(event);
}

} // namespace Corvel::DataModel::GUIWidgets
