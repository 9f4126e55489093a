#pragma once

#include "Core/C2DPoint.h"
#include "DataModel/IParamControl.h"
#include "GUI/IKeyEvent.h"
#include "GUI/ILightWidget.h"
#include "GUI/IMouseEvent.h"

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

// The event's point on screen: a drag keeps its reference when the widget moves.
Core::C2DPoint ScreenPoint(GUI::ILightWidget& widget, const GUI::IMouseEvent& event);

bool IsModifierDown(const GUI::IMouseEvent& event, int modifier);
bool IsShiftDown(const GUI::IMouseEvent& event);
bool IsShiftDown(const GUI::IKeyEvent& event);

// Enter, the arrows and the page keys: the keys that press a button while held.
bool IsButtonKey(const GUI::IKeyEvent& event);

// The step keys (arrows and pages) and the characters "+", "-", "d" and "e" in either case.
bool IsDefaultKey(const GUI::IKeyEvent& event);

} // namespace Corvel::DataModel::GUIWidgets::ParamSteps
