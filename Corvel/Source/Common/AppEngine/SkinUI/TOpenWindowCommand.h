#pragma once

#include "Core/TIReturnCommand.h"
#include "GUI/IChildCreate.h"
#include "GUI/ILightWidget.h"
#include "GUI/IWidget.h"
#include "GUI/IWindow.h"

namespace Corvel::AppEngine
{

namespace OpenCommandCreation
{
// The creation entry of a child that matches the kind of its container.
inline bool CreateIn(GUI::IChildCreate& child, GUI::ILightWidget* container)
{
    return child.CreateInObject(container);
}
inline bool CreateIn(GUI::IChildCreate& child, GUI::IWidget* container)
{
    return child.CreateInWidget(container);
}
inline bool CreateIn(GUI::IChildCreate& child, GUI::IWindow* container)
{
    return child.CreateInWindow(container);
}
} // namespace OpenCommandCreation

// Creates, once the container has its native object, a child that is not part of
// the container's layout (a tooltip, a popup menu, a child window). Owns nothing:
// the open list that holds it may run it again after a failure.
template <class Container>
class TOpenWindowCommand : public Core::TIReturnCommand<bool>
{
public:
    TOpenWindowCommand(GUI::IChildCreate* target, Container* container) : m_pTarget(target), m_pContainer(container) {}

    bool Execute() override
    {
        if (m_pTarget == nullptr)
            return false;
        return OpenCommandCreation::CreateIn(*m_pTarget, m_pContainer);
    }

    GUI::IChildCreate* GetTarget() const { return m_pTarget; }
    Container* GetContainer() const { return m_pContainer; }

private:
    GUI::IChildCreate* m_pTarget;
    Container* m_pContainer;
};

} // namespace Corvel::AppEngine
