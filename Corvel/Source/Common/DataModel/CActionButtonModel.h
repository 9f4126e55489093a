#pragma once

#include "Core/CCharString.h"
#include "Core/TCommand.h"
#include "DataModel/CActionControl.h"

namespace Corvel::DataModel::Controls {

// What a push button that presents an action shows: its enabled state and its
// title, following an action control. The title takes the connected action's
// name on every descriptor change and is left as it is while no action is
// connected.
class CActionButtonModel
{
public:
    explicit CActionButtonModel(Objects::IConstAction* action = nullptr);
    CActionButtonModel(const CActionButtonModel&) = delete;
    CActionButtonModel& operator=(const CActionButtonModel&) = delete;
    ~CActionButtonModel();

    CActionControl& GetControl() { return m_Control; }
    bool IsEnabled() const { return m_Enabled; }
    const char* GetText() const { return m_Text.GetString(); }

private:
    void OnEnableChanged();
    void OnDescriptorChanged();

    CActionControl m_Control;
    Core::TCommand<CActionButtonModel> m_EnableFollower;
    Core::TCommand<CActionButtonModel> m_TitleFollower;
    bool m_Enabled = false;
    Core::CCharString m_Text;
};

} // namespace Corvel::DataModel::Controls
