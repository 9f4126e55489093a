#pragma once

#include "Core/TCommand.h"
#include "DataModel/CParamControl.h"
#include "DataModel/GUIWidgets/CImageJoystickGraphics.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/GUIWidgets/CScratchPadKeyboardControl.h"
#include "DataModel/GUIWidgets/CScratchPadMouseControl.h"
#include "GUI/CLightWidget.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// A thumb picture that shows an x and a y parameter and edits them, with a z parameter
// on the wheel, through the scratch pad's mouse and keys. A drag over the area inside
// the margins covers each whole course. It takes the focus under the pointer.
class CGUIImageParamJoystick : public GUI::CLightWidget
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // Each object may be null (the skin binds later); the provider runs the wheel timer.
    CGUIImageParamJoystick(ControlledObject* x, ControlledObject* y, ControlledObject* z,
                           System::ITimerProvider* timers);
    ~CGUIImageParamJoystick() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyboardControl; }

    // Whether the fine-edit dialog of z may open.
    void SetZEnabled(bool enabled);

    Controls::CParamControl& GetXControl() { return m_X; }
    Controls::CParamControl& GetYControl() { return m_Y; }
    Controls::CParamControl& GetZControl() { return m_Z; }
    CPushableWidgetState& GetPushableState() { return m_State; }
    CImageJoystickGraphics& GetJoystickGraphics() { return m_Graphics; }
    CScratchPadMouseControl& GetMouseControl() { return m_MouseControl; }
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }

private:
    void OnExtentChanged();

    Controls::CParamControl m_X;
    Controls::CParamControl m_Y;
    Controls::CParamControl m_Z;
    CPushableWidgetState m_State{*this};
    CImageJoystickGraphics m_Graphics{m_State, m_X, m_Y};
    CScratchPadMouseControl m_MouseControl;
    CScratchPadKeyboardControl m_KeyboardControl;
    Core::TCommand<CGUIImageParamJoystick> m_ExtentCommand{this, &CGUIImageParamJoystick::OnExtentChanged};
};

} // namespace Corvel::DataModel::GUIWidgets
