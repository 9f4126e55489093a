#pragma once

#include "Core/TCommand.h"
#include "DataModel/CActionControl.h"
#include "GUI/CButton.h"

namespace Corvel::DataModel::GUIWidgets {

// The platform's push button on an action: enabled and titled after the bound action, a
// press runs it inside the action control's capture. Unbound, it is disabled and runs
// nothing. Main thread only.
class CGUISysActionButton : public GUI::Widgets::CButton
{
public:
    // The action (not owned, may be null) is usually bound later through the control.
    explicit CGUISysActionButton(Objects::IConstAction* action = nullptr);
    ~CGUISysActionButton() override;

    void OnClicked() override;

    Controls::CActionControl& GetActionControl() { return m_ActionControl; }

private:
    void FollowEnable();
    void FollowAction();

    Controls::CActionControl m_ActionControl;
    Core::TCommand<CGUISysActionButton> m_EnableFollower{this, &CGUISysActionButton::FollowEnable};
    Core::TCommand<CGUISysActionButton> m_TitleFollower{this, &CGUISysActionButton::FollowAction};
};

} // namespace Corvel::DataModel::GUIWidgets
