#pragma once

#include <type_traits>

#include "Core/TCommand.h"
#include "DataModel/CActionControl.h"
#include "DataModel/GUIWidgets/CActionButtonUserControl.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A light widget whose clicks run a main and a right-click action, shown through its
// graphics (built on the pushable state, or on nothing). It is enabled while the main
// action is, and takes the focus under the pointer.
template <class TGraphics>
class TActionButtonWidget : public GUI::CLightWidget
{
public:
    // Either action may be null (the skin connects them later).
    TActionButtonWidget(Objects::IConstAction* action, Objects::IConstAction* rightAction)
        : m_Action(action), m_RightAction(rightAction),
          m_UserControl(CLightWidget::GetMouseTarget(), CLightWidget::GetKeyboardTarget(), *this, m_Action,
                        m_RightAction, m_State)
    {
        ConnectGraphics();
        SetFocusOnMouseEnter(true);
        m_Action.GetEnableChangedEvent().Connect(m_EnableCommand);
        FollowAction();
    }
    ~TActionButtonWidget() override
    {
        DisconnectGraphics();
        m_Action.GetEnableChangedEvent().DisconnectAll(&m_EnableCommand);
    }

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_UserControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_UserControl; }

    Controls::CActionControl& GetActionControl() { return m_Action; }
    Controls::CActionControl& GetRightClickActionControl() { return m_RightAction; }
    CPushableWidgetState& GetPushableState() { return m_State; }
    CActionButtonUserControl& GetUserControl() { return m_UserControl; }
    // Greys the button out while the main action is disabled or missing.
    void FollowAction() { SetEnabled(m_Action.IsEnabled()); }

protected:
    TGraphics& GetOwnGraphics() { return m_Graphics; }

private:
    TGraphics MakeGraphics()
    {
        if constexpr (std::is_constructible_v<TGraphics, CPushableWidgetState&>)
            return TGraphics(m_State);
        else
            return TGraphics();
    }

    Controls::CActionControl m_Action;
    Controls::CActionControl m_RightAction;
    CPushableWidgetState m_State{*this};
    TGraphics m_Graphics{MakeGraphics()};
    CActionButtonUserControl m_UserControl;
    Core::TCommand<TActionButtonWidget> m_EnableCommand{this, &TActionButtonWidget::FollowAction};
};

} // namespace Corvel::DataModel::GUIWidgets
