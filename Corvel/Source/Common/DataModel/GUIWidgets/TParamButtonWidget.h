#pragma once

#include <type_traits>

#include "DataModel/CParamControl.h"
#include "DataModel/GUIWidgets/CButtonUserControl.h"
#include "DataModel/GUIWidgets/CParamRightClickAction.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A light widget whose clicks and keys change one parameter through a user control over
// the control and the pushable state, shown through its graphics (built on both, or on
// the state alone). It takes the focus under the pointer. A button's right-click action, when
// the skin binds one, takes the right click instead of the reset.
template <class TGraphics, class TUserControl>
class TParamButtonWidget : public GUI::CLightWidget
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // The object may be null (the skin binds later).
    explicit TParamButtonWidget(ControlledObject* object)
        : m_Control(object),
          m_UserControl(CLightWidget::GetMouseTarget(), CLightWidget::GetKeyboardTarget(), *this, m_Control, m_State)
    {
        if constexpr (std::is_same_v<TUserControl, CButtonUserControl>)
            m_UserControl.SetRightClickAction(&m_RightClick);
        ConnectGraphics();
        SetFocusOnMouseEnter(true);
    }
    ~TParamButtonWidget() override { DisconnectGraphics(); }

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_UserControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_UserControl; }

    void SetLoop(bool loop)
        requires std::is_same_v<TUserControl, CButtonUserControl>
    {
        m_UserControl.SetLoop(loop);
    }
    bool GetLoop() const
        requires std::is_same_v<TUserControl, CButtonUserControl>
    {
        return m_UserControl.GetLoop();
    }

    Controls::CActionControl& GetRightClickActionControl()
        requires std::is_same_v<TUserControl, CButtonUserControl>
    {
        return m_RightClick.GetControl();
    }

    Controls::CParamControl& GetControl() { return m_Control; }
    CPushableWidgetState& GetPushableState() { return m_State; }
    TUserControl& GetUserControl() { return m_UserControl; }

protected:
    TGraphics& GetOwnGraphics() { return m_Graphics; }

private:
    TGraphics MakeGraphics()
    {
        if constexpr (std::is_constructible_v<TGraphics, Controls::CParamControl&, CPushableWidgetState&>)
            return TGraphics(m_Control, m_State);
        else
            return TGraphics(m_State);
    }

    Controls::CParamControl m_Control;
    CPushableWidgetState m_State{*this};
    TGraphics m_Graphics{MakeGraphics()};
    CParamRightClickAction m_RightClick{*this};
    TUserControl m_UserControl;
};

} // namespace Corvel::DataModel::GUIWidgets
