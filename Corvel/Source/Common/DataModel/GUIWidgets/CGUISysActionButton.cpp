/*
 * Subscribes to the action control's enable and action events and applies both once in the
 * constructor, so the button starts in the state that later events maintain. A press fetches the
 * bound action afresh and brackets its execution with the control's capture.
 */
#include "DataModel/GUIWidgets/CGUISysActionButton.h"

#include "DataModel/IConstActionInfo.h"

namespace Corvel::DataModel::GUIWidgets {

CGUISysActionButton::CGUISysActionButton(Objects::IConstAction* action)
    : m_ActionControl(action)
{
    m_ActionControl.GetEnableChangedEvent().Connect(m_EnableFollower);
    m_ActionControl.GetActionChangedEvent().Connect(m_TitleFollower);
    SetEnabled(m_ActionControl.IsEnabled());
    FollowAction();
}

CGUISysActionButton::~CGUISysActionButton()
{
    m_ActionControl.GetEnableChangedEvent().DisconnectAll(&m_EnableFollower);
    m_ActionControl.GetActionChangedEvent().DisconnectAll(&m_TitleFollower);
}

void CGUISysActionButton::OnClicked()
{
    Objects::IConstAction* action = m_ActionControl.GetAction();
    // Asked of the control again, since the button's own state follows it only by event.
    if (action == nullptr || !m_ActionControl.IsEnabled())
        return;
    m_ActionControl.BeginCapture();
    action->Execute();
    m_ActionControl.EndCapture();
}

void CGUISysActionButton::FollowEnable() { SetEnabled(m_ActionControl.IsEnabled()); }

void CGUISysActionButton::FollowAction()
{
    // With no action bound, the previous title stays.
    if (const Objects::IConstAction* action = m_ActionControl.GetAction())
        SetText(action->GetInfo().GetName());
}

} // namespace Corvel::DataModel::GUIWidgets
