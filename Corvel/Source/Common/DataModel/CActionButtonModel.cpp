/*
 * Mirrors the enabled state and name of an action for a button. Two followers listen to the action
 * control, which relays the events of whichever action is connected, and each copies the current
 * value when called.
 */
#include "DataModel/CActionButtonModel.h"

namespace Corvel::DataModel::Controls {

CActionButtonModel::CActionButtonModel(Objects::IConstAction* action)
    : m_Control(action)
    , m_EnableFollower(this, &CActionButtonModel::OnEnableChanged)
    , m_TitleFollower(this, &CActionButtonModel::OnDescriptorChanged)
{
    m_Control.GetEnableChangedEvent().Connect(m_EnableFollower);
    m_Control.GetDescriptorChangedEvent().Connect(m_TitleFollower);
    // The control bound its action before the followers were connected, so the first values are
    // fetched by hand.
    OnEnableChanged();
    OnDescriptorChanged();
}

CActionButtonModel::~CActionButtonModel()
{
    m_Control.GetEnableChangedEvent().DisconnectAll(&m_EnableFollower);
    m_Control.GetDescriptorChangedEvent().DisconnectAll(&m_TitleFollower);
}

void CActionButtonModel::OnEnableChanged()
{
    m_Enabled = m_Control.IsEnabled();
}

void CActionButtonModel::OnDescriptorChanged()
{
    if (const Objects::IConstAction* action = m_Control.GetAction())
        m_Text.SetText(action->GetInfo().GetName());
}

} // namespace Corvel::DataModel::Controls
