/*
 * Turns step counts and key or mouse events into changes of a parameter control's position. Step
 * multiplies its count by StepSize and hands the result to Move, which writes the position; Reset
 * writes the default in a complete gesture of its own. The fine factor reaches a step through
 * StepSize, and there only for continuous controls.
 */
#include "DataModel/GUIWidgets/ParamSteps.h"

#include "GUI/EKeyCode.h"

namespace Corvel::DataModel::GUIWidgets::ParamSteps
{

double FineFactor(const Controls::IParamControl& control)
{
    const int ratio = control.GetFineFactor();
    return control.IsFineMode() && ratio > 0 ? 1.0 / ratio : 1.0;
}

double StepSize(const Controls::IParamControl& control, double pixelRange)
{
    const double positions = control.GetVisibleStepsCount();
    // With 5 positions a step is 1 / (5 - 1) = 0.25, in fine mode too; a continuous control with a
    // range of 200 and a fine ratio of 10 steps by 0.1 / 200 = 0.0005.
    if (positions > 0)
        return positions > 1 ? 1.0 / (positions - 1) : 0.0;
    return pixelRange != 0 ? FineFactor(control) / pixelRange : 0.0;
}

void Step(Controls::IParamControl& control, double count, double pixelRange, bool page)
{
    // The gesture begins even when the increment comes out as 0.
    control.BeginCapture();
    double increment = count * StepSize(control, pixelRange);
    if (page)
        increment *= control.GetPageSteps();
    Move(control, increment);
}

void Move(Controls::IParamControl& control, double increment)
{
    if (increment != 0)
        control.SetPosition(control.GetPosition() + increment);
}

void Reset(Controls::IParamControl& control)
{
    control.BeginCapture();
    control.ResetToDefault();
    control.EndCapture();
}

Core::C2DPoint ScreenPoint(GUI::ILightWidget& widget, const GUI::IMouseEvent& event)
{
    return const_cast<GUI::IMouseEvent&>(event).GetPosition() + widget.GetScreenPosition();
}

bool IsModifierDown(const GUI::IMouseEvent& event, int modifier)
{
    return const_cast<GUI::IMouseEvent&>(event).IsModifierDown(modifier);
}

bool IsShiftDown(const GUI::IMouseEvent& event)
{
    return IsModifierDown(event, kShiftModifier);
}

bool IsShiftDown(const GUI::IKeyEvent& event)
{
    return const_cast<GUI::IKeyEvent&>(event).IsModifierDown(kShiftModifier);
}

bool IsButtonKey(const GUI::IKeyEvent& event)
{
    const int code = const_cast<GUI::IKeyEvent&>(event).GetKeyCode();
    return code == GUI::kKeyReturn || (code >= GUI::kKeyUp && code <= GUI::kKeyPageDown);
}

bool IsDefaultKey(const GUI::IKeyEvent& event)
{
    auto& key = const_cast<GUI::IKeyEvent&>(event);
    const int code = key.GetKeyCode();
    if (code >= GUI::kKeyUp && code <= GUI::kKeyPageDown)
        return true;
    // Only a kKeyCharacter event is asked for its character; other codes are turned away first.
    if (code != GUI::kKeyCharacter)
        return false;
    switch (key.GetChar())
    {
    case '+': case '-': case 'd': case 'D': case 'e': case 'E': return true;
    default: return false;
    }
}

} // namespace Corvel::DataModel::GUIWidgets::ParamSteps
