#pragma once

#include "DataModel/CParamControl.h"
#include "DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "DataModel/GUIWidgets/CParamKnobMouseControl.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "GUI/CLightWidget.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// A knob without a picture ("INVISIBLE_PARAM_KNOB"): the knob's drag, wheel, resets and
// keys over a rectangle that other layers draw. It is hit everywhere inside its size and
// takes the focus under the pointer.
class CGUIInvisibleParamKnob : public GUI::CLightWidget
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // The object may be null (the skin binds later); the provider runs the wheel timer.
    CGUIInvisibleParamKnob(ControlledObject* object, System::ITimerProvider* timers);
    ~CGUIInvisibleParamKnob() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyboardControl; }

    void SetPixelRange(int range);
    void SetOrientation(bool horizontal) { m_MouseControl.SetOrientation(horizontal); }

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetPushableState() { return m_State; }
    CParamKnobMouseControl& GetMouseControl() { return m_MouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }

private:
    Controls::CParamControl m_Control;
    CPushableWidgetState m_State{*this};
    Graphics::C2DEmptyGraphics m_Graphics;
    CParamKnobMouseControl m_MouseControl;
    CParamKnobKeyboardControl m_KeyboardControl;
};

} // namespace Corvel::DataModel::GUIWidgets
