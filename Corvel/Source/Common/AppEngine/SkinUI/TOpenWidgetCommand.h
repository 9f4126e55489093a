#pragma once

#include "AppEngine/SkinUI/TOpenWindowCommand.h"
#include "GUI/ICreatableWidget.h"

namespace Corvel::AppEngine
{

// Creates a native widget in its container once the container has its native
// object, then puts it straight above the native widget declared before it in the
// same container (or behind all its siblings when it is the first), so that the
// stacking follows the skin's order. Owns nothing.
template <class Container>
class TOpenWidgetCommand : public Core::TIReturnCommand<bool>
{
public:
    TOpenWidgetCommand(GUI::ICreatableWidget* widget, Container* container, GUI::IWidget* reference)
        : m_pWidget(widget), m_pContainer(container), m_pReference(reference)
    {
    }

    bool Execute() override
    {
        if (m_pWidget == nullptr)
            return false;
        const bool created = OpenCommandCreation::CreateIn(*m_pWidget, m_pContainer);
        // Restacked whatever the result: a widget without a view ignores it, and a
        // retry after a failure must land at the same place.
        if (m_pReference != nullptr)
            m_pWidget->MoveAbove(m_pReference);
        else
            m_pWidget->SendToBack();
        return created;
    }

    GUI::ICreatableWidget* GetWidget() const { return m_pWidget; }
    Container* GetContainer() const { return m_pContainer; }
    GUI::IWidget* GetReference() const { return m_pReference; }

private:
    GUI::ICreatableWidget* m_pWidget;
    Container* m_pContainer;
    GUI::IWidget* m_pReference;
};

} // namespace Corvel::AppEngine
