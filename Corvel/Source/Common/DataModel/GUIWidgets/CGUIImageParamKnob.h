#pragma once

#include "DataModel/CParamControl.h"
#include "DataModel/GUIWidgets/CParamKnobGraphics.h"
#include "DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "DataModel/GUIWidgets/CParamKnobMouseControl.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "GUI/CLightWidget.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// The rotary control of a skin ("IMAGE_PARAM_KNOB"): a parameter shown as a film-strip
// frame and edited by drag, wheel, reset clicks and keys. It takes the focus under the
// pointer.
class CGUIImageParamKnob : public GUI::CLightWidget
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // The object may be null (the skin binds later); the provider runs the wheel timer.
    CGUIImageParamKnob(ControlledObject* object, System::ITimerProvider* timers);
    ~CGUIImageParamKnob() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyboardControl; }

    // Pixels of travel for the whole course, for the drag and the continuous steps.
    void SetPixelRange(int range);
    void SetOrientation(bool horizontal) { m_MouseControl.SetOrientation(horizontal); }

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetPushableState() { return m_State; }
    CParamKnobGraphics& GetKnobGraphics() { return m_Graphics; }
    CParamKnobMouseControl& GetMouseControl() { return m_MouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }

private:
    Controls::CParamControl m_Control;
    CPushableWidgetState m_State{*this};
    CParamKnobGraphics m_Graphics{m_Control, m_State};
    CParamKnobMouseControl m_MouseControl;
    CParamKnobKeyboardControl m_KeyboardControl;
};

} // namespace Corvel::DataModel::GUIWidgets
