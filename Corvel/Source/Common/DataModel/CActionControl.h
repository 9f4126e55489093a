#pragma once

#include "Core/CEventProvider.h"
#include "Core/IConstEnable.h"
#include "Core/TCommand.h"
#include "DataModel/CCapture.h"
#include "DataModel/IConstAction.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/TIConnect.h"

namespace Corvel::DataModel::Controls {

// A widget's binding to one action: the capture state of the user's press, and
// the connected action's enabled state and descriptor changes relayed as events
// of its own, so the widget stays bound while the action is exchanged. Pressing
// (BeginCapture, EndCapture) does not execute the action. Never owns the action,
// which must outlive the control or be disconnected first.
class CActionControl : public Core::CCapture,
                       public virtual Core::TIConnect<Objects::IConstAction>,
                       public virtual Core::IConstEnable,
                       public virtual Core::IDisconnect
{
public:
    explicit CActionControl(Objects::IConstAction* action = nullptr);
    ~CActionControl() override;

    // False without an action.
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() const override;
    // Notifies action-changed, then enable-changed when the enabled state differs
    // from the old action's, then descriptor-changed; null drops the old action
    // silently.
    void Connect(Objects::IConstAction* action) override;
    // Drops the action without notifying.
    void Disconnect() override;

    Objects::IConstAction* GetAction() const { return m_pAction; }
    Core::IEventProvider& GetActionChangedEvent() const { return m_ActionChangedEvent; }
    Core::IEventProvider& GetDescriptorChangedEvent() const { return m_DescriptorChangedEvent; }

private:
    void DetachRelays();
    void OnActionEnableChanged();
    void OnActionInfoChanged();

    Core::TCommand<CActionControl> m_EnableRelay;
    Core::TCommand<CActionControl> m_InfoRelay;
    Objects::IConstAction* m_pAction = nullptr;
    mutable Core::CEventProvider m_ActionChangedEvent;
    mutable Core::CEventProvider m_EnableChangedEvent;
    mutable Core::CEventProvider m_DescriptorChangedEvent;
};

} // namespace Corvel::DataModel::Controls
