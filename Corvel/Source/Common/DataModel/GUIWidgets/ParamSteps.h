#pragma once

#include "DataModel/IParamControl.h"

namespace Corvel::DataModel::GUIWidgets::ParamSteps
{

// Modifier index of Shift, which selects fine mode.
constexpr int kShiftModifier = 1;

// 1, or 1 / the fine ratio while the control is in fine mode (1 for a ratio not above 0).
double FineFactor(const Controls::IParamControl& control);

// One step of the control's course: one of its positions, or for a continuous control a
// pixel's worth of the range (finer in fine mode), 0 for a range of 0. A single position
// cannot move: its step is 0.
double StepSize(const Controls::IParamControl& control, double pixelRange);

// Begins the control's gesture and moves it by count steps (times its page steps for a
// page); the key release or the focus loss ends the gesture. A move of 0 writes nothing,
// so that a single position keeps the parameter's value.
void Step(Controls::IParamControl& control, double count, double pixelRange, bool page);

// Adds the increment to the control's position; nothing for 0.
void Move(Controls::IParamControl& control, double increment);

// One short gesture that writes the default value.
void Reset(Controls::IParamControl& control);

} // namespace Corvel::DataModel::GUIWidgets::ParamSteps
