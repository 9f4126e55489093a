#pragma once

#include "DataModel/GUIWidgets/CParamKnobMouseControl.h"
#include "DataModel/GUIWidgets/CSkinParamLinearSliderGraphics.h"

namespace Corvel::DataModel::GUIWidgets
{

// The knob's mouse with one more step: a press outside the thumb first moves the value to
// the pressed point of the course. Without graphics the course is the widget's whole size.
class CParamSliderMouseTarget : public CParamKnobMouseControl
{
public:
    // The graphics may be null; it outlives the target.
    CParamSliderMouseTarget(GUI::IMouseTarget* delegate, GUI::ILightWidget& widget, Controls::IParamControl& control,
                            CPushableWidgetState* state, System::ITimerProvider* timers,
                            CSkinParamLinearSliderGraphics* graphics);

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;

private:
    // The normalized value of a point of the widget.
    double PointToValue(const Core::C2DPoint& point);

    CSkinParamLinearSliderGraphics* m_Graphics;
};

} // namespace Corvel::DataModel::GUIWidgets
