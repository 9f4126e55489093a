#pragma once

#include "Core/TCommand.h"
#include "DataModel/CParamControl.h"
#include "DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "DataModel/GUIWidgets/CParamSliderMouseTarget.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/GUIWidgets/CSkinParamLinearSliderGraphics.h"
#include "GUI/CLightWidget.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// The slider of a skin ("IMAGE_PARAM_SLIDER"): a filled track and a thumb, edited as the
// knob is, where a press on the track first moves the value to the pressed point. The
// pixel range follows the course, so the thumb follows the mouse one to one.
class CSkinLinearParamSlider : public GUI::CLightWidget
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // The object may be null (the skin binds later); the provider runs the wheel timer.
    CSkinLinearParamSlider(ControlledObject* object, System::ITimerProvider* timers);
    ~CSkinLinearParamSlider() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyboardControl; }

    void SetOrientation(bool horizontal);
    void SetPixelRange(int range);
    // The course's length, from the track and its margins.
    void UpdatePixelRange();

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetPushableState() { return m_State; }
    CSkinParamLinearSliderGraphics& GetSliderGraphics() { return m_Graphics; }
    CParamSliderMouseTarget& GetMouseControl() { return m_MouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }

private:
    Controls::CParamControl m_Control;
    CPushableWidgetState m_State{*this};
    CSkinParamLinearSliderGraphics m_Graphics;
    CParamSliderMouseTarget m_MouseControl;
    CParamKnobKeyboardControl m_KeyboardControl;
    Core::TCommand<CSkinLinearParamSlider> m_SizeCommand{this, &CSkinLinearParamSlider::UpdatePixelRange};
};

} // namespace Corvel::DataModel::GUIWidgets
