#pragma once

#include "DataModel/CParamControl.h"
#include "DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "DataModel/GUIWidgets/CParamKnobMouseControl.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "GUI/CLightWidget.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// A light widget that edits one parameter with the knob's mouse and keys and shows it
// through its graphics, built on the control (as viewer) and the pushable state. It takes
// the focus under the pointer. Its right-click action, when the skin binds one, takes the
// right click instead of the reset.
template <class TGraphics>
class TParamKnobWidget : public GUI::CLightWidget
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // The object may be null (the skin binds later); the provider runs the wheel timer.
    TParamKnobWidget(ControlledObject* object, System::ITimerProvider* timers)
        : m_Control(object), m_MouseControl(CLightWidget::GetMouseTarget(), *this, m_Control, &m_State, timers),
          m_KeyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_Control)
    {
        m_MouseControl.SetRightClickAction(&m_RightClick);
        ConnectGraphics();
        SetFocusOnMouseEnter(true);
    }
    ~TParamKnobWidget() override { DisconnectGraphics(); }

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyboardControl; }

    // Pixels of travel for the whole course, for the drag and the continuous steps.
    void SetPixelRange(int range)
    {
        m_MouseControl.SetPixelRange(range);
        m_KeyboardControl.SetPixelRange(range);
    }
    void SetOrientation(bool horizontal) { m_MouseControl.SetOrientation(horizontal); }

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetPushableState() { return m_State; }
    CParamKnobMouseControl& GetMouseControl() { return m_MouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }
    Controls::CActionControl& GetRightClickActionControl() { return m_RightClick.GetControl(); }

protected:
    TGraphics& GetOwnGraphics() { return m_Graphics; }

private:
    Controls::CParamControl m_Control;
    CPushableWidgetState m_State{*this};
    TGraphics m_Graphics{m_Control, m_State};
    CParamRightClickAction m_RightClick{*this};
    CParamKnobMouseControl m_MouseControl;
    CParamKnobKeyboardControl m_KeyboardControl;
};

} // namespace Corvel::DataModel::GUIWidgets
