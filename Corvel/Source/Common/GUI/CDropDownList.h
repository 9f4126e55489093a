#pragma once

#include "Core/CEventProvider.h"
#include "GUI/CDropDownListWidgetBase.h"

namespace Corvel::GUI::Widgets {

// The plain pop-up list: tells its selection-changed event when the user chose an item,
// after the list shows it (read it with GetSelectedIndex). Main thread only.
class CDropDownList : public CDropDownListWidgetBase
{
public:
    // Notifies the selection change only; begin and end do nothing.
    class CDropDownListEventsHandler : public IDropDownListEventsHandler
    {
    public:
        void OnSelectionBegin() override {}
        void OnSelectionChanged(int) override { m_SelectionChangedEvent.Notify(); }
        void OnSelectionEnd() override {}
        Core::IEventProvider& GetSelectionChangedEvent() { return m_SelectionChangedEvent; }

    private:
        Core::CEventProvider m_SelectionChangedEvent;
    };

    CDropDownList() = default;
    ~CDropDownList() override = default;

    IDropDownListEventsHandler& GetEventsHandler() override { return m_EventsHandler; }
    Core::IEventProvider& GetSelectionChangedEvent() { return m_EventsHandler.GetSelectionChangedEvent(); }

private:
    CDropDownListEventsHandler m_EventsHandler;
};

} // namespace Corvel::GUI::Widgets
