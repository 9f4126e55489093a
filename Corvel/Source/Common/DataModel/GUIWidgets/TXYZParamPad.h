#pragma once

#include <cmath>

#include "DataModel/CParamControl.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/GUIWidgets/CScratchPadKeyboardControl.h"
#include "GUI/CLightWidget.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// An invisible pad that edits an x, a y and a z parameter at once through its mouse
// control (a scratch-pad control or one derived from it) and the pad keys. It draws
// nothing and is hit everywhere inside its size; it takes the focus under the pointer.
template <class TMouseControl>
class TXYZParamPad : public GUI::CLightWidget
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // Each object may be null (the skin binds later); the provider runs the wheel timer.
    TXYZParamPad(ControlledObject* x, ControlledObject* y, ControlledObject* z, System::ITimerProvider* timers)
        : m_X(x), m_Y(y), m_Z(z), m_MouseControl(CLightWidget::GetMouseTarget(), *this, m_X, m_Y, m_Z, &m_State, timers),
          m_KeyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_X, m_Y, m_Z)
    {
        m_Graphics.SetTransparent(true);
        m_Graphics.SetHitInside(true);
        ConnectGraphics();
        SetFocusOnMouseEnter(true);
    }
    ~TXYZParamPad() override { DisconnectGraphics(); }

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyboardControl; }

    void SetXPixelRange(int range)
    {
        m_MouseControl.SetXPixelRange(range);
        m_KeyboardControl.SetXPixelRange(range);
    }
    void SetYPixelRange(int range)
    {
        m_MouseControl.SetYPixelRange(range);
        m_KeyboardControl.SetYPixelRange(range);
    }
    void SetZPixelRange(int range)
    {
        m_MouseControl.SetZPixelRange(range);
        m_KeyboardControl.SetZPixelRange(range);
    }
    int GetXPixelRange() const { return Rounded(m_MouseControl.GetXPixelRange()); }
    int GetYPixelRange() const { return Rounded(m_MouseControl.GetYPixelRange()); }
    int GetZPixelRange() const { return Rounded(m_MouseControl.GetZPixelRange()); }
    void SetFineEditDialogEnabled(bool enabled)
    {
        m_MouseControl.SetFineEditDialogEnabled(enabled);
        m_KeyboardControl.SetFineEditDialogEnabled(enabled);
    }

    Controls::CParamControl& GetXControl() { return m_X; }
    Controls::CParamControl& GetYControl() { return m_Y; }
    Controls::CParamControl& GetZControl() { return m_Z; }
    CPushableWidgetState& GetPushableState() { return m_State; }
    Graphics::C2DEmptyGraphics& GetEmptyGraphics() { return m_Graphics; }
    TMouseControl& GetMouseControl() { return m_MouseControl; }
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }

protected:
    // The controls keep ranges as doubles; the skin reads whole pixels back.
    static int Rounded(double range) { return static_cast<int>(std::trunc(range + 0.5)); }

private:
    Controls::CParamControl m_X;
    Controls::CParamControl m_Y;
    Controls::CParamControl m_Z;
    CPushableWidgetState m_State{*this};
    Graphics::C2DEmptyGraphics m_Graphics;
    TMouseControl m_MouseControl;
    CScratchPadKeyboardControl m_KeyboardControl;
};

} // namespace Corvel::DataModel::GUIWidgets
