#include "AppEngine/SkinUI/CSkinWidgetMouseTarget.h"

#include "Core/TIArgCommand.h"
#include "GUI/EKeyCode.h"

namespace Corvel::AppEngine {

CSkinWidgetMouseTarget::CSkinWidgetMouseTarget(GUI::IMouseTarget* wrapped)
    : GUI::CMouseTarget(wrapped)
{
}

void CSkinWidgetMouseTarget::OnLeftClick(const GUI::IMouseEvent& event)
{
    if (const_cast<GUI::IMouseEvent&>(event).IsModifierDown(GUI::kModifierControl))
        OnRightClick(event);
}

void CSkinWidgetMouseTarget::OnRightClick(const GUI::IMouseEvent& event)
{
    DataModel::Objects::IConstAction* action = m_RightClickAction.Get();
    if (action == nullptr || !action->IsEnabled())
        return;
    // An action that wants to know where the click was (a menu at the pointer) takes the event.
    if (auto* withEvent = dynamic_cast<Core::TIArgCommand<const GUI::IMouseEvent&>*>(action))
        withEvent->Execute(event);
    else
        action->Execute();
}

void CSkinWidgetMouseTarget::SetRightClickAction(DataModel::Objects::IConstAction* action, std::int32_t owned)
{
    m_RightClickAction.Set(action, owned);
}

} // namespace Corvel::AppEngine
