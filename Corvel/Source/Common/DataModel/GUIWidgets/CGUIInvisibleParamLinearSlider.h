#pragma once

#include "Core/TCommand.h"
#include "DataModel/CParamControl.h"
#include "DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "DataModel/GUIWidgets/CParamSliderMouseTarget.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "GUI/CLightWidget.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// A slider without a picture ("INVISIBLE_PARAM_SLIDER"): a press sets the value of the
// pressed point and the drag follows the mouse one to one over the widget's length.
class CGUIInvisibleParamLinearSlider : public GUI::CLightWidget
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // The object may be null (the skin binds later); the provider runs the wheel timer.
    CGUIInvisibleParamLinearSlider(ControlledObject* object, System::ITimerProvider* timers);
    ~CGUIInvisibleParamLinearSlider() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyboardControl; }

    void SetOrientation(bool horizontal) { m_MouseControl.SetOrientation(horizontal); }
    void SetPixelRange(int range);

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetPushableState() { return m_State; }
    CParamSliderMouseTarget& GetMouseControl() { return m_MouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }

private:
    // The whole length of the widget is the course.
    void OnSizeChanged();

    Controls::CParamControl m_Control;
    CPushableWidgetState m_State{*this};
    Graphics::C2DEmptyGraphics m_Graphics;
    CParamSliderMouseTarget m_MouseControl;
    CParamKnobKeyboardControl m_KeyboardControl;
    Core::TCommand<CGUIInvisibleParamLinearSlider> m_SizeCommand{this, &CGUIInvisibleParamLinearSlider::OnSizeChanged};
};

} // namespace Corvel::DataModel::GUIWidgets
