#pragma once
#include "GUI/ISystemObject.h"
#include "GUI/IWidgetBase.h"

namespace Corvel::Containers {
template <class T>
class IIterator;
}

namespace Corvel::GUI {

// A widget over a native view.
class IWidget : public virtual IWidgetBase, public virtual ISystemObject
{
public:
    // The view, null before creation.
    virtual void* GetNativeObject() = 0;
    // Moves the view under the parent's view, keeping its position.
    virtual void SetParent(IWidget* parent) = 0;
    // The child widgets, owned by the caller; null when no iterator can be made.
    virtual Containers::IIterator<IWidget>* CreateChildIterator(unsigned flags) = 0;
    virtual void MoveAbove(IWidget* sibling) = 0;
    virtual void SendToBack() = 0;
    virtual void MoveBelow(IWidget* sibling) = 0;
    // The top-left corner in top-left screen coordinates.
    virtual Core::C2DPoint GetScreenPosition() = 0;
    virtual Core::IEventProvider& GetNativeWindowChangedEvent() = 0;
    // Fired together with the size-changed event.
    virtual Core::IEventProvider& GetResizedEvent() = 0;
    // Fired first thing when the widget is destroyed.
    virtual Core::IEventProvider& GetDeletingEvent() = 0;
};

} // namespace Corvel::GUI
